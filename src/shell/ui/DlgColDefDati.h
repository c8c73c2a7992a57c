#pragma once
// "Basic field data" (template 4073, help topic 2221): the definition of one
// field of a view: name, XML name, data type and its limits, all caps. The
// dialog edits its own copy of the column; the caller takes it after OK.
//
// OK copies the controls into the copy (ReadAndCheck) and closes only when
// the name is acceptable (not empty, and no other field of the view has the
// same name or XML name); otherwise it shows "Empty field name, or already
// exists" under the caption "Error" and stays open with the entries as typed.
// A system field shows its data with every control disabled; the name of a
// new field can always be typed, and it becomes its header and description.
//
// Threads: the user-interface thread.

#include "document/Colonna.h"
#include "shell/ui/QulDialogWindow.h"

class ColonnaList;
namespace OWL {
class TComboBox;
}

class DlgColDefDati : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4073;
  static constexpr int kHelpTopic = 2221;
  static constexpr unsigned kName = 11;
  static constexpr unsigned kType = 12;
  static constexpr unsigned kMaxLength = 15;
  static constexpr unsigned kMinLength = 17;
  static constexpr unsigned kMaxValue = 19;
  static constexpr unsigned kMinValue = 21;
  static constexpr unsigned kDecimals = 23;
  static constexpr unsigned kAllCaps = 24;
  static constexpr unsigned kFieldNumber = 25;
  static constexpr unsigned kXmlName = 26;

  // The other fields of the view (not owned, outlive the dialog) are checked
  // against the name; newField: a field being added.
  DlgColDefDati(OWL::TWindow* parent, const Colonna& column, bool newField, const ColonnaList& columns);

  const Colonna& GetColumn() const { return m_column; }

  // The controls into the copy (kept whatever follows); false, after the
  // message box, when the name is not acceptable.
  bool ReadAndCheck();

 protected:
  void SetupWindow() override;
  void CmOk() override;

 private:
  Colonna m_column;
  OWL::TComboBox* m_types;
  bool m_newField;
  const ColonnaList& m_columns;
};
