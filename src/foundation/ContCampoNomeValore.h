#pragma once
// ContCampoNomeValore: a small name-to-value map made of two records with the
// same numbering, names first and values second. A name and its value live
// under the same key in the two records. Names compare case-sensitively.
//
// Errors: SetValue answers false for an empty name or when every key is taken;
// nothing throws.

#include "foundation/ContCampo.h"

class ContCampoNomeValore {
 public:
  bool SetValue(const CStringWBase& name, const CStringWBase& value);
  bool GetValue(const CStringWBase& name, CStringWBase& output) const;
  bool TryGetValue(const CStringWBase& name, CStringWBase& output) const;
  void RemoveByName(const CStringWBase& name);

  const ContCampo& Names() const { return m_names; }
  const ContCampo& Values() const { return m_values; }

 private:
  ContCampo m_names;
  ContCampo m_values;
};
