#include "report/OutFilterThread.h"

#include "report/ExportFailure.h"
#include "report/IOutFilter.h"

namespace Report {

OutFilterThread::OutFilterThread(IOutFilter* filter, INode* document, ICssStyleSheet* sheet)
    : m_filter(filter), m_document(document), m_sheet(sheet) {}

OutFilterThread::~OutFilterThread() {
  // The job must not outlive the members it reads: wait for it here, before
  // the base class's destructor would.
  while (!WaitForExit(std::chrono::seconds(1))) {
  }
}

int OutFilterThread::Run() {
  PostStarted();
  bool exported = false;
  try {
    exported = m_filter != nullptr && m_filter->Export(m_document, m_sheet, this);
  } catch (...) {
    m_failure = CurrentExceptionText();
  }
  m_exported.store(exported);
  PostFinished();
  return 0;
}

void OutFilterThread::Terminate() {
  if (m_filter != nullptr) m_filter->Abort();
  WorkerThread::Terminate();
  PostFinished();
}

}  // namespace Report
