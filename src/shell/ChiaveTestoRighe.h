#pragma once
// The rows of the texts page: key/value pairs held in two numbered-field
// records (field n of the keys and field n of the values form the n-th
// pair), as rows the page shows and edits, and written back.
//
// Row fields: 1 the key, 7 the value, 4 the key (sort key), 3 the shown text
// (key, a blank, a TAB, value), so the list box shows two columns.
//
// Errors: nothing fails; an empty key is never added.
// Threads: any.

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"

class ContCampo;

class ChiaveTestoRighe {
 public:
  static constexpr int kKeyField = ListaContCampo::kChoiceKey;
  static constexpr int kShownField = ListaContCampo::kChoiceText;
  static constexpr int kSortField = ListaContCampo::kChoiceSortText;
  static constexpr int kValueField = 7;

  // What the key and value typed in the page's edits would do.
  enum EntryState {
    kNoKey = 0,       // the key is empty: nothing to add
    kUnchanged = 1,   // a row has the key and the same value: it can be removed
    kNewKey = 2,      // no row has the key: it can be added
    kNewValue = 3,    // a row has the key with another value: it can be modified
  };

  // One row per pair, from 1 to the highest field of either record, so that
  // a value without key is kept (as a row with an empty key) too.
  void Build(const ContCampo& keys, const ContCampo& values);
  EntryState GetEntryState(const CStringWBase& key, const CStringWBase& value) const;
  // The pair replaces the row of the same key, or is appended; false (and
  // nothing changes) for an empty key.
  bool Put(const CStringWBase& key, const CStringWBase& value);
  // Deletes the row of the key; false when none has it.
  bool Remove(const CStringWBase& key);
  // The row at the position takes its key as its value; false without row.
  bool SetValueToKey(int position);
  // Both records emptied and rewritten from the rows in their order: the row
  // at position i is field i + 1 of each.
  void WriteTo(ContCampo& keys, ContCampo& values) const;

  ListaContCampo& GetRows() { return m_rows; }
  const ListaContCampo& GetRows() const { return m_rows; }
  CStringW GetKey(int position) const;
  CStringW GetValue(int position) const;

 private:
  static ContCampo MakeRow(const CStringWBase& key, const CStringWBase& value);

  ListaContCampo m_rows;
};
