#pragma once
// The export thread: runs an output filter's Export (layout and, for files,
// the whole document) while the user-interface thread waits in the progress
// box. The layout's progress reaches the box through the thread's own
// progress notices (WorkerThread).
//
// Terminate (from the user-interface thread) asks the filter to abort, which
// only sets the layout's cancel flag; the layout stops at its next check and
// Run returns. The owner waits for the thread before deleting it, the filter,
// the document or the sheet.
//
// An exception out of the filter's Export (out of memory on a large report,
// a throwing filter) ends only the export: Run catches it and keeps its text
// for the owner (GetFailure), instead of ending the whole program.
//
// Ownership: none of the filter, document and sheet.

#include <atomic>
#include <string>

#include "foundation/WorkerThread.h"

namespace Report {

class ICssStyleSheet;
class INode;
class IOutFilter;

class OutFilterThread : public WorkerThread {
 public:
  OutFilterThread(IOutFilter* filter, INode* document, ICssStyleSheet* sheet);
  ~OutFilterThread() override;

  // The filter's Abort, the thread's cancel flag, then the finished notice.
  void Terminate() override;
  // The answer of the filter's Export; false until the thread has ended.
  bool HasExported() const { return m_exported.load(); }
  // The text of the exception that ended the export; empty when none. Read
  // it only after the thread has ended.
  const std::string& GetFailure() const { return m_failure; }

 protected:
  // Posts started, exports, posts finished; answers 0.
  int Run() override;

 private:
  IOutFilter* m_filter;
  INode* m_document;
  ICssStyleSheet* m_sheet;
  std::atomic<bool> m_exported{false};
  std::string m_failure;
};

}  // namespace Report
