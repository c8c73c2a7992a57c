/*
 * Edits a private copy of one column's display settings. The constructor creates the control
 * objects and the style list, SetupWindow carries the copy into the controls, and ReadControls
 * carries them back when OK is pressed. The two combo boxes work by index, so the order in which
 * they are filled decides which value is stored.
 */
#include "shell/ui/DlgColDatiVis.h"

#include "document/TipoDato.h"
#include "foundation/ContCampo.h"
#include "foundation/TextStyleFlags.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"

DlgColDatiVis::DlgColDatiVis(OWL::TWindow* parent, const Colonna& column)
    : QulDialogWindow(parent, kTemplate),
      m_column(column),
      m_alignment(new OWL::TComboBox(this, kAlignment)),
      m_style(new OWL::TComboBox(this, kStyle)) {
  m_helpTopic = kHelpTopic;
  // The edits are reached later by id, so no pointer is kept; as children they belong to the
  // dialog, which also holds for the two combo boxes.
  for (unsigned id : {kName, kXmlName, kHeader, kHeader2, kDescription, kFormat, kWidth}) new TLEdit(this, id);
  BuildTextStyleList(m_styles, true);
}

CStringW DlgColDatiVis::GetFormatText() const { return GetDlgItemString(this, kFormat); }

void DlgColDatiVis::SetFormatText(const CStringWBase& text) { SetDlgItemString(this, kFormat, text); }

void DlgColDatiVis::SetupWindow() {
  QulDialogWindow::SetupWindow();
  // The selected index is stored as the alignment itself, so this order is part of the data: left
  // is 0, right 1 and centre 2.
  for (unsigned id : {StringIds::kAlignLeft, StringIds::kAlignRight, StringIds::kAlignCenter}) {
    ComboBoxAddText(m_alignment, GetResString(id));
  }
  m_alignment->SetSelIndex(m_column.GetAlignment());
  for (int32_t i = 0; i < m_styles.GetCount(); ++i) {
    ContCampo entry;
    m_styles.Get(i, entry);
    ComboBoxAddText(m_style, entry.GetField(ListaContCampo::kChoiceText));
    // Entry i of the combo box matches entry i of m_styles, which is how ReadControls finds the
    // code again. When no entry has the column's style, nothing is selected here.
    if (entry.GetFieldInt(ListaContCampo::kChoiceKey) == m_column.GetStyle()) m_style->SetSelIndex(i);
  }
  SetDlgItemString(this, kName, m_column.GetName());
  SetDlgItemString(this, kXmlName, m_column.GetId());
  EnableDlgItem(this, kName, false);
  EnableDlgItem(this, kXmlName, false);
  SetDlgItemString(this, kHeader, m_column.GetHeader1());
  SetDlgItemString(this, kHeader2, m_column.GetHeader2());
  SetDlgItemString(this, kDescription, m_column.GetDescription());
  SetFormatText(m_column.GetFormat());
  CStringW width;
  // The column keeps its width in hundredths of a centimetre, so 250 is shown as two and a half
  // centimetres.
  width.SetHundredthsCm(m_column.GetWidth());
  SetDlgItemString(this, kWidth, width);
  CheckItem(kWrapText, m_column.GetWrapText());
  CheckItem(kVisible, m_column.IsVisible());
  CheckItem(kExcludeFromPrint, m_column.IsExcludeFromPrint());
  // A column the program protects stays protected.
  CheckItem(kProtected, m_column.GetProtected() || m_column.IsSystemProtected());
  // The box is ticked and locked, so ReadControls stores the protection as set.
  if (m_column.IsSystemProtected()) EnableDlgItem(this, kProtected, false);
}

bool DlgColDatiVis::ReadControls() {
  m_column.SetName(GetDlgItemString(this, kName), true);
  const CStringW xmlName = GetDlgItemString(this, kXmlName);
  // An empty XML name leaves the column's present id in place.
  if (xmlName.HasText()) m_column.SetId(xmlName);
  m_column.SetHeader1(GetDlgItemString(this, kHeader));
  m_column.SetHeader2(GetDlgItemString(this, kHeader2));
  m_column.SetDescription(GetDlgItemString(this, kDescription));
  m_column.SetFormat(GetFormatText());
  const CStringW width = GetDlgItemString(this, kWidth);
  int32_t hundredths = 0;
  // The values above are already in the copy when the width is refused. The dialog stays open and
  // the next OK reads every control again, so the copy is complete only after true is returned.
  if (!width.ReadTypedHundredthsCm(hundredths)) {
    MessageBox(TipoDato::TypedNumberRefusal(width),
               GetResString(StringIds::kErrorCaption), MB_OK | MB_ICONERROR);
    if (OWL::TWindow* edit = GetDlgItem(kWidth)) edit->SetFocus();
    return false;
  }
  m_column.SetWidth(hundredths);
  const int alignment = m_alignment->GetSelIndex();
  // No selection gives -1, and the column then keeps its former value; the same goes for the style
  // below.
  if (alignment >= 0) m_column.SetAlignment(alignment);
  const int style = m_style->GetSelIndex();
  if (style >= 0) {
    ContCampo entry;
    if (m_styles.Get(style, entry)) m_column.SetStyle(entry.GetFieldInt(ListaContCampo::kChoiceKey));
  }
  m_column.SetProtected(IsItemChecked(kProtected));
  m_column.SetVisible(IsItemChecked(kVisible));
  m_column.SetWrapText(IsItemChecked(kWrapText));
  m_column.SetExcludeFromPrint(IsItemChecked(kExcludeFromPrint));
  return true;
}

void DlgColDatiVis::CmOk() {
  if (ReadControls()) EndDialog(IDOK);
}
