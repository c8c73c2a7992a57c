/*
 * Turns two parallel records into one list of rows, lets single rows be edited by key, and writes
 * the list back. Build comes first, the edits work on m_rows alone, and WriteTo passes the result
 * to the caller's records. Rows are made only by MakeRow, so the sort key and the shown text
 * follow every change of key or value.
 */
#include "shell/ChiaveTestoRighe.h"

#include <algorithm>

#include "foundation/ContCampo.h"

ContCampo ChiaveTestoRighe::MakeRow(const CStringWBase& key, const CStringWBase& value) {
  ContCampo row;
  row.SetField(kKeyField, key);
  row.SetField(kValueField, value);
  row.SetField(kSortField, key);
  // Key "A1" with value "Total" is shown as "A1", a blank, a TAB and "Total".
  CStringW shown(key);
  shown.Append(u" \t");
  shown.Append(value);
  row.SetField(kShownField, shown);
  return row;
}

void ChiaveTestoRighe::Build(const ContCampo& keys, const ContCampo& values) {
  m_rows.Clear();
  // With keys up to field 2 and values up to field 3, three rows are made, the third without a
  // key.
  const int last = std::max(keys.GetHighestKey(), values.GetHighestKey());
  for (int n = 1; n <= last; ++n) m_rows.Append(MakeRow(keys.GetField(n), values.GetField(n)));
}

ChiaveTestoRighe::EntryState ChiaveTestoRighe::GetEntryState(const CStringWBase& key,
                                                              const CStringWBase& value) const {
  if (key.IsEmpty()) return kNoKey;
  const int32_t position = m_rows.FindByField(kKeyField, key);
  if (position < 0) return kNewKey;
  return m_rows.GetAt(position)->FieldEquals(kValueField, value) ? kUnchanged : kNewValue;
}

bool ChiaveTestoRighe::Put(const CStringWBase& key, const CStringWBase& value) {
  if (key.IsEmpty()) return false;
  const int32_t position = m_rows.FindByField(kKeyField, key);
  // The whole row is rebuilt at its old position, so the order of the pairs stays.
  if (position >= 0) return m_rows.Set(position, MakeRow(key, value));
  m_rows.Append(MakeRow(key, value));
  return true;
}

bool ChiaveTestoRighe::Remove(const CStringWBase& key) {
  const int32_t position = m_rows.FindByField(kKeyField, key);
  return position >= 0 && m_rows.Delete(position);
}

bool ChiaveTestoRighe::SetValueToKey(int position) {
  const ContCampo* row = m_rows.GetAt(position);
  if (row == nullptr) return false;
  // The key is copied out first, because Set replaces the row that the pointer refers to.
  const CStringW key = row->GetField(kKeyField);
  return m_rows.Set(position, MakeRow(key, key));
}

void ChiaveTestoRighe::WriteTo(ContCampo& keys, ContCampo& values) const {
  // Starting from empty records drops the fields of deleted rows: if five pairs shrink to three,
  // fields 4 and 5 must not survive.
  keys = ContCampo();
  values = ContCampo();
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    keys.SetField(i + 1, GetKey(i));
    values.SetField(i + 1, GetValue(i));
  }
}

CStringW ChiaveTestoRighe::GetKey(int position) const {
  const ContCampo* row = m_rows.GetAt(position);
  return row != nullptr ? row->GetField(kKeyField) : CStringW();
}

CStringW ChiaveTestoRighe::GetValue(int position) const {
  const ContCampo* row = m_rows.GetAt(position);
  return row != nullptr ? row->GetField(kValueField) : CStringW();
}
