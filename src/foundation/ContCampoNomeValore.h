#pragma once
// ContCampoNomeValore: a small name-to-value map made of two records with the
// same numbering, names first and values second. A name and its value live
// under the same key in the two records. Names compare case-sensitively.
//
// Errors: SetValue answers false for an empty name or when every key is taken;
// nothing throws.

#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"

class ContCampoNomeValore {
 public:
  bool SetValue(const CStringWBase& name, const CStringWBase& value);
  bool GetValue(const CStringWBase& name, CStringWBase& output) const;
  bool TryGetValue(const CStringWBase& name, CStringWBase& output) const;
  void RemoveByName(const CStringWBase& name);

  const ContCampo& Names() const { return m_names; }
  const ContCampo& Values() const { return m_values; }

  // While one lives (on this thread), every name asked for by GetValue and
  // TryGetValue of any map is added to the list: what a piece of code reads
  // of the values it is given (the command language's tests use it).
  class LookupRecorder {
   public:
    explicit LookupRecorder(std::vector<CStringW>& names);
    ~LookupRecorder();
    LookupRecorder(const LookupRecorder&) = delete;
    LookupRecorder& operator=(const LookupRecorder&) = delete;

   private:
    std::vector<CStringW>* m_previous;
  };

 private:
  ContCampo m_names;
  ContCampo m_values;
};
