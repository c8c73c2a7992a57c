/*
 * Moves the last shown option page between the record and its numbered field, offset by the
 * caller's base key.
 */
#include "reportparams/ParametriDlgCC.h"

#include "foundation/ContCampoNomeValore.h"

void ParametriDlgCC::ReadCommandParams(const ContCampoNomeValore& params) { (void)params; }

void ParametriDlgCC::LoadFromRecord(const ContCampo& record, int base) {
  lastPage = record.GetFieldInt(base + kLastPageKey);
}

void ParametriDlgCC::SaveToRecord(ContCampo& record, int base) const {
  record.SetFieldInt(base + kLastPageKey, lastPage);
}
