#include "report/UnattendedExportUi.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/sys/Installed.h"
#include "platform/sys/DebugTrace.h"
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
  const bool existed = std::filesystem::exists(target, error);
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) {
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
  out.close();
  written = written && !out.fail();
  if (!written) {
    // A partial file is of no use; only a plain file is removed.
    if (std::filesystem::is_regular_file(target, error)) std::filesystem::remove(target, error);
    DebugTrace("export to %s failed; file removed", file.c_str());
    if (!failure.empty())
      ReportExportException(&filter, failure);
    else
      ReportFilterError(filter, path);
  }
  return written;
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
