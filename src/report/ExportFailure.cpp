/*
 * Turns an exception that ended an export into text and then into one user message, either the
 * filter's own or a general one.
 */
#include "report/ExportFailure.h"

#include <cstdio>
#include <exception>
#include <new>

#include "foundation/CStringW.h"
#include "platform/sys/DebugTrace.h"
#include "report/IOutFilter.h"
#include "report/ReportExporterToolBox.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace Report {

std::string CurrentExceptionText() {
  try {
    // Rethrows the exception in flight to sort it by type; bad_alloc derives from std::exception
    // and so must be caught first.
    throw;
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown error";
  }
}

void ReportExportException(const IOutFilter* filter, const std::string& text) {
  DebugTrace("output ended by an exception: %s", text.c_str());
  // An id of -1 stands for no recorded message.
  if (filter != nullptr && filter->GetErrorStringId() != -1) {
    ReportExporterToolBox::ReportExportError(*filter);
    return;
  }
  GetMsgMgr()->AddMsgIdItemOnly(CStringW::FromStdUtf8(text), StringIds::kExportFailed);
}

}  // namespace Report
