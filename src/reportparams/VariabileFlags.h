#pragma once
// VariabileFlags: an option text and keyed access to its entries.
//
// The text is a sequence of entries, each ended by ";": a key alone
// ("NOBASE;"), a key, "=" and a value ("DES=Total assets;"), or a key followed
// directly by digits ("G3;"). A list value separates its items with ","
// ("CV=Balance,Budget;").
//
// Keys are matched in upper case: the key given to an operation is
// upper-cased and an entry matches when it starts with that key and then
// ends (bare), goes on with "=" (a value: the rest after that one "=", so a
// value may itself begin with "="),
// or, for integer access only, with a digit. Entry texts are compared as they
// stand, so "nobase;" does not match NOBASE. Reads take the first matching
// entry; removal removes all of them. Entries the program writes carry the
// key as the caller passed it.
//
// Changing a value keeps the entry's place: the setters remove the key and
// insert the new entry where the (last) removed one stood, or at the end.
//
// Errors: a value containing ";" (or a list item containing "," or ";")
// cannot be stored without becoming other entries: SetValue and ListAdd
// refuse it, leave the text as it was, report message 3590 and answer false.

#include "foundation/CStringW.h"

class ListaCStringW;

class VariabileFlags {
 public:
  VariabileFlags() = default;
  explicit VariabileFlags(const CStringWBase& text) : m_text(text) {}
  VariabileFlags(const VariabileFlags& other) = default;
  VariabileFlags& operator=(const VariabileFlags& other) {
    m_text = other.m_text;
    m_modified = other.m_modified;
    return *this;
  }
  virtual ~VariabileFlags() = default;

  // Every matching entry goes, with its ";" (a missing final ";" is added
  // first). Answers the position of the last removal, or the text's length
  // when nothing matched; 0 for an empty text.
  virtual int Remove(const CStringWBase& key);
  virtual void Clear();
  // A bare entry of the key exists (an entry with a value does not count).
  virtual bool Has(const CStringWBase& key) const;
  // The first bare or valued entry: its value (empty when bare).
  virtual bool GetValue(const CStringWBase& key, CStringWBase& value) const;
  virtual CStringW GetValueText(const CStringWBase& key) const;
  // The first bare, valued or digit entry as a decimal number (0 when bare).
  virtual bool GetIntValue(const CStringWBase& key, int& value) const;
  // Appends each non-empty item of the key's comma list; whether the key was
  // found.
  virtual bool GetList(const CStringWBase& key, ListaCStringW& items) const;
  // Items compare without case.
  virtual bool ListAdd(const CStringWBase& key, const CStringWBase& item);
  virtual bool ListContains(const CStringWBase& key, const CStringWBase& item) const;
  virtual void ListRemove(const CStringWBase& key, const CStringWBase& item);
  virtual void SetText(const CStringWBase& text, bool modified);
  virtual void SetFlag(const CStringWBase& key, bool on);
  // 0 only removes the key; withoutEquals writes "G3;" instead of "G=3;".
  virtual void SetIntValue(const CStringWBase& key, int value, bool withoutEquals);
  // An empty value only removes the key.
  virtual bool SetValue(const CStringWBase& key, const CStringWBase& value);

  const CStringW& GetText() const { return m_text; }
  // Answers the modified mark and clears it when asked.
  bool TestModified(bool clear);
  void SetModified(bool modified) { m_modified = modified; }

 private:
  CStringW m_text;
  bool m_modified = false;
};
