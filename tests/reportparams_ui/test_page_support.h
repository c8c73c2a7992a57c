#pragma once
// Helpers of the option-page tests: a page's combo box, and a choice or a
// click on one of its controls as the user makes it (the control changes,
// then its notification reaches the page).

#include "platform/owl/TComboBox.h"
#include "platform/owl/TDialog.h"
#include "platform/sys/WindowMessages.h"

inline OWL::TComboBox* PageCombo(OWL::TDialog* page, unsigned id) {
  return static_cast<OWL::TComboBox*>(page->GetDlgItem(id));
}

inline void ChooseOnPage(OWL::TDialog* page, unsigned id, int index) {
  PageCombo(page, id)->SetSelIndex(index);
  page->EvCommand(id, PageCombo(page, id), CBN_SELCHANGE);
}

inline void ClickOnPage(OWL::TDialog* page, unsigned id) {
  page->EvCommand(id, page->GetDlgItem(id), BN_CLICKED);
}
