/*
 * Moves choices between record lists and the list or combo boxes that show them. Filling adds the
 * items in record order, and everything after that uses an item's index directly as a record
 * index, so the list must not be reordered, extended or shortened until the control is filled
 * again. Marks take precedence over the key when a selection is made. Reading goes the other way,
 * from the selected index to the record's key, or to the typed text for a combo box.
 */
#include "shell/ui/ChoiceLists.h"

#include "foundation/ListaContCampo.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TListBox.h"

namespace {

bool IsMarked(const ContCampo& record) { return record.GetField(kChoiceMarkField).HasText(); }

// Selects one item, adding to the selection of a multi-selection list.
void SelectItem(OWL::TControl* control, int index) {
  if (auto* list = dynamic_cast<OWL::TListBox*>(control)) {
    // A multi-selection list keeps its earlier selections; in the other controls each call
    // replaces the last one, so of several marked records the last stays selected.
    if (list->IsMultipleSelection()) list->SetSel(index, true);
    else list->SetSelIndex(index);
  } else if (auto* combo = dynamic_cast<OWL::TComboBox*>(control)) {
    combo->SetSelIndex(index);
  }
}

void ClearSelection(OWL::TControl* control) {
  if (auto* list = dynamic_cast<OWL::TListBox*>(control)) {
    // Index -1 addresses all items of a multi-selection list box at once.
    if (list->IsMultipleSelection()) list->SetSel(-1, false);
    else list->SetSelIndex(-1);
  } else if (auto* combo = dynamic_cast<OWL::TComboBox*>(control)) {
    combo->SetSelIndex(-1);
  }
}

// Answers -1 for no selection, and also for a null control or one of another kind.
int SelectedIndex(const OWL::TControl* control) {
  if (auto* list = dynamic_cast<const OWL::TListBox*>(control)) return list->GetSelIndex();
  if (auto* combo = dynamic_cast<const OWL::TComboBox*>(control)) return combo->GetSelIndex();
  return -1;
}

void ShowFreeText(OWL::TComboBox* combo, const CStringW& key) {
  combo->SetText(key);
  combo->SetEditSel(0, 0);
}

// Only the space character counts as blank; a tab is text.
bool HasTextBesideBlanks(const CStringW& text) {
  for (char16_t unit : text.View()) {
    if (unit != u' ') return true;
  }
  return false;
}

}  // namespace

void FillCombo(OWL::TControl* control, ListaContCampo& list, const CStringW& key, bool sorted) {
  if (control == nullptr) return;
  auto* listBox = dynamic_cast<OWL::TListBox*>(control);
  auto* combo = dynamic_cast<OWL::TComboBox*>(control);
  if (listBox != nullptr) listBox->ClearList();
  else if (combo != nullptr) combo->ClearList();
  else return;
  // Sorting reorders the caller's list itself and has to come before the items are added, or item
  // and record numbers would differ.
  if (sorted) list.SortByField(true);

  int keyItem = -1;
  int topItem = -1;
  bool anyMarked = false;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const ContCampo& record = *list.GetAt(i);
    const int index = listBox != nullptr ? listBox->AddString(record.GetField(ListaContCampo::kChoiceText))
                                         : combo->AddString(record.GetField(ListaContCampo::kChoiceText));
    // Only the first match counts: with keys A, B, B and key B, item 1 becomes the key item and
    // item 2 is ignored.
    const bool isKey = keyItem < 0 && record.FieldEquals(ListaContCampo::kChoiceKey, key);
    if (isKey) keyItem = index;
    const bool marked = IsMarked(record);
    if (marked) {
      SelectItem(control, index);
      anyMarked = true;
    }
    // Set once, by whichever comes first, so a marked record above the key's decides the scroll
    // position.
    if (topItem < 0 && (isKey || marked)) topItem = index;
  }
  if (listBox != nullptr) listBox->SetTopIndex(topItem >= 0 ? topItem : 0);
  if (anyMarked) return;
  // An empty key falls back to the first record only if no record has an empty key itself; an
  // unknown key leaves nothing selected.
  if (keyItem < 0 && key.IsEmpty()) keyItem = 0;
  if (!list.IsEmpty() && keyItem >= 0) SelectItem(control, keyItem);
}

void FillComboAndSelect(OWL::TComboBox* combo, ListaContCampo& list, const CStringW& key, bool sorted) {
  if (combo == nullptr) return;
  FillCombo(combo, list, key, sorted);
  // A key of blanks only is not shown as free text.
  if (combo->GetSelIndex() < 0 && HasTextBesideBlanks(key)) ShowFreeText(combo, key);
}

void SelectComboByKey(OWL::TComboBox* combo, const ListaContCampo& list, const CStringW& key) {
  if (combo == nullptr) return;
  const int32_t index = list.FindByField(ListaContCampo::kChoiceKey, key);
  if (index >= 0) {
    combo->SetSelIndex(index);
    return;
  }
  // The selection is cleared before the text is set, because changing the selection of a combo box
  // also changes its edit text.
  combo->SetSelIndex(-1);
  if (key.HasText()) ShowFreeText(combo, key);
}

CStringW GetComboChoice(const OWL::TControl* combo, const ListaContCampo& list, bool strict) {
  if (combo == nullptr) return CStringW();
  const int selected = SelectedIndex(combo);
  // A selected item without a record answers empty and does not fall back to the typed text.
  if (selected >= 0) return list.GetAt(selected) != nullptr ? list.GetAt(selected)->GetField(ListaContCampo::kChoiceKey) : CStringW();
  const CStringW typed = combo->GetWindowText();
  if (strict && list.FindByField(ListaContCampo::kChoiceKey, typed) < 0) return CStringW();
  return typed;
}

CStringW ReadListSelection(const OWL::TListBox* listBox, ListaContCampo& list) {
  if (listBox == nullptr) return CStringW();
  const int current = listBox->GetSelIndex();
  // Marks are written for every record, selected or not, so those of an earlier reading do not
  // linger. The caller's list is changed by this.
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    ContCampo* record = list.GetAt(i);
    if (listBox->GetSel(i)) record->SetField(kChoiceMarkField, CStringW(u"1"));
    else record->RemoveField(kChoiceMarkField);
  }
  const ContCampo* record = current >= 0 ? list.GetAt(current) : nullptr;
  return record != nullptr ? record->GetField(ListaContCampo::kChoiceKey) : CStringW();
}

bool TakeListChoice(const OWL::TListBox* listBox, const ListaContCampo& list, CStringW& key) {
  const int index = listBox != nullptr ? listBox->GetSelIndex() : -1;
  const ContCampo* record = index >= 0 ? list.GetAt(index) : nullptr;
  // Leaves before key is touched, so the caller keeps its former value.
  if (record == nullptr) return false;
  key = record->GetField(ListaContCampo::kChoiceKey);
  return true;
}

void RefreshListSelection(OWL::TListBox* listBox, const ListaContCampo& list, const CStringW& key) {
  if (listBox == nullptr) return;
  int keyItem = -1;
  int topItem = -1;
  bool anyMarked = false;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const ContCampo& record = *list.GetAt(i);
    const bool marked = IsMarked(record);
    // Unmarked items are deselected explicitly, so the control's earlier selection does not
    // survive.
    listBox->SetSel(i, marked);
    anyMarked = anyMarked || marked;
    const bool isKey = keyItem < 0 && record.FieldEquals(ListaContCampo::kChoiceKey, key);
    if (isKey) keyItem = i;
    if (topItem < 0 && (isKey || marked)) topItem = i;
  }
  listBox->SetTopIndex(topItem >= 0 ? topItem : 0);
  // With marks present the key affects only the scroll position, not the selection.
  if (anyMarked) return;
  if (keyItem < 0 && key.HasText()) keyItem = 0;
  if (list.IsEmpty()) return;
  if (keyItem >= 0) SelectItem(listBox, keyItem);
  else ClearSelection(listBox);
}
