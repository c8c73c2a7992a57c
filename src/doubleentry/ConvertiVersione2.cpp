// Files of the program's version 2: read into a temporary document of the
// mapped kind, then copied table by table, with the column ids translated,
// into a new document of the current format.

#include <memory>

#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/ExchangeRateLookup.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindCatalogue.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoFileParsecVer2.h"
#include "document/TipoVisteList.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ConvertiVersioniPrecedenti.h"
#include "doubleentry/ConvertiVersioni_p.h"
#include "foundation/Progress.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

using old_versions::AccountingKind;
using old_versions::ColumnTranslation;
using old_versions::CopyTableTranslated;
using old_versions::CostCentreFlags;

namespace {

// Columns of the current tables that the conversion writes.
constexpr int kTrAmountCurrency = 1370;
constexpr int kTrExchangeRate = 1373;
constexpr int kTrVatCode = 1111;
constexpr int kTrVatRate = 1112;
constexpr int kVcCode = 1011;
constexpr int kVcIsDue = 1015;
constexpr int kVcRate = 1016;
constexpr int kVcAccount = 1017;
constexpr int kVcAmountType = 1018;
constexpr int kRateMultiplier = 1013;

// Gives the current kind for an old group and kind; 105/100, for instance, becomes 100/130. A pair
// not listed keeps its own numbers. The result is used for both the temporary and the new
// document, so the two have the same kind of tables and only the column ids need translating.
TipoCartella MapVersion2Kind(int group, int kind) {
  TipoCartella mapped(group, kind, 0);
  if (group == 100 && kind == 100) mapped.Set(100, 110, TipoCartella::kCatalogueVersion);
  else if (group == 105 && kind == 100) mapped.Set(100, 130, TipoCartella::kCatalogueVersion);
  else if (group == 110 && kind == 100) mapped.Set(110, 110, TipoCartella::kCatalogueVersion);
  else if ((group == 100 || group == 105) && kind == 120) mapped.Set(100, 500, TipoCartella::kCatalogueVersion);
  else if (group == 400) mapped.Set(400, 100, TipoCartella::kCatalogueVersion);
  else if (group == 200 && kind == 200) mapped.Set(410, 100, TipoCartella::kCatalogueVersion);
  return mapped;
}

// Copies old table fromId of the temporary document into table toId.
bool CopyOldTable(QulCartella& target, QulCartella& old, int fromId, int toId, const ColumnTranslation& rows,
                  const ColumnTranslation& memorized) {
  // False means that one of the two tables does not exist and nothing was copied. A true result
  // therefore also assures the caller that the target table is there.
  const BDTabDati* from = old.GetTable(fromId);
  BDTabDati* to = target.GetTable(toId);
  if (from == nullptr || to == nullptr) return false;
  CopyTableTranslated(target, *from, *to, rows, memorized);
  return true;
}

// For tables whose memorized rows need no translation of their own: the same one serves both.
bool CopyOldTable(QulCartella& target, QulCartella& old, int fromId, int toId, const ColumnTranslation& rows) {
  return CopyOldTable(target, old, fromId, toId, rows, rows);
}

// The VAT code of each transaction from its old rate, and a VatCodes row
// for every code that has none.
void VatCodesFromOldRates(QulCartella& target, const ContCampo& oldSettings) {
  // Builds each code from the code given and the old rate. Rate 8 with code B gives B8, and
  // without a code A8; rate -8 with code B gives B-8, and without a code V8. A transaction without
  // a rate is left as it is, so in a file where the rate column was not copied nothing changes.
  BDTabDati* transactions = target.GetTable(TableIds::kTransactions);
  BDTabDati* codes = target.GetTable(TableIds::kVatCodes);
  if (transactions == nullptr) return;
  RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    CStringW rate = row->GetField(kTrVatRate);
    if (rate.IsEmpty()) continue;
    const CStringW given = row->GetField(kTrVatCode);
    // The first character can be read because an empty rate was skipped above. The sign selects
    // the code, the account and the due mark, while the VatCodes row stores the rate without it.
    const bool negative = rate.GetAt(0) == u'-';
    CStringW code;
    CStringW unsignedRate = rate;
    if (negative) unsignedRate.TrimLeadingChar(u'-');
    if (!negative) {
      code = given.HasText() ? given : CStringW(u"A");
      code.Append(rate);
    } else if (given.HasText()) {
      code = given;
      code.Append(rate);
    } else {
      code = CStringW(u"V");
      code.Append(unsignedRate);
    }
    row->SetField(kTrVatCode, code);
    // The transaction already has its new code here; without a VatCodes table only the list of
    // codes is left out.
    if (codes == nullptr) continue;
    int32_t found = 0;
    // The first transaction that yields a code creates its row, and later ones find it, so each
    // code is added once.
    if (codes->GetRows().FindRowByField(kVcCode, code, found)) continue;
    Riga vat;
    vat.SetField(kVcCode, code);
    vat.SetField(kVcRate, unsignedRate);
    // The old settings hold one account for each sign: field 11 for negative rates, field 10 for
    // the others.
    vat.SetField(kVcAccount, oldSettings.GetField(negative ? 11 : 10));
    if (negative) vat.SetField(kVcIsDue, u"X");
    if (oldSettings.GetFieldInt(12) <= 0) vat.SetField(kVcAmountType, u"1");
    codes->GetRows().AppendRow(vat, true);
  }
  // The rows were appended straight to the row list, so the key indexes are rebuilt once at the
  // end, when all codes are in.
  if (codes != nullptr) codes->RebuildKeyIndexes(true);
}

// The order matters: settings first, then the tables, then the codes and rates worked out from the
// copied rows, and last the formatting, the views and the recheck, which must see the finished
// data.
void ConvertDoubleEntry(QulCartella& target, QulCartella& old, const ContCampo& settings, ContDoppia& kind) {
  DatiBaseConta& data = kind.GetBaseData();
  const bool currencies = data.ConMultiDivisa;
  const bool vat = data.ConIva;
  if (currencies) {
    // Set before the tables are handled, because the loop over the transactions further down tells
    // foreign amounts from base ones by DivisaBase.
    data.DivisaBase = settings.GetField(20);
    data.ContoUtiliDiCambio = settings.GetField(21);
    data.ContoPerditeDiCambio = settings.GetField(22);
  }
  // Each pair is an old column id and the current id it is copied to.
  ColumnTranslation accounts{{1, 1011}, {2, 1012}, {3, 1013}, {4, 1015}, {5, 1016},
                             {11, 1035}, {13, 1037}, {18, 1010}, {19, 1014}};
  // Old column 7 is copied only in a file without currencies; in a multi-currency file columns 40
  // and 41 are copied instead.
  if (currencies) {
    accounts.Add(40, 1050);
    accounts.Add(41, 1051);
  } else {
    accounts.Add(7, 1024);
  }
  CopyOldTable(target, old, 100, TableIds::kAccounts, accounts);
  ColumnTranslation transactions{{1, 1010}, {2, 1011}, {3, 1012}, {4, 1350},  {5, 1351},  {6, 1352},
                                 {7, 1020}, {8, 1021}, {25, 1015}, {26, 1016}, {27, 1017}};
  if (vat) {
    transactions.Add(13, 1111);
    transactions.Add(9, 1112);
  }
  if (currencies) {
    transactions.Add(40, 1370);
    transactions.Add(41, 1371);
    transactions.Add(42, 1372);
  }
  // Copied from transactions only now, after the VAT and currency columns were added, so memorized
  // rows get those too. Column 9 is then taken out, so that memorized rows do not bring in the old
  // VAT rate.
  ColumnTranslation memorized = transactions;
  memorized.Remove(9);
  memorized.Remove(10);
  CopyOldTable(target, old, 101, TableIds::kTransactions, transactions, memorized);
  if (currencies) {
    ColumnTranslation rates{{1, 1010}, {2, 1011}, {3, 1012}, {4, 1013}, {5, 1014}, {6, 1015}, {7, 1016}, {8, 1017}};
    CopyOldTable(target, old, 110, TableIds::kExchangeRates, rates);
  }
  VatCodesFromOldRates(target, settings);
  if (currencies) kind.RebuildViews(nullptr);
  // Has to come before the loop below, which looks up rows of ExchangeRates and must find them in
  // their converted form.
  InvertExchangeRates(target);
  if (currencies) {
    BDTabDati* table = target.GetTable(TableIds::kTransactions);
    const BDTabDati* rates = target.GetTable(TableIds::kExchangeRates);
    RigaList& rows = table->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      Riga* row = rows.GetAt(i);
      const CStringW currency = row->GetField(kTrAmountCurrency);
      // A row without a currency, or in the base currency, needs no exchange rate and is left
      // alone.
      if (currency.IsEmpty() || currency == data.DivisaBase) continue;
      Riga rate;
      if (GetCurrentExchangeRateRow(data, rates, currency, rate)) {
        row->SetField(kTrExchangeRate, rate.GetField(kRateMultiplier));
      }
    }
  }
  kind.ReformatAmountColumns();
  kind.RebuildViews(nullptr);
  kind.RecheckAll();
}

// Accounts and Categories share one translation. The transactions need a second pass, because old
// column 6 can name either an account or the other side of a transfer; it is parked in field 1022
// until the row is sorted out.
void ConvertIncomeExpense(QulCartella& target, QulCartella& old, ContBase& kind) {
  const ColumnTranslation codes{{1, 1010}, {2, 1011}, {3, 1014}, {4, 1012}, {5, 1024}, {9, 1035}};
  CopyOldTable(target, old, 100, TableIds::kAccounts, codes);
  CopyOldTable(target, old, 101, TableIds::kCategories, codes);
  const ColumnTranslation transactions{{1, 1010}, {2, 1011}, {3, 1012}, {4, 1351}, {5, 1357},
                                       {6, 1022}, {7, 1350}, {8, 1020}, {20, 1111}};
  CopyOldTable(target, old, 102, TableIds::kTransactions, transactions);
  if (BDTabDati* table = target.GetTable(TableIds::kTransactions)) {
    RigaList& rows = table->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      Riga* row = rows.GetAt(i);
      const CStringW other = row->GetField(1022);
      if (other.HasText()) {
        // With field 1357 filled, the parked value goes into 1350 and replaces what was copied
        // there. With 1357 empty, the parked value takes its place and the amount turns negative:
        // 100 in field 1351 becomes -100.
        if (row->GetField(1357).HasText()) {
          row->SetField(1350, other);
        } else {
          row->SetField(1357, other);
          CStringW income = row->GetField(1351);
          income.MakeNegative();
          row->SetField(1351, income);
        }
      }
      // Removed from every row, filled or not, since 1022 served only as a parking place during
      // the conversion.
      row->RemoveField(1022);
    }
  }
  CostCentreFlags(kind, target);
  kind.RecheckAll();
}

void ConvertVatReport(QulCartella& target, QulCartella& old, ContBase& kind) {
  const ColumnTranslation codes{{2, 1011}, {3, 1012}, {5, 1016}};
  // The table can be used without a further null test, because CopyOldTable returns true only when
  // it exists.
  if (CopyOldTable(target, old, 101, TableIds::kVatCodes, codes)) {
    RigaList& rows = target.GetTable(TableIds::kVatCodes)->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      Riga* row = rows.GetAt(i);
      CStringW rate = row->GetField(kVcRate);
      // A rate of -8 becomes 8 with the due mark set; an empty or unsigned rate needs no change.
      // The empty test comes first so that there is a character to read.
      if (rate.IsEmpty() || rate.GetAt(0) != u'-') continue;
      rate.TrimLeadingChar(u'-');
      row->SetField(kVcRate, rate);
      row->SetField(kVcIsDue, u"1");
    }
  }
  const ColumnTranslation transactions{{1, 1010}, {2, 1011}, {3, 1012}, {7, 1351}, {14, 1111}, {20, 1116}};
  CopyOldTable(target, old, 100, TableIds::kTransactions, transactions);
  CostCentreFlags(kind, target);
  kind.RecheckAll();
}

// No row needs repair here: both tables are translated column by column. The cost-centre flags are
// set before the recheck, so that it works with them in place.
void ConvertCashBook(QulCartella& target, QulCartella& old, ContBase& kind) {
  const ColumnTranslation categories{{1, 1010}, {2, 1011}, {3, 1014}, {4, 1012},
                                     {6, 1026}, {7, 1027}, {8, 1025}, {9, 1035}};
  CopyOldTable(target, old, 100, TableIds::kCategories, categories);
  const ColumnTranslation transactions{{1, 1010}, {2, 1011}, {3, 1012}, {4, 1350}, {5, 1351},
                                       {6, 1352}, {7, 1353}, {8, 1020}, {16, 1111}};
  CopyOldTable(target, old, 101, TableIds::kTransactions, transactions);
  CostCentreFlags(kind, target);
  kind.RecheckAll();
}

// Columns are created in the target before any row is copied, since the copy can only place values
// under ids already entered in moved.
void ConvertAddressBook(QulCartella& target, QulCartella& old) {
  const BDTabDati* from = old.GetTable(100);
  BDTabDati* to = target.GetTable(100);
  if (from == nullptr || to == nullptr) return;
  // Every old system column becomes a user column of its own, shown.
  ColumnTranslation moved{};
  // Starts with every id mapped to itself, so user columns keep their ids; the loop below then
  // redirects the system columns one by one.
  for (int id = 0; id < ColumnTranslation::kSize; ++id) moved.Add(id, id);
  for (const Colonna& column : from->GetColumns().GetColumns()) {
    const int oldId = column.GetColumnId();
    // User columns are passed over, as the identity mapping already covers them.
    if (oldId <= 0 || oldId >= Colonna::kFirstUserColumnId) continue;
    const int newId = to->GetColumns().NextFreeUserColumnId();
    // Zero means that no user column id is left; the remaining old columns then keep the identity
    // mapping.
    if (newId == 0) break;
    Colonna copy(column);
    copy.SetColumnId(newId);
    copy.SetSystem(false);
    copy.SetSystemProtected(false);
    copy.SetVisible(true);
    // The column is inserted before the next pass asks for a free id, so that the id just given
    // counts as taken.
    to->GetViews().InsertColumnAfter(copy, 0);
    moved.Add(oldId, newId);
  }
  CopyTableTranslated(target, *from, *to, moved, moved);
}

}  // namespace

// Works with two documents: old receives the file as it was, converted is the result handed to the
// caller. Null comes back when the file cannot be opened or read, when the user declines the
// outline, or when a document cannot be created or set up. The temporary document is released on
// every way out.
std::unique_ptr<QulCartella> OpenAndConvertVersion2File(const CStringW& path) {
  TipoFileParsecVer2 file(path);
  if (!file.OpenForReading()) return nullptr;
  LettoreVersione2 reader(file);
  DatiFileVersione2 data;
  if (!reader.ReadKind(data)) return nullptr;
  const TipoCartella kind = MapVersion2Kind(data.oldGroup, data.oldKind);
  std::unique_ptr<QulCartella> old = CreateDocumentForType(DatiNuovaCartella(kind), false);
  if (old == nullptr) return nullptr;
  old->GetRecordFile().SetPath(path);

  // The length is capped before the cast, because a file longer than INT32_MAX bytes would not fit
  // in an int.
  BeginProgress(static_cast<int>(std::min<int64_t>(file.GetLength(), INT32_MAX)), StringIds::kConvertingFile);
  // The password is put into the temporary document's properties first, because CheckPassword is
  // called on that document.
  const bool read = reader.ReadContents(*old, data, [&old](const CStringW& password) {
    old->GetProperties().PW = password;
    return old->CheckPassword(CStringW());
  });
  // Ending the progress and closing the file come before the result is tested, so a failed read
  // leaves neither open.
  EndProgress();
  file.Close();
  if (!read) return nullptr;

  DatiNuovaCartella params(kind);
  // The outline of the new file is asked of the user at the screen; an open
  // that asks nobody (another program's) is refused here.
  if (!GetMsgMgr()->IsUnattended() &&
      (!OpenWithoutAsking::MayAsk(CStringW(old_versions::kOutlineQuestion)) ||
       !GetDocumentManagerShell()->EditNewFileOutline(params))) {
    return nullptr;
  }
  // The user's choices are stored as defaults before the old file's decimals go into params, so
  // those decimals do not become the default for other new files.
  QulCartella::StoreNewFileDefaults(params);
  // Set again after the dialog, since the conversion below depends on the mapped kind whatever was
  // chosen there.
  params.kind = kind;
  params.decimals = data.decimals;
  std::unique_ptr<QulCartella> converted = CreateDocumentForType(params);
  if (converted == nullptr) return nullptr;
  DatiCartella& properties = converted->GetProperties();
  properties.Intestazione1 = data.intestazione1;
  properties.Intestazione2 = data.intestazione2;
  // The user has just typed the password to open the file: the converted
  // file keeps it, in the hashed form.
  properties.PW = data.password;
  if (!converted->InitNewFile()) return nullptr;
  converted->GetRecordFile().SetPath(path);
  if (data.firstTableId != 0 && converted->GetTable(data.firstTableId) == nullptr) {
    data.firstTableId = 0;
  }

  ContBase* accounting = AccountingKind(*converted);
  // Turned off before the tables are copied and rechecked, so that a minus inside an old account
  // code is not read as a segment separator.
  if (accounting != nullptr) accounting->GetBaseData().usaSegnoMenoComeSeparatoreSegmenti = false;
  const FileKindEntry* entry = FindFileKind(kind.group, kind.kind);
  const FileKindClass kindClass = entry != nullptr ? entry->kindClass : FileKindClass::kNone;
  // The first matching branch does the conversion. A kind that matches none copies no table but is
  // still returned as a converted document.
  if (ContDoppia* doubleEntry = accounting != nullptr ? accounting->AsContDoppia() : nullptr) {
    ConvertDoubleEntry(*converted, *old, data.oldSettings, *doubleEntry);
  } else if (accounting != nullptr && accounting->IsIncomeExpense()) {
    ConvertIncomeExpense(*converted, *old, *accounting);
  } else if (accounting != nullptr && old_versions::IsVatReportFile(*converted)) {
    ConvertVatReport(*converted, *old, *accounting);
  } else if (accounting != nullptr && accounting->IsCashBook()) {
    ConvertCashBook(*converted, *old, *accounting);
  } else if (kindClass == FileKindClass::kContProsp1) {
    const ColumnTranslation report{{31, 1010}, {2, 1012}, {33, 1014}, {35, 1018}, {36, 1019}};
    CopyOldTable(*converted, *old, 100, 100, report);
  } else if (kindClass == FileKindClass::kQulRubrica) {
    ConvertAddressBook(*converted, *old);
  }
  // Comes after the conversion, which has changed accounting settings such as the base currency
  // and the exchange accounts.
  converted->SaveProperties();
  converted->SetConverted(true);
  // Marked as modified although the user has edited nothing: the converted content so far exists
  // only in memory.
  converted->SetModified(true);
  // Told once the data is in: the recheck above clears the message list.
  old_versions::ReportConversion(u"2.02");
  return converted;
}
