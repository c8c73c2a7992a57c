/*
 * Reads the options of the account card from command parameters and moves them to and from
 * numbered fields. The base class handles its own fields under the same base key, while the period
 * gets a key range of its own. LoadFromRecord and SaveToRecord must use the same keys in the same
 * way.
 */
#include "reportparams/SchedaConto_Parametri.h"

#include "foundation/ContCampoNomeValore.h"
#include "shell/ReadLetterFlag.h"

void SchedaConto_Parametri::ReadCommandParams(const ContCampoNomeValore& params) {
  CStringW value;
  params.TryGetValue(CStringW(u"cmd_p1"), account);
  if (params.TryGetValue(CStringW(u"cmd_op"), value)) {
    ReadLetterFlag(value, u'A', withoutTransactions);
    ReadLetterFlag(value, u'B', onePerPage);
    ReadLetterFlag(value, u'C', repeatHeaders);
  }
  // An empty text is skipped, so that it does not replace the number of lines already set.
  if (params.TryGetValue(CStringW(u"cmd_p2"), value) && value.HasText()) linesBeforeEnd = value.ToInt();
  // The period of the card ("period_begin", "period_end", "period_all").
  period.ReadCommandParams(params);
}

void SchedaConto_Parametri::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  // Flags are stored as 1 or 0, but any value other than 0 reads as true.
  withoutTransactions = record.GetFieldInt(base + kWithoutTransactionsKey) != 0;
  onePerPage = record.GetFieldInt(base + kOnePerPageKey) != 0;
  repeatHeaders = record.GetFieldInt(base + kRepeatHeadersKey) != 0;
  linesBeforeEnd = record.GetFieldInt(base + kLinesBeforeEndKey);
  alphabetic = record.GetFieldInt(base + kAlphabeticKey) != 0;
  account = record.GetField(base + kAccountKey);
  // With a base of 2000 the account is field 3008 and the period starts from base 3100, clear of
  // the card's own keys.
  period.LoadFromRecord(record, base + kPeriodBase);
}

void SchedaConto_Parametri::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  record.SetFieldInt(base + kWithoutTransactionsKey, withoutTransactions ? 1 : 0);
  record.SetFieldInt(base + kOnePerPageKey, onePerPage ? 1 : 0);
  record.SetFieldInt(base + kRepeatHeadersKey, repeatHeaders ? 1 : 0);
  record.SetFieldInt(base + kLinesBeforeEndKey, linesBeforeEnd);
  record.SetFieldInt(base + kAlphabeticKey, alphabetic ? 1 : 0);
  record.SetField(base + kAccountKey, account);
  period.SaveToRecord(record, base + kPeriodBase);
}
