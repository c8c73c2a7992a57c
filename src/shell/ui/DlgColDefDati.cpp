/*
 * Edits the definition of one data field: names, type, lengths, decimals and bounds. SetupWindow
 * shows the column's values and locks those that may not change; ReadAndCheck reads them back,
 * refuses bad bounds or an unacceptable name with a message, and lets CmOk close the dialog only
 * when everything passed. Number bounds are shown and typed with the locale's decimal mark but
 * stored in another form, so they are converted in both directions.
 */
#include "shell/ui/DlgColDefDati.h"

#include "document/FieldNameCheck.h"
#include "document/TipoDato.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"

namespace {

// The entries of the data-type list; an entry's index is its type code.
constexpr unsigned kTypeNames[] = {StringIds::kTypeText, StringIds::kTypeNumber, StringIds::kTypeAmount,
                                   StringIds::kTypeDate, StringIds::kTypeTime,   StringIds::kTypeCheckBox};

// Serves both to create the edits and to lock them for a system column, so an edit added here gets
// both.
constexpr unsigned kEdits[] = {DlgColDefDati::kName,      DlgColDefDati::kXmlName,   DlgColDefDati::kMaxLength,
                               DlgColDefDati::kMinLength, DlgColDefDati::kMaxValue,  DlgColDefDati::kMinValue,
                               DlgColDefDati::kDecimals};

CStringW Number(int value) {
  CStringW text;
  text.SetInt(value, true);
  return text;
}

}  // namespace

DlgColDefDati::DlgColDefDati(OWL::TWindow* parent, const Colonna& column, bool newField, const ColonnaList& columns)
    : QulDialogWindow(parent, kTemplate),
      m_column(column),
      m_types(new OWL::TComboBox(this, kType)),
      m_newField(newField),
      m_columns(columns) {
  m_helpTopic = kHelpTopic;
  for (unsigned id : kEdits) new TLEdit(this, id);
}

void DlgColDefDati::SetupWindow() {
  QulDialogWindow::SetupWindow();
  for (unsigned id : kTypeNames) ComboBoxAddText(m_types, GetResString(id));
  // Works because the list was filled in the order of the type codes.
  m_types->SetSelIndex(m_column.GetType());
  const TipoDato& type = m_column.GetTipoDato();
  SetDlgItemString(this, kName, m_column.GetName());
  SetDlgItemString(this, kXmlName, m_column.GetId());
  SetDlgItemString(this, kMaxLength, Number(type.GetMaxLength()));
  SetDlgItemString(this, kMinLength, Number(type.GetMinLength()));
  SetDlgItemString(this, kDecimals, Number(type.GetDecimals()));
  // A number column's bounds as its cells show a typed number: the
  // locale's decimal mark.
  for (const unsigned id : {kMaxValue, kMinValue}) {
    CStringW bound = id == kMaxValue ? type.GetMaxValue() : type.GetMinValue();
    // Only the local copy is changed; the column keeps its stored form. In a locale with a decimal
    // comma, a stored 1.5 appears as 1,5.
    if (type.IsNumeric()) bound.DotToLocaleDecimal();
    SetDlgItemString(this, id, bound);
  }
  // Shown for information; ReadAndCheck does not read it back.
  SetDlgItemString(this, kFieldNumber, Number(m_column.GetColumnId()));
  CheckItem(kAllCaps, type.IsUpperCase());
  if (m_column.IsSystem()) {
    for (unsigned id : kEdits) EnableDlgItem(this, id, false);
    EnableDlgItem(this, kType, false);
    EnableDlgItem(this, kAllCaps, false);
  }
  // Has to follow the system test: a new field keeps both names editable even when the column is a
  // system one.
  if (m_newField) {
    EnableDlgItem(this, kName, true);
    EnableDlgItem(this, kXmlName, true);
  }
}

bool DlgColDefDati::ReadAndCheck() {
  // A working copy: the column's type data changes only once both bounds have been accepted. The
  // names are written to m_column directly, so they stay there after a refusal until the next OK
  // reads them again.
  TipoDato type = m_column.GetTipoDato();
  const int chosen = m_types->GetSelIndex();
  // Must come before the bounds are read, because IsNumeric then answers for the type just chosen
  // and not for the former one.
  if (chosen >= 0) type.SetType(chosen);
  const CStringW name = GetDlgItemString(this, kName);
  m_column.SetName(name, true);
  // A new field starts with its name as header and description too. This is repeated at each OK,
  // so the last name typed is the one that stays.
  if (m_newField) {
    m_column.SetHeader1(name);
    m_column.SetDescription(name);
  }
  const CStringW xmlName = GetDlgItemString(this, kXmlName);
  if (xmlName.HasText()) m_column.SetId(xmlName);
  type.SetMaxLength(GetDlgItemString(this, kMaxLength).ToInt());
  type.SetMinLength(GetDlgItemString(this, kMinLength).ToInt());
  type.SetDecimals(GetDlgItemString(this, kDecimals).ToInt());
  // A bound of a number column is a number typed as in its cells, kept in
  // the stored form; one that is no number as typed keeps the dialog open.
  for (const unsigned id : {kMaxValue, kMinValue}) {
    const CStringW typed = GetDlgItemString(this, id);
    // NormalizeInput works on this copy, so the message can still quote the text exactly as typed.
    CStringW bound = typed;
    // An empty bound passes, while a text that cannot be normalized or gives a special decimal
    // value is refused. For a column that is not numeric the test is skipped and the text is
    // stored as typed.
    if (type.IsNumeric() && !(type.NormalizeInput(bound) && (bound.IsEmpty() || !bound.ToDecimal().IsSpecial()))) {
      MessageBox(TipoDato::TypedNumberRefusal(typed),
                 GetResString(StringIds::kErrorCaption), MB_OK | MB_ICONERROR);
      if (OWL::TWindow* edit = GetDlgItem(id)) edit->SetFocus();
      // Leaves at the first bad bound, with the focus on it; a wrong maximum is reported before
      // the minimum is looked at.
      return false;
    }
    if (id == kMaxValue) {
      type.SetMaxValue(bound);
    } else {
      type.SetMinValue(bound);
    }
  }
  type.SetUpperCase(IsItemChecked(kAllCaps));
  m_column.SetTipoDato(type);
  // Comes last because it judges the column with its new name and type already in place. On
  // failure the dialog stays open with the controls unchanged.
  if (IsFieldNameAcceptable(m_columns, m_column)) return true;
  MessageBox(GetResString(StringIds::kMsgFieldNameInvalid), GetResString(StringIds::kErrorCaption),
             MB_OK | MB_ICONERROR);
  return false;
}

void DlgColDefDati::CmOk() {
  if (ReadAndCheck()) EndDialog(IDOK);
}
