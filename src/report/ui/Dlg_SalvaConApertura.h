#pragma once
// "Save to" (template 4039, help topic 2249): where an exported document is
// written. The name field starts with the file dialog data's name;
// "&Browse" runs the save dialog on that data and puts the chosen file in
// the field (relative to the initial folder when it lies below it);
// "&Display file immediately" opens the written file with its program.
//
// OK: the field becomes the data's file name and the box the display flag;
// a name without a folder is taken in the initial folder (a name starting
// with "/" as it is). The filter's result is written there; a failure (the
// file cannot be created, is held by another program, or the filter cannot
// write) is reported at once and the dialog stays, so another name can be
// tried without exporting again; the messages of OK are shown at once (the
// message dialog is switched on). The file is written through a temporary
// file beside it, so a failure leaves an existing file as it was. On
// success the file is opened when asked (an opener that cannot be started
// is reported once: the file is saved) and the dialog closes with IDOK.
// Cancel writes nothing.
//
// Threads: the user-interface thread.

#include "shell/ui/QulDialogWindow.h"

class FileDialogData;

namespace Report {
class IOutFilter;
}

class Dlg_SalvaConApertura : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4039;
  static constexpr int kHelpTopic = 2249;
  static constexpr unsigned kFileNameEdit = 20;
  static constexpr unsigned kDisplayBox = 31;
  static constexpr unsigned kBrowseButton = 34;

  // Neither the filter nor the data is owned; both outlive the dialog. A
  // null filter writes nothing (OK then keeps the dialog open).
  Dlg_SalvaConApertura(OWL::TWindow* parent, Report::IOutFilter* filter, FileDialogData& data, bool display);

  bool GetDisplay() const { return m_display; }
  // The path the file was written to (after OK).
  const CStringW& GetWrittenPath() const { return m_written; }
  // The full path of a name typed in the field: as it is when it starts
  // with "/", else in the initial folder (the current folder without one).
  static CStringW ResolvePath(const CStringW& name, const CStringW& initialFolder);

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  void CmBrowse();

  Report::IOutFilter* m_filter;
  FileDialogData& m_data;
  bool m_display;
  CStringW m_written;
};
