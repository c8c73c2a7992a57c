#pragma once
// Choice lists in list boxes and combo boxes.
//
// A choice list is a ListaContCampo whose records carry the key (the value a
// dialog stores) in field 1, the text shown in field 3, the sort key in field
// 4 and, in multi-selection lists, the selection mark "1" in field 6. The
// control shows field 3 of each record in list order, so item n of the
// control is record n of the list (fill unsorted controls only).
//
// Errors: nothing throws; a null control does nothing and answers empty.
// Threads: the user-interface thread.

#include "foundation/CStringW.h"

class ListaContCampo;
namespace OWL {
class TComboBox;
class TControl;
class TListBox;
}  // namespace OWL

constexpr int kChoiceMarkField = 6;

// Fills a list box or combo box: removes its items, sorts the list by field 4
// when asked, adds field 3 of each record, selects every marked record, and
// scrolls to the first record that is the key's or marked. Without marks it
// selects the first record whose field 1 equals the key, or the first record
// when the key is empty; a key that matches nothing selects nothing.
void FillCombo(OWL::TControl* control, ListaContCampo& list, const CStringW& key, bool sorted);
// FillCombo; then, when nothing is selected and the key (without blanks) is
// not empty, the key stands as free text in the edit field, caret at its start.
void FillComboAndSelect(OWL::TComboBox* combo, ListaContCampo& list, const CStringW& key, bool sorted);
// Selects the first record whose field 1 equals the key; when none does, the
// selection is cleared and a non-empty key stands as free text.
void SelectComboByKey(OWL::TComboBox* combo, const ListaContCampo& list, const CStringW& key);
// Field 1 of the selected record; without a selection the typed text, which
// in strict mode must be some record's key (else empty).
CStringW GetComboChoice(const OWL::TControl* combo, const ListaContCampo& list, bool strict);
// Field 1 of the current record (empty when none); every record's mark is
// set ("1") when its item is selected and removed otherwise.
CStringW ReadListSelection(const OWL::TListBox* listBox, ListaContCampo& list);
// Field 1 of the record under the list box's selection into key; false (and
// key untouched) without a selection.
bool TakeListChoice(const OWL::TListBox* listBox, const ListaContCampo& list, CStringW& key);
// Applies the list's marks to a filled list box: marked items selected, the
// others not; scrolls to the key's or first marked item. Without marks: a
// non-empty key that matches nothing makes item 0 the key item, and the key
// item is selected (no key item clears the selection).
void RefreshListSelection(OWL::TListBox* listBox, const ListaContCampo& list, const CStringW& key);
