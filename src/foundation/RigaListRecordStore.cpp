// The keyed record store of RigaList: records addressed by up to four key
// parts held in fields 32010 to 32013, single values in field 32020.

#include "foundation/RigaList.h"

namespace {

// Looks up, stores, removes and copies records in m_rows, where the key parts are ordinary fields
// inside each row's values. Lookups end in FindRecordRow, a linear scan that takes the first
// match, so no index has to follow a change. Setters, CopyRecordsMatching and MergeValuesFrom
// write through StoreRecord, which updates the row with the same four parts or appends one;
// RefreshRecordsFrom assigns to existing rows directly. These writers return whether a row
// changed, so false covers both a refused key and identical data.
bool HasKeyParts(const ContCampo& values, const CStringWBase& k1, const CStringWBase& k2,
                 const CStringWBase& k3, const CStringWBase& k4) {
  return values.FieldEquals(RigaList::kKeyPart1, k1) && values.FieldEquals(RigaList::kKeyPart2, k2) &&
         values.FieldEquals(RigaList::kKeyPart3, k3) && values.FieldEquals(RigaList::kKeyPart4, k4);
}

// Sets three parts only, so a record built here is looked up and stored with whatever GetField
// yields for an unset fourth part.
ContCampo MakeKeyRecord(const CStringWBase& k1, const CStringWBase& k2, const CStringWBase& k3) {
  ContCampo record;
  record.SetField(RigaList::kKeyPart1, k1);
  record.SetField(RigaList::kKeyPart2, k2);
  record.SetField(RigaList::kKeyPart3, k3);
  return record;
}

}  // namespace

void RemoveRecordKeyFields(ContCampo& record) {
  record.RemoveFieldRange(RigaList::kKeyPart1, RigaList::kKeyPart4);
}

// All four parts must match, empty ones included: an empty k2 is compared like any other text
// here, not treated as a wildcard as in RemoveRecords. An empty k1 finds nothing, even if some row
// has no first part.
int32_t RigaList::FindRecordRow(const CStringWBase& k1, const CStringWBase& k2,
                                const CStringWBase& k3, const CStringWBase& k4) const {
  if (k1.IsEmpty()) return -1;
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (HasKeyParts(m_rows[i]->values, k1, k2, k3, k4)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The record is both query and result: its key fields select the row, and on a hit the row's
// values replace it whole. On a miss it is left holding just its keys.
bool RigaList::FindRecord(ContCampo& record) const {
  CStringW keys[4];
  for (int k = 0; k < 4; ++k) record.GetField(kKeyPart1 + k, keys[k]);
  ContCampo reduced;
  for (int k = 0; k < 4; ++k) reduced.SetField(kKeyPart1 + k, keys[k]);
  record.Assign(reduced);
  const int32_t position = FindRecordRow(keys[0], keys[1], keys[2], keys[3]);
  if (position < 0) return false;
  record.Assign(m_rows[static_cast<size_t>(position)]->values);
  return true;
}

// The keys go into output as the query and are taken off again, hit or miss, so the caller sees
// only the record's other fields.
bool RigaList::GetRecord(ContCampo& output, const CStringW& k1, const CStringW& k2,
                         const CStringW& k3) const {
  output.Empty();
  if (k1.IsEmpty()) return false;
  output.Assign(MakeKeyRecord(k1, k2, k3));
  const bool found = FindRecord(output);
  RemoveRecordKeyFields(output);
  return found;
}

bool RigaList::StoreRecord(const ContCampo& record) {
  CStringW keys[4];
  for (int k = 0; k < 4; ++k) record.GetField(kKeyPart1 + k, keys[k]);
  if (keys[0].IsEmpty()) return false;
  const int32_t position = FindRecordRow(keys[0], keys[1], keys[2], keys[3]);
  if (position >= 0) {
    Riga& row = *m_rows[static_cast<size_t>(position)];
    // Equality covers the whole record, not just the keys; storing the same data twice reports a
    // change only the first time.
    if (row.values.Equals(record)) return false;
    // The old values are replaced, not merged: fields absent from the new record are gone. The
    // Riga itself stays, and AssignNewRowId is called for new rows alone.
    row.values.Assign(record);
    return true;
  }
  auto row = std::make_unique<Riga>();
  row->values.Assign(record);
  AssignNewRowId(*row);
  m_rows.push_back(std::move(row));
  return true;
}

// The record is taken by value, so the caller's copy does not gain the keys. A fourth part already
// in it is kept and counts in StoreRecord's lookup.
bool RigaList::StoreRecordFields(ContCampo record, const CStringW& k1, const CStringW& k2,
                                 const CStringW& k3) {
  if (k1.IsEmpty()) return false;
  record.SetField(kKeyPart1, k1);
  record.SetField(kKeyPart2, k2);
  record.SetField(kKeyPart3, k3);
  return StoreRecord(record);
}

bool RigaList::HasRecord(const CStringW& k1, const CStringW& k2, const CStringW& k3,
                         const CStringW& k4) const {
  return FindRecordRow(k1, k2, k3, k4) >= 0;
}

// True means that the record exists, not that its value field holds text.
bool RigaList::GetValue(CStringWBase& output, const CStringW& k1, const CStringW& k2,
                        const CStringW& k3) const {
  output.Empty();
  const int32_t position = FindRecordRow(k1, k2, k3, CStringW());
  if (position < 0) return false;
  m_rows[static_cast<size_t>(position)]->values.GetField(kValueField, output);
  return true;
}

bool RigaList::GetValueText(CStringWBase& output, const CStringW& k1, const CStringW& k2,
                            const CStringW& k3) const {
  return GetValue(output, k1, k2, k3);
}

bool RigaList::GetValueInt(int32_t& output, const CStringW& k1, const CStringW& k2,
                           const CStringW& k3) const {
  CStringW text;
  const bool found = GetValue(text, k1, k2, k3);
  // Written on a miss too, from the empty text, so a default the caller put in output does not
  // survive.
  output = text.ToInt();
  return found;
}

bool RigaList::GetValueBool(bool& output, const CStringW& k1, const CStringW& k2,
                            const CStringW& k3) const {
  CStringW text;
  const bool found = GetValue(text, k1, k2, k3);
  // Any non-empty text reads as true; the content is not parsed.
  output = !text.IsEmpty();
  return found;
}

CStringW RigaList::GetValueText(const CStringW& k1, const CStringW& k2, const CStringW& k3) const {
  CStringW text;
  GetValue(text, k1, k2, k3);
  return text;
}

int32_t RigaList::GetValueInt(const CStringW& k1, const CStringW& k2, const CStringW& k3) const {
  int32_t value = 0;
  GetValueInt(value, k1, k2, k3);
  return value;
}

bool RigaList::GetValueBool(const CStringW& k1, const CStringW& k2, const CStringW& k3) const {
  bool value = false;
  GetValueBool(value, k1, k2, k3);
  return value;
}

// The stored record consists of the keys and the value alone, so setting a value on an existing
// record drops its other fields.
bool RigaList::SetValue(const CStringWBase& value, const CStringW& k1, const CStringW& k2,
                        const CStringW& k3) {
  if (k1.IsEmpty()) return false;
  ContCampo record = MakeKeyRecord(k1, k2, k3);
  record.SetField(kValueField, value);
  return StoreRecord(record);
}

bool RigaList::SetValueInt(int32_t value, const CStringW& k1, const CStringW& k2,
                           const CStringW& k3) {
  CStringW text;
  text.SetInt(value, false);
  return SetValue(text, k1, k2, k3);
}

// Empty trailing parts widen the removal: k1 alone takes every record under it, k1 with k2 those
// under both. The fourth part is not tested. A gap, k3 without k2, is refused. True means the key
// was accepted, even if no row matched.
bool RigaList::RemoveRecords(const CStringW& k1, const CStringW& k2, const CStringW& k3) {
  if (k1.IsEmpty() || (k2.IsEmpty() && !k3.IsEmpty())) return false;
  RemoveRowsIf([&](const Riga& row, int32_t) {
    return row.values.FieldEquals(kKeyPart1, k1) &&
           (k2.IsEmpty() || row.values.FieldEquals(kKeyPart2, k2)) &&
           (k3.IsEmpty() || row.values.FieldEquals(kKeyPart3, k3));
  });
  return true;
}

// Empty parts match everything, as in RemoveRecords, but here k1 may be empty too, which selects
// all source rows. Those without a first key part are still turned away by StoreRecord.
bool RigaList::CopyRecordsMatching(const RigaList& source, const CStringW& k1, const CStringW& k2,
                                   const CStringW& k3) {
  if ((k1.IsEmpty() && !k2.IsEmpty()) || (k2.IsEmpty() && !k3.IsEmpty())) return false;
  if (&source == this) return false;  // every record is already here, unchanged
  bool changed = false;
  for (const auto& row : source.m_rows) {
    const ContCampo& values = row->values;
    if (!k1.IsEmpty() && !values.FieldEquals(kKeyPart1, k1)) continue;
    if (!k2.IsEmpty() && !values.FieldEquals(kKeyPart2, k2)) continue;
    if (!k3.IsEmpty() && !values.FieldEquals(kKeyPart3, k3)) continue;
    if (StoreRecord(values)) changed = true;
  }
  return changed;
}

// Updates only records this list already has; rows found only in other are not added, and rows
// other lacks stay as they are.
bool RigaList::RefreshRecordsFrom(const RigaList& other) {
  if (&other == this) return false;
  bool changed = false;
  CStringW keys[4];
  for (auto& row : m_rows) {
    for (int k = 0; k < 4; ++k) row->values.GetField(kKeyPart1 + k, keys[k]);
    const int32_t position = other.FindRecordRow(keys[0], keys[1], keys[2], keys[3]);
    if (position < 0) continue;
    const ContCampo& theirs = other.m_rows[static_cast<size_t>(position)]->values;
    if (row->values.Equals(theirs)) continue;
    row->values.Assign(theirs);
    changed = true;
  }
  return changed;
}

// Carries over three key parts and the value field, nothing else. Source rows that differ only in
// the fourth part therefore land on the same record, and the last one wins.
bool RigaList::MergeValuesFrom(const RigaList& other) {
  if (&other == this) return false;
  bool changed = false;
  CStringW keys[3];
  CStringW value;
  for (const auto& row : other.m_rows) {
    for (int k = 0; k < 3; ++k) row->values.GetField(kKeyPart1 + k, keys[k]);
    row->values.GetField(kValueField, value);
    if (SetValue(value, keys[0], keys[1], keys[2])) changed = true;
  }
  return changed;
}
