#pragma once
// What the PDF tests share: a scratch folder, the external checkers (qpdf,
// pdftotext, run with fixed arguments and no shell) and a libharu document
// that records its first error.

#include <fcntl.h>
#include <hpdf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace pdftest {

// Runs the program (searched in PATH) with the arguments and no shell;
// answers its exit status (-1 when it could not run) and what it wrote to
// the captured stream (standard output or standard error; with the latter
// its standard output is dropped).
inline int RunToolCapturing(const std::vector<std::string>& args, std::string& output, int captured) {
  output.clear();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], captured);
  if (captured != STDOUT_FILENO) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return -1;
  }
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
  close(pipeFds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program's exit status and standard output.
inline int RunTool(const std::vector<std::string>& args, std::string& output) {
  return RunToolCapturing(args, output, STDOUT_FILENO);
}

// What the program writes to its standard error: the warnings of a checker.
inline std::string ToolWarnings(const std::vector<std::string>& args) {
  std::string errors;
  if (RunToolCapturing(args, errors, STDERR_FILENO) < 0 && errors.empty()) return "could not run " + args.front();
  return errors;
}

// qpdf's structural check: true when it finds no error (exit 0, no warnings).
inline bool QpdfCheck(const std::string& path, std::string* report = nullptr) {
  std::string output;
  const int status = RunTool({"qpdf", "--check", path}, output);
  if (report) *report = output;
  return status == 0;
}

// The number of pages pdfinfo reads in the PDF; -1 when it cannot tell.
inline int PdfPageCount(const std::string& path) {
  std::string output;
  RunTool({"pdfinfo", path}, output);
  const size_t at = output.find("\nPages:");
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 7);
}

// The words that begin with the prefix and go on with digits ("Name 12"), in
// the order of the text.
inline std::vector<std::string> NumberedWords(const std::string& text, const std::string& prefix) {
  std::vector<std::string> words;
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
    words.push_back(text.substr(at, text.find_first_not_of("0123456789", at + prefix.size()) - at));
  }
  return words;
}

// prefix + "1" .. prefix + n.
inline std::vector<std::string> Numbered(const std::string& prefix, int n) {
  std::vector<std::string> words;
  for (int i = 1; i <= n; ++i) words.push_back(prefix + std::to_string(i));
  return words;
}

// The text of the PDF laid out as on its pages, pages ended by a form feed.
inline std::string PdfLayoutText(const std::string& path) {
  std::string output;
  RunTool({"pdftotext", "-layout", path, "-"}, output);
  return output;
}

// The text of the PDF in UTF-8 as pdftotext extracts it.
inline std::string PdfToText(const std::string& path) {
  std::string output;
  RunTool({"pdftotext", "-enc", "UTF-8", path, "-"}, output);
  return output;
}

// The text of the PDF (or of its page, counted from 1) as mutool reads it:
// each glyph's letters from the fonts' maps to Unicode, in the order they
// are written. Tests of right-to-left text read it here: poppler's readers
// reverse a right-to-left line whose /ActualText is in the logical order
// (they spread its letters over the span's place from the left, then put
// the line in their own reading order).
inline std::string MutoolText(const std::string& path, int page = 0) {
  std::string output;
  std::vector<std::string> args = {"mutool", "draw", "-q", "-F", "txt", path};
  if (page > 0) args.push_back(std::to_string(page));
  RunTool(args, output);
  return output;
}

// The file's bytes, read a block at a time (a test build reads a byte at a
// time through a stream's iterators about ten times slower, and the page
// images of the drawn-text checks are megabytes each).
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
  return bytes;
}

// The document's objects uncompressed (qpdf --qdf), to look for names.
inline std::string Uncompressed(const std::string& path) {
  const std::string qdf = path + ".qdf";
  std::string output;
  RunTool({"qpdf", "--qdf", "--object-streams=disable", path, qdf}, output);
  std::string text = ReadAll(qdf);
  std::filesystem::remove(qdf);
  return text;
}

inline size_t CountOf(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    m_path = std::filesystem::temp_directory_path() /
             ("quillo_pdf_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string File(const std::string& name) const { return (m_path / name).string(); }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// A libharu document whose error handler records the first error.
class RecordingDoc {
 public:
  RecordingDoc() { m_doc = HPDF_New(&RecordingDoc::OnError, this); }
  ~RecordingDoc() {
    if (m_doc) HPDF_Free(m_doc);
  }
  RecordingDoc(const RecordingDoc&) = delete;
  RecordingDoc& operator=(const RecordingDoc&) = delete;

  HPDF_Doc Get() const { return m_doc; }
  HPDF_STATUS Error() const { return m_error; }
  bool Save(const std::string& path) { return HPDF_SaveToFile(m_doc, path.c_str()) == HPDF_OK; }

 private:
  static void OnError(HPDF_STATUS error, HPDF_STATUS, void* user) {
    auto* self = static_cast<RecordingDoc*>(user);
    if (self->m_error == 0) self->m_error = error;
  }

  HPDF_Doc m_doc = nullptr;
  HPDF_STATUS m_error = 0;
};

}  // namespace pdftest
