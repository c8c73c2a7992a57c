#pragma once
// ParametriDlgCC: the base of every parameter record (the options of a report,
// an export or a dialog). A record is filled with defaults, edited by option
// pages, filled from the named parameters of a command and stored.
//
// Numbered-field form, relative to a base key b chosen by the caller (0 for
// a record stored whole): b+1 lastPage; b+20..b+23 the period record; b+1001
// onward a subclass's own fields; b+1100 the base key of one embedded record.
// Integers and flags are decimal text (0 removes the field, an absent field
// reads 0, a flag is true when not 0); texts are stored as they are (empty
// removes the field).

#include "foundation/ContCampo.h"

class ContCampoNomeValore;

class ParametriDlgCC {
 public:
  static constexpr int kLastPageKey = 1;

  ParametriDlgCC() = default;
  ParametriDlgCC(const ParametriDlgCC& other) = default;
  ParametriDlgCC& operator=(const ParametriDlgCC& other) = default;
  virtual ~ParametriDlgCC() = default;

  // Named parameters of a command; the base reads none.
  virtual void ReadCommandParams(const ContCampoNomeValore& params);
  virtual void LoadFromRecord(const ContCampo& record, int base);
  virtual void SaveToRecord(ContCampo& record, int base) const;

  // The option page shown last; the sheet opens on it again.
  int lastPage = 0;
};
