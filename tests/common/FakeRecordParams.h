#pragma once
// Stands in for a parameter record object in the tests of the keyed record
// stores: it writes a number and a text from the base id on and reads them
// back, remembering the base it was read from.

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"

namespace testcommon {

struct FakeParams {
  int lastPage = 0;
  CStringW name;
  int loadedBase = -1;
  void SaveToRecord(ContCampo& record, int base) const {
    record.SetFieldInt(base + 1, lastPage);
    record.SetField(base + 1001, name);
  }
  void LoadFromRecord(const ContCampo& record, int base) {
    loadedBase = base;
    lastPage = record.GetFieldInt(base + 1);
    name = record.GetField(base + 1001);
  }
};

}  // namespace testcommon
