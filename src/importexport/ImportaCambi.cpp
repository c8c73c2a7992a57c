#include "importexport/ImportaCambi.h"

#include <functional>
#include <set>
#include <string_view>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "document/BDTabDati.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/Decimal.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "importexport/ImportCommand.h"
#include "importexport/ImportDialogs.h"
#include "importexport/ImportSourceFile.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

namespace rate = acc::rate;

// The multiplier as the rate lookup reads it: empty or zero is 1.
Decimal RateImportMultiplier(std::u16string_view text) {
  CStringW value;
  value.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  Decimal multiplier = value.ToDecimal();
  if (multiplier.IsZero()) multiplier = Decimal::FromInt(1);
  return multiplier;
}

void RateImportCopyField(const Riga& from, Riga& to, int column) {
  const std::u16string_view value = from.values.GetFieldView(column);
  CStringW text;
  text.AssignChars(value.data(), static_cast<uint32_t>(value.size()));
  to.SetField(column, text);
}

}  // namespace

ImportaCambi::ImportaCambi(ContBase& kind, const CStringW& fileName, bool clipboard)
    : ImportaBase(kind, fileName, clipboard) {
  if (QulCartella* file = kind.GetFile()) m_params.LoadFromDocument(*file, fileName);
  m_params.fileName = fileName;
}

bool ImportaCambi::FromFile() {
  if (m_kind.GetExchangeRates() == nullptr) return false;
  ImportSourceFile source(m_kind.GetFile());
  if (source.Open(m_fileName) == nullptr) return false;
  const BDTabDati* rates = nullptr;
  if (ContBase* other = source.GetKind(); other != nullptr && other->IsDoubleEntry()) {
    rates = other->GetExchangeRates();
  } else if (auto* history = dynamic_cast<StoricoCambi*>(source.GetFile()->GetAction())) {
    rates = history->GetRatesTable();
  }
  if (rates == nullptr) {
    GetMsgMgr()->AddMsgIdItem(nullptr, source.GetName(), StringIds::kMsgNoExchangeRatesInFile);
    return false;
  }
  // The rows of the other book's rate table come exactly as it stores them:
  // its columns are the program's own, and a stored multiplier carries the
  // rate's direction in its sign ("-1"), which a typed value may not have.
  m_rows.RemoveAll();
  m_rows.AppendRows(rates->GetRows(), true);
  source.Close();
  // A rate of zero or below (stored before the rule, or written by another
  // program) converts no amount the right way round: its row is refused by
  // its line in the other file and the rate as written.
  BDTabDati* table = m_kind.GetExchangeRates();
  int32_t refused = 0;
  int32_t line = 0;
  m_rows.RemoveRowsIf([&](Riga& row, int32_t) {
    ++line;
    int column = 0;
    const unsigned refusal = RefuseExchangeRateRow(row, &column);
    if (refusal == 0) return false;
    GetMsgMgr()->AddMsgTextAtLine(table, row.GetField(column), GetResString(refusal), line, column, refusal);
    ++refused;
    return true;
  });
  ReportRowsRefused(table, refused);
  return Merge() && refused == 0;
}

bool ImportaCambi::FromText() {
  if (m_kind.GetExchangeRates() == nullptr) return false;
  if (!ReadTextRowsFor(m_kind.GetExchangeRates())) return false;
  // The rows read whole come in; rows refused make the answer false.
  return Merge() && m_readRefused == 0;
}

void ImportaCambi::ListDates(ListaContCampo& choices) const {
  bool undated = false;
  std::set<std::u16string_view, std::greater<>> dates;
  for (const auto& row : m_rows) {
    if (row->values.GetFieldView(rate::kCurrency).empty()) continue;
    const std::u16string_view date = row->values.GetFieldView(rate::kDate);
    if (date.empty()) {
      undated = true;
    } else {
      dates.insert(date);
    }
  }
  if (undated) {
    ContCampo entry;
    entry.SetField(3, GetResString(StringIds::kMostRecentExchangeRates));
    choices.Append(std::move(entry));
  }
  for (std::u16string_view date : dates) {
    CStringW key;
    key.AssignChars(date.data(), static_cast<uint32_t>(date.size()));
    CStringW shown = key;
    shown.FormatDateLocale();
    ContCampo entry;
    entry.SetField(1, key);
    entry.SetField(3, shown);
    choices.Append(std::move(entry));
  }
}

bool ImportaCambi::AskOptions() {
  if (!GetQulActionHost()->HasActiveDataWindow()) return false;
  Dlg_ImportaCambi_Parametri working(m_params);
  ListaContCampo dates;
  ListDates(dates);
  if (!GetImportDialogs().ShowRateOptions(m_kind, working, dates)) return false;
  m_params = working;
  if (QulCartella* file = m_kind.GetFile()) m_params.SaveToDocument(*file, m_fileName);
  return true;
}

bool ImportaCambi::Merge() {
  BDTabDati* table = m_kind.GetExchangeRates();
  if (table == nullptr || !AskOptions()) return false;
  const RigaList previous(table->GetRows());
  RigaList added;
  if (m_params.addRows) {
    RatesToAdd(added);
    // Each row added passes the check of its cells typed in the window
    // (ContBase::KeepsPostingsOfNewRow): an opening rate for a currency
    // whose accounts have openings in it, while the table lacked its rate,
    // would convert them. A row refused is named with the window's
    // message, and then nothing is imported.
    int32_t refused = 0;
    for (int32_t i = 0; i < added.GetCount(); ++i) {
      if (!m_kind.KeepsPostingsOfNewRow(table->GetId(), table->GetRowCount() + i, *added.GetAt(i))) ++refused;
    }
    if (refused > 0) {
      ReportRowsRefused(table, refused);
      return false;
    }
  }
  bool changed = false;
  if (m_params.substitute && ReplaceRates()) changed = true;
  if (!added.IsEmpty()) {
    table->GetRows().AppendRows(added, true);
    changed = true;
  }
  if (!changed) return false;
  table->SetModified(true);
  if (QulCartella* file = m_kind.GetFile()) file->SetModified(true);
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  PushTableRowsUndo(table, previous, static_cast<int>(StringIds::kUndoUpdateExchangeRates), false);
  return true;
}

bool ImportaCambi::ReplaceRates() {
  BDTabDati* table = m_kind.GetExchangeRates();
  RigaList& rows = table->GetRows();
  const CStringW& baseCurrency = m_kind.GetBaseData().DivisaBase;
  ProgressPass progress(rows.GetCount(), 0);
  bool changed = false;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    progress.Step();
    Riga* row = rows.GetAt(i);
    if (row == nullptr || row->values.GetFieldView(rate::kDate).size() != 0) continue;
    const CStringW currency = row->GetField(rate::kCurrency);
    if (currency.IsEmpty()) continue;
    CStringW reference = row->GetField(rate::kCurrencyReference);
    if (reference.IsEmpty()) reference = baseCurrency;
    Riga imported;
    // A rate row of the source without a rate leaves the book's rate as it
    // is, with a word: an empty rate would take the currency's rate away.
    if (FindExchangeRateRow(m_rows, m_params.date, reference, currency, imported) &&
        imported.values.GetFieldView(rate::kRate).empty()) {
      GetMsgMgr()->AddMsgId(table, currency, StringIds::kMsgRateNotPositive, i, rate::kRate);
      continue;
    }
    if (FindExchangeRateRow(m_rows, m_params.date, reference, currency, imported) &&
        RateImportMultiplier(imported.values.GetFieldView(rate::kMultiplier)) ==
            RateImportMultiplier(row->values.GetFieldView(rate::kMultiplier))) {
      // The rates written pass the check of a rate typed in the window
      // (ContBase::CanChangeCell): a row it refuses keeps its rates, named
      // by the check's message.
      bool keeps = true;
      for (int column : {rate::kRate, rate::kRateMin, rate::kRateMax}) {
        const CStringW value = imported.GetField(column);
        if (row->GetFieldView(column) != value.View() && !m_kind.CanChangeCell(table->GetId(), i, column, value)) {
          keeps = false;
        }
      }
      if (!keeps) continue;
      for (int column : {rate::kRate, rate::kRateMin, rate::kRateMax}) RateImportCopyField(imported, *row, column);
      changed = true;
    } else {
      GetMsgMgr()->AddMsgId(table, currency, StringIds::kMsgCurrencyNotInHistory, i, 0);
    }
  }
  return changed;
}

void ImportaCambi::RatesToAdd(RigaList& added) const {
  added.RemoveAll();
  const RigaList& rows = m_kind.GetExchangeRates()->GetRows();
  // A rate of the table without a reference currency is a rate against the
  // file's base currency: looked up as such, else its currency would be
  // added a second time.
  const CStringW& baseCurrency = m_kind.GetBaseData().DivisaBase;
  RigaList existing(rows);
  for (int32_t i = 0; i < existing.GetCount(); ++i) {
    Riga* row = existing.GetAt(i);
    if (row->values.GetFieldView(rate::kCurrencyReference).empty() && baseCurrency.HasText()) {
      row->SetField(rate::kCurrencyReference, baseCurrency);
    }
  }
  for (const auto& importedRow : m_rows) {
    const Riga& imported = *importedRow;
    const CStringW reference = imported.GetField(rate::kCurrencyReference);
    const CStringW currency = imported.GetField(rate::kCurrency);
    if (reference.IsEmpty() || currency.IsEmpty()) continue;
    if (imported.values.GetFieldView(rate::kDate) != m_params.date.View()) continue;
    Riga found;
    if (FindExchangeRateRow(existing, CStringW(), reference, currency, found)) continue;
    Riga row(imported);
    row.values.RemoveField(rate::kDate);
    added.AppendRow(row, true);
    existing.AppendRow(row, true);
  }
}

// --- The importers of the import command ---

bool ImportRatesFromFile(ContBase& kind, const ImporterCall& call) {
  ImportaCambi importer(kind, call.fileName, false);
  return importer.FromFile();
}

bool ImportRatesFromText(ContBase& kind, const ImporterCall& call) {
  ImportaCambi importer(kind, call.fileName, call.clipboard);
  if (call.passUtf8) importer.SetUtf8(call.utf8);
  return importer.FromText();
}
