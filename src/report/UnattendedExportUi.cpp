#include "report/UnattendedExportUi.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sys/Installed.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/FdOutStream.h"
#include "platform/sys/FileWriteDoor.h"
#include "foundation/FilePaths.h"
#include "report/ExportFailure.h"
#include "report/IOutFilter.h"
#include "report/OutFilterThread.h"
#include "report/ReportExporterToolBox.h"
#include "shell/MsgMgr.h"

namespace Report {

namespace {

constexpr unsigned kInvalidPath = 3082;
constexpr unsigned kFileInUse = 3083;


std::filesystem::path ToPath(const std::string& utf8) {
  return std::filesystem::path(reinterpret_cast<const char8_t*>(utf8.c_str()));
}

// A temporary file beside the target (CreateTempFileBeside),
// removed unless it took the target's name.
class TempBeside {
 public:
  explicit TempBeside(const std::filesystem::path& target) : m_target(target) {}
  ~TempBeside() {
    if (!m_path.empty() && !m_renamed) sys::RemoveWrittenFile(m_path);
  }
  TempBeside(const TempBeside&) = delete;
  TempBeside& operator=(const TempBeside&) = delete;

  bool Create() {
    m_path = CreateTempFileBeside(m_target.string());
    return !m_path.empty();
  }
  const std::string& Path() const { return m_path; }
  // A link at the target stays and names the new file.
  bool Replace(const std::filesystem::path& target) {
    m_renamed = ReplaceWithTempFile(m_path, target.string());
    return m_renamed;
  }

 private:
  std::filesystem::path m_target;
  std::string m_path;
  bool m_renamed = false;
};

// A filter without a message of its own names the path.
void ReportFilterError(const IOutFilter& filter, const CStringW& path) {
  if (filter.GetErrorStringId() == -1)
    GetMsgMgr()->AddMsgIdItemOnly(path, kInvalidPath);
  else
    ReportExporterToolBox::ReportExportError(filter);
}

}  // namespace

IExportUi* GetExportUi() { return &Installed<IExportUi>::Get(); }

IExportUi* SetExportUi(IExportUi* ui) { return Installed<IExportUi>::Install(ui); }

UnattendedExportUi& GetUnattendedExportUi() {
  static UnattendedExportUi* ui = new UnattendedExportUi;  // never destroyed: usable during exit
  return *ui;
}

int UnattendedExportUi::RunProgressBox(OutFilterThread& thread, const CStringW& title, const CStringW& text) {
  m_asked.push_back({Asked::Kind::ProgressBox, title, text});
  if (!thread.Start()) return 0;
  while (!thread.WaitForExit(std::chrono::seconds(1))) {
  }
  return kFinished;
}

bool UnattendedExportUi::WriteFile(IOutFilter& filter, const CStringW& path) {
  const std::string file = path.ToStdUtf8();
  if (file.empty()) {
    GetMsgMgr()->AddMsgIdItemOnly(path, kInvalidPath);
    return false;
  }
  const std::filesystem::path target = ToPath(file);
  std::error_code error;
  // An existing file is replaced only when it may be written: a read-only
  // file, a folder or a file another open document holds stays as it is.
  struct stat old {};
  const bool existed = ::stat(file.c_str(), &old) == 0;
  // The write door's refusals (an open book, a device, a FIFO, a socket, a
  // folder, another user's link) with its own words.
  if (const sys::WriteRefusal refusal = sys::CheckWriteTarget(file); refusal != sys::WriteRefusal::kNone) {
    GetMsgMgr()->AddMsgTextOnly(path, CStringW::FromStdUtf8(sys::DescribeWriteRefusal(refusal)));
    return false;
  }
  if (existed && (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0 ||
                  IsFileWriteLocked(path))) {
    GetMsgMgr()->AddMsgIdItemOnly(path, kFileInUse);
    return false;
  }
  TempBeside temp(target);
  if (!temp.Create()) {
    GetMsgMgr()->AddMsgIdItemOnly(path, existed ? kFileInUse : kInvalidPath);
    return false;
  }
  sys::FdOutStream out(sys::OpenForWriting(temp.Path(), sys::WriteOpen::kReplace));
  if (!out.IsOpen()) {
    GetMsgMgr()->AddMsgIdItemOnly(path, existed ? kFileInUse : kInvalidPath);
    return false;
  }
  bool written = false;
  std::string failure;
  try {
    written = filter.WriteToStream(out);
  } catch (...) {
    failure = CurrentExceptionText();
  }
  written = out.Close() && written;
  if (!written) {
    // The old file was never touched; the partial temporary file goes.
    DebugTrace("export to %s failed; old file kept", file.c_str());
    if (!failure.empty())
      ReportExportException(&filter, failure);
    else
      ReportFilterError(filter, path);
    return false;
  }
  // The new file has the permissions and owner of the one it replaces; a
  // new file those of a file the user creates (CreateTempFileBeside).
  if (!temp.Replace(target)) {
    GetMsgMgr()->AddMsgIdItemOnly(path, existed ? kFileInUse : kInvalidPath);
    return false;
  }
  return true;
}

bool UnattendedExportUi::SaveTo(IOutFilter& filter, const SaveToRequest& request) {
  m_asked.push_back({Asked::Kind::SaveTo, request.fileName, request.filter});
  return WriteFile(filter, request.fileName);
}

bool UnattendedExportUi::Print(ReportExporterToolBox&, OWL::TWindow*, OWL::TPrinter*, bool, int) {
  m_asked.push_back({Asked::Kind::Print, CStringW(), CStringW()});
  return false;
}

bool UnattendedExportUi::Preview(ReportExporterToolBox&, OWL::TWindow*, OWL::TPrinter*, bool*) {
  m_asked.push_back({Asked::Kind::Preview, CStringW(), CStringW()});
  return false;
}

}  // namespace Report

template <>
Report::IExportUi& DefaultInstalled<Report::IExportUi>() {
  return Report::GetUnattendedExportUi();
}
