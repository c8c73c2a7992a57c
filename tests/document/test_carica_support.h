#pragma once
// Helpers of the document file tests: a temporary folder, whole-file reads
// and writes, and a message-manager guard that collects what was reported.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "shell/MsgMgr.h"

namespace doctest_support {

class TempDir {
 public:
  // In memory (/dev/shm) where there is such a folder: the file tests write
  // thousands of small files.
  TempDir() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "quillo-doc-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return m_path; }
  std::string File(const std::string& name) const { return m_path + "/" + name; }
  CStringW WFile(const std::string& name) const { return CStringW::FromStdUtf8(File(name)); }

 private:
  std::string m_path;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// A message manager of its own for one test; the texts reported, newest last.
class ScopedMessages {
 public:
  ScopedMessages() : m_previous(SetMsgMgr(&m_manager)) {
    m_manager.showDialog = false;
    m_manager.SetBeeper([] {});
  }
  ~ScopedMessages() { SetMsgMgr(m_previous); }
  ScopedMessages(const ScopedMessages&) = delete;
  ScopedMessages& operator=(const ScopedMessages&) = delete;

  size_t Count() const { return m_manager.GetCount(); }
  // Message n in the order added (0 the oldest).
  const TipoMessaggio* At(size_t n) const {
    const size_t count = m_manager.GetCount();
    return n < count ? m_manager.GetMessage(count - 1 - n) : nullptr;
  }
  std::string Text(size_t n) const {
    const TipoMessaggio* message = At(n);
    return message != nullptr ? message->GetText().ToStdUtf8() : std::string();
  }
  std::string Item(size_t n) const {
    const TipoMessaggio* message = At(n);
    return message != nullptr ? message->GetItem().ToStdUtf8() : std::string();
  }
  // The string id of message n (its help topic), 0 for a text message.
  int Id(size_t n) const {
    const TipoMessaggio* message = At(n);
    return message != nullptr ? message->GetHelpTopic() : -1;
  }
  void Clear() { m_manager.Clear(true); }

 private:
  MsgMgr m_manager;
  MsgMgr* m_previous;
};

}  // namespace doctest_support
