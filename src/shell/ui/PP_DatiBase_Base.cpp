/*
 * Copies two header texts from the caller's record into the edits at set-up and back again on
 * saving. The record is held by reference and written in place, so there is no working copy to
 * discard.
 */
#include "shell/ui/PP_DatiBase_Base.h"

#include "document/DatiCartella.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/TLEdit.h"

PP_DatiBase_Base::PP_DatiBase_Base(TLPropertySheet* sheet, DatiCartella& record)
    : TLPropertyPage(sheet, kTemplate),
      m_left(new TLEdit(this, kHeaderLeft)),
      m_right(new TLEdit(this, kHeaderRight)),
      m_record(record) {}

PP_DatiBase_Base::~PP_DatiBase_Base() = default;

void PP_DatiBase_Base::SetupWindow() {
  TLPropertyPage::SetupWindow();
  m_left->SetText(m_record.Intestazione1);
  m_right->SetText(m_record.Intestazione2);
}

bool PP_DatiBase_Base::SaveData() {
  m_record.Intestazione1 = m_left->GetText();
  m_record.Intestazione2 = m_right->GetText();
  return true;
}

// Returning false lets the user leave the page; the texts are already in the record by then.
bool PP_DatiBase_Base::KillActive() {
  SaveData();
  return false;
}

void PP_DatiBase_Base::ShowHelp() { ShowAppHelpTopic(m_helpTopic); }
