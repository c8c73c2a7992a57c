/*
 * Carries a table view's page setup into the dialog's controls and back. SetupWindow has the copy
 * of the settings turned into a PageSetupForm of texts and flags and puts that into the controls.
 * CmOk fills a new form from the same controls and lets ReadPageSetupForm check it and write it
 * into the copy. The number reading thus stays outside the dialog, which moves values, shows a
 * refusal and closes only when there is none.
 */
#include "shell/ui/DlgDefTabStampa.h"

#include "document/PageSetupForm.h"
#include "document/TipoDato.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLEdit.h"

namespace {

// Indexed by the same margin number as the form's margins and the badMargin answer, so the order
// here decides which edit shows which margin and which one gets the focus after a refusal.
constexpr unsigned kMarginEdits[DefTabStampa::kMarginCount] = {
    DlgDefTabStampa::kMarginLeft, DlgDefTabStampa::kMarginRight, DlgDefTabStampa::kMarginTop,
    DlgDefTabStampa::kMarginBottom};

// The check box of each print flag, by DefTabStampa::Flag.
constexpr unsigned kFlagBoxes[DefTabStampa::kFlagCount] = {
    DlgDefTabStampa::kFileHeader,  DlgDefTabStampa::kTableHeader, DlgDefTabStampa::kAutotext,
    DlgDefTabStampa::kColumnHeaders, DlgDefTabStampa::kPageNumbers, DlgDefTabStampa::kPrintTime,
    DlgDefTabStampa::kPrintDate,   DlgDefTabStampa::kRowNumbers,  DlgDefTabStampa::kGrid,
    DlgDefTabStampa::kLargeFont,   DlgDefTabStampa::kPageBreak,   DlgDefTabStampa::kAsOnScreen};

}  // namespace

DlgDefTabStampa::DlgDefTabStampa(OWL::TWindow* parent, const DefTabStampa& settings, const CStringW& viewName)
    : QulDialogWindow(parent, kTemplate), m_setup(settings), m_viewName(viewName) {
  m_helpTopic = kHelpTopic;
  // No pointers are kept: the edits are reached later by control id through the item helpers.
  for (unsigned id : {kHeaderLeft, kHeaderRight, kMarginLeft, kMarginRight, kMarginTop, kMarginBottom, kZoom}) {
    new TLEdit(this, id);
  }
}

void DlgDefTabStampa::SetupWindow() {
  QulDialogWindow::SetupWindow();
  SetWindowCaption(this, GetDialogWindowText(this) + CStringW(u" [") + m_viewName + CStringW(u"]"));
  ShowDlgItem(this, kStandardValues, false);
  const PageSetupForm form = MakePageSetupForm(m_setup);
  SetDlgItemString(this, kHeaderLeft, form.headerLeft);
  SetDlgItemString(this, kHeaderRight, form.headerRight);
  for (int margin = 0; margin < DefTabStampa::kMarginCount; ++margin) {
    SetDlgItemString(this, kMarginEdits[margin], form.margins[margin]);
  }
  SetDlgItemString(this, kZoom, form.zoom);
  CheckItem(kShrinkToWidth, form.shrinkToWidth);
  CheckItem(kShrinkToPrintable, form.shrinkToPrintable);
  CheckItem(kLandscape, form.landscape);
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) CheckItem(kFlagBoxes[flag], form.flags[flag]);
}

void DlgDefTabStampa::CmOk() {
  // The form starts out blank rather than from the copy, so each control that SetupWindow fills
  // must be read here too; one left out would hand ReadPageSetupForm the form's initial value
  // instead of the user's entry.
  PageSetupForm form;
  form.headerLeft = GetDlgItemString(this, kHeaderLeft);
  form.headerRight = GetDlgItemString(this, kHeaderRight);
  for (int margin = 0; margin < DefTabStampa::kMarginCount; ++margin) {
    form.margins[margin] = GetDlgItemString(this, kMarginEdits[margin]);
  }
  form.zoom = GetDlgItemString(this, kZoom);
  form.shrinkToWidth = IsItemChecked(kShrinkToWidth);
  form.shrinkToPrintable = IsItemChecked(kShrinkToPrintable);
  form.landscape = IsItemChecked(kLandscape);
  for (int flag = 0; flag < DefTabStampa::kFlagCount; ++flag) form.flags[flag] = IsItemChecked(kFlagBoxes[flag]);
  int badMargin = 0;
  const unsigned refusal = ReadPageSetupForm(form, m_setup, &badMargin);
  if (refusal != 0) {
    // A refusal is the string id of its message. The number mark refusal alone needs the text
    // typed in the margin, so TipoDato builds that message; the others are loaded as they stand.
    const CStringW text = refusal == StringIds::kMsgNumberMark ? TipoDato::TypedNumberRefusal(form.margins[badMargin])
                                                               : GetResString(refusal);
    MessageBox(text, GetResString(StringIds::kErrorCaption), MB_OK | MB_ICONERROR);
    if (OWL::TWindow* edit = GetDlgItem(kMarginEdits[badMargin])) edit->SetFocus();
    return;
  }
  EndDialog(IDOK);
}
