/*
 * Shows six page lengths and a check box of a MarginiStampa, the lengths as centimetre texts, and
 * writes them back. Loading and saving walk the same table, which pairs an edit with its field.
 * Saving reads all the texts before it stores the first one, so a refused text leaves the record
 * as it was. The page reloads on activation only after it was marked not loaded.
 */
#include "statements/ui/Dlg_ReportMargini.h"

#include <iterator>

#include "document/TipoDato.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/MarginiStampa.h"
#include "shell/StringIds.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/ControlHelpers.h"

namespace {

// The edits and the fields they show.
struct MarginEdit {
  unsigned id;
  int key;
};
// The order is also the order of checking: with two wrong texts, the one listed first gets the
// message and the focus.
constexpr MarginEdit kEdits[] = {
    {Dlg_ReportMargini::kTop, MarginiStampa::kTop},       {Dlg_ReportMargini::kBottom, MarginiStampa::kBottom},
    {Dlg_ReportMargini::kLeft, MarginiStampa::kLeft},     {Dlg_ReportMargini::kRight, MarginiStampa::kRight},
    {Dlg_ReportMargini::kHeader, MarginiStampa::kHeader}, {Dlg_ReportMargini::kFooter, MarginiStampa::kFooter},
};

}  // namespace

Dlg_ReportMargini::Dlg_ReportMargini(TLPropertySheet* sheet, MarginiStampa* margins, const CStringW& title)
    : TLPropertyPage(sheet, kTemplate, title), m_margins(margins) {}

void Dlg_ReportMargini::SetupWindow() {
  TLPropertyPage::SetupWindow();
  LoadData();
}

// A field holds tenths of a millimetre, which are hundredths of a
// centimetre: 150 shows as "1.50 cm".
void Dlg_ReportMargini::LoadData() {
  if (!IsWindow()) return;
  m_notLoaded = false;
  for (const MarginEdit& edit : kEdits) {
    CStringW text;
    text.SetHundredthsCm(m_margins->GetFieldInt(edit.key));
    SetDlgItemString(this, edit.id, text);
  }
  CheckDlgItem(this, kShrink, m_margins->GetShrinkToPrintable());
}

bool Dlg_ReportMargini::SaveData() {
  // Edits that were never filled, or were marked stale, must not overwrite the record. True lets
  // the sheet go on.
  if (!IsWindow() || m_notLoaded) return true;
  // Parallel to kEdits: tenths[i] belongs to kEdits[i].key.
  int tenths[std::size(kEdits)];
  for (size_t i = 0; i < std::size(kEdits); ++i) {
    const CStringW typed = GetDlgItemString(this, kEdits[i].id);
    if (!MarginiStampa::TenthsFromTypedCm(typed, tenths[i])) {
      // A length below zero, or a text that is no length as typed.
      int32_t hundredths = 0;
      const bool length = typed.ReadTypedHundredthsCm(hundredths);
      MessageBox(length ? typed + CStringW(u" : ") + GetResString(StringIds::kMsgBelowMinimum)
                        : TipoDato::TypedNumberRefusal(typed),
                 GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
      if (OWL::TWindow* edit = GetDlgItem(kEdits[i].id)) edit->SetFocus();
      return false;
    }
  }
  for (size_t i = 0; i < std::size(kEdits); ++i) m_margins->SetFieldInt(kEdits[i].key, tenths[i]);
  m_margins->SetShrinkToPrintable(IsDlgItemChecked(this, kShrink));
  return true;
}

int Dlg_ReportMargini::SetActive() {
  // Without the mark the edits already show what KillActive saved on leaving.
  if (m_notLoaded) LoadData();
  return 0;
}

void Dlg_ReportMargini::ShowHelp() { ShowAppHelp(kHelpTopic, GetFullTitle()); }
