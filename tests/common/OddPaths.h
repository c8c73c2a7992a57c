#pragma once
// Paths that name something other than a regular file, for the tests of the
// readers of outside files: a folder, a FIFO and an endless device.
//
// A reader that wrongly waits on the FIFO is released by a helper thread that
// opens the writing end and closes it again, so such a fault shows as a
// wrong answer instead of a test that hangs.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "MakeTempFolder.h"

class OddPaths {
 public:
  OddPaths() : m_root(MakeTempFolder("oddpaths")) {
    std::filesystem::create_directory(Folder());
    ::mkfifo(Fifo().c_str(), 0600);
    m_releaser = std::thread([this] {
      while (!m_stop) {
        const int descriptor = ::open(Fifo().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) ::close(descriptor);  // a reader was waiting: it reads the end
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~OddPaths() {
    m_stop = true;
    m_releaser.join();
    if (!m_root.empty()) std::filesystem::remove_all(m_root);
  }
  OddPaths(const OddPaths&) = delete;
  OddPaths& operator=(const OddPaths&) = delete;

  std::string Folder() const { return m_root + "/folder.ac2"; }
  std::string Fifo() const { return m_root + "/fifo.ac2"; }
  static std::string Endless() { return "/dev/zero"; }
  const std::string& Root() const { return m_root; }

 private:
  std::string m_root;
  std::atomic<bool> m_stop{false};
  std::thread m_releaser;
};
