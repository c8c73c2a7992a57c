#pragma once
// "Display columns" (template 4070, help topic 2220): how one column of a view
// is shown: headers, description, format, width in centimetres, alignment,
// text style and the flags wrap text, protected, visible and exclude from
// printing. The name and XML name are shown but cannot be edited. The dialog
// edits its own copy of the column; the caller takes it after OK.
//
// OK copies the controls into the copy (ReadControls) and closes with OK;
// only the width is checked: a text that is no length as a number is typed
// in a cell keeps the dialog open with the message. The format edit is read and written only through
// GetFormatText and SetFormatText.
//
// Threads: the user-interface thread.

#include "document/Colonna.h"
#include "foundation/ListaContCampo.h"
#include "shell/ui/QulDialogWindow.h"

namespace OWL {
class TComboBox;
}

class DlgColDatiVis : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4070;
  static constexpr int kHelpTopic = 2220;
  static constexpr unsigned kName = 11;
  static constexpr unsigned kXmlName = 12;
  static constexpr unsigned kHeader = 13;
  static constexpr unsigned kHeader2 = 14;
  static constexpr unsigned kDescription = 15;
  static constexpr unsigned kFormat = 17;
  static constexpr unsigned kWidth = 19;
  static constexpr unsigned kAlignment = 21;
  static constexpr unsigned kWrapText = 22;
  static constexpr unsigned kProtected = 23;
  static constexpr unsigned kVisible = 24;
  static constexpr unsigned kStyle = 25;
  static constexpr unsigned kExcludeFromPrint = 26;

  DlgColDatiVis(OWL::TWindow* parent, const Colonna& column);

  const Colonna& GetColumn() const { return m_column; }

  // The whole text of the format edit, and its replacement.
  CStringW GetFormatText() const;
  void SetFormatText(const CStringWBase& text);
  // The controls into the copy; no check.
  bool ReadControls();

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  Colonna m_column;
  OWL::TComboBox* m_alignment;
  OWL::TComboBox* m_style;
  ListaContCampo m_styles;  // field 1 the style code, field 3 its label
};
