#pragma once
// SchedaConto_Parametri: the options of the account card. Numbered-field form
// only (no XML), relative to the base key b: b+1 lastPage, b+1001
// withoutTransactions, b+1002 onePerPage, b+1003 repeatHeaders, b+1004
// linesBeforeEnd, b+1005 alphabetic, b+1008 account, and the period with the
// base key b+1100 (its dates at b+1120 and b+1121).
//
// Command parameters: "cmd_p1" the account; "cmd_op" letters A
// withoutTransactions, B onePerPage, C repeatHeaders; "cmd_p2", when not
// empty, linesBeforeEnd.

#include "foundation/CStringW.h"
#include "reportparams/DatiSelezionaPeriodo.h"
#include "reportparams/ListaContiSelezione.h"
#include "reportparams/ParametriDlgCC.h"

class SchedaConto_Parametri : public ParametriDlgCC {
 public:
  static constexpr int kWithoutTransactionsKey = 1001;
  static constexpr int kOnePerPageKey = 1002;
  static constexpr int kRepeatHeadersKey = 1003;
  static constexpr int kLinesBeforeEndKey = 1004;
  static constexpr int kAlphabeticKey = 1005;
  static constexpr int kAccountKey = 1008;
  static constexpr int kPeriodBase = 1100;

  SchedaConto_Parametri() = default;
  SchedaConto_Parametri(const SchedaConto_Parametri& other) = default;
  SchedaConto_Parametri& operator=(const SchedaConto_Parametri& other) = default;

  void ReadCommandParams(const ContCampoNomeValore& params) override;
  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;

  // Accounts and categories offered on the selection page, with their marks.
  ListaContiSelezione accounts;
  // The account whose card is printed; a first "." "," or ";" asks for the
  // card of a cost centre 1, 2 or 3.
  CStringW account;
  bool withoutTransactions = false;
  bool onePerPage = true;
  bool repeatHeaders = true;
  // Lines that must remain before the end of a page (the page offers 0..20).
  int linesBeforeEnd = 3;
  // Copied with the record, neither stored nor read from commands.
  bool reserved = false;
  bool alphabetic = false;
  DatiSelezionaPeriodo period;
  // Set by the building of a card when it has rows in the period; neither
  // stored nor copied into a record.
  bool rowsInPeriod = false;
};
