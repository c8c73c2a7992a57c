#pragma once
// Record helpers shared by the source files of CaricaSalvaCartella.

#include <cstdint>

#include "foundation/ContCampo.h"

namespace carica_record {

inline void SetInt(ContCampo& record, int key, int32_t value) { record.SetFieldInt(key, value); }
inline void SetFlag(ContCampo& record, int key, bool value) { record.SetFieldInt(key, value ? 1 : 0); }
inline bool GetFlag(const ContCampo& record, int key) { return record.GetFieldInt(key) != 0; }

}  // namespace carica_record
