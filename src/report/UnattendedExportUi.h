#pragma once
// The report outputs' user interface of a run without a window (command line,
// tests):
// - the progress box starts the thread and waits until it has finished (no
//   one can cancel), answering kFinished; a thread that cannot start counts
//   as cancelled;
// - "Save to" writes to the proposed path at once and opens nothing; a file
//   that cannot be created is reported as message 3083 when it exists
//   ("... File is open by another program or permission denied.") or 3082
//   ("... Invalid file path or permission denied."), with the path as item;
//   an existing file that is read-only, not a plain file or write-locked by
//   another open document counts as one that cannot be created (3083);
//   the result goes to a temporary file beside the target that takes the
//   target's name (and the old file's permissions) only when the filter
//   wrote it whole, so a failed write leaves the old file as it was and no
//   temporary file behind, and reports the filter's error (its string id
//   with its error text as item, or 3082 when it has none);
// - printing and the preview answer false: there is no printer.
// Every call is recorded for the tests.

#include <vector>

#include "report/IExportUi.h"

namespace Report {

class UnattendedExportUi : public IExportUi {
 public:
  struct Asked {
    enum class Kind { ProgressBox, SaveTo, Print, Preview };
    Kind kind = Kind::ProgressBox;
    CStringW title;  // the box's title, or the path to save to
    CStringW text;   // the box's text, or the file-type filter
  };

  int RunProgressBox(OutFilterThread& thread, const CStringW& title, const CStringW& text) override;
  bool SaveTo(IOutFilter& filter, const SaveToRequest& request) override;
  bool Print(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer, bool withDialog,
             int currentPage) override;
  bool Preview(ReportExporterToolBox& toolBox, OWL::TWindow* parent, OWL::TPrinter* printer,
               bool* changeParameters) override;

  // Writes the filter's result to the file as SaveTo does; shared with
  // user interfaces that ask for the path first.
  static bool WriteFile(IOutFilter& filter, const CStringW& path);

  const std::vector<Asked>& GetAsked() const { return m_asked; }
  void ClearAsked() { m_asked.clear(); }

 private:
  std::vector<Asked> m_asked;
};

// The process's unattended implementation (tests read what was asked).
UnattendedExportUi& GetUnattendedExportUi();

}  // namespace Report
