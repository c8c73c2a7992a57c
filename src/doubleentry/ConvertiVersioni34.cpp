// The converters of versions 3.00 and 4.00: the old groups are read by
// ReadOldFileGroup; 3.00 files are rebuilt as a new document of the same
// kind, 4.00 files are brought up to date in place with the help of a hidden
// new file of the same kind (the template).

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "accounting/ExchangeRateLookup.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/CaricaVersioniPrecedenti.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindCatalogue.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoVisteList.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/ConvertiVersioniPrecedenti.h"
#include "doubleentry/ConvertiVersioni_p.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

using old_versions::AccountingKind;
using old_versions::IsVatReportFile;
using old_versions::ReportConversion;
using old_versions::ReportStepNotDone;

using old_versions::CostCentreFlags;

namespace {

// Key pair of the window placement record. Both converters copy that record from the old settings
// rows after SaveProperties, because the settings table they fill does not hold it otherwise.
const CStringW kMainWindow(u"MAINWINDOW");
const CStringW kPlacement(u"PLACEMENT");
const CStringW kReportKey(u"CONTBASE");
const CStringW kReportSection(u"REPORT1");

// --- Renumbering ---

// Gives the columns of the table the ids of map (0: the id stays). False,
// with nothing changed, when two columns would end with one id.
template <typename Map>
bool RenumberTable(BDTabDati& table, Map map) {
  // Works in two steps. The first loop computes the final id of each column and touches nothing,
  // so a clash is found while the table is still whole; the loop below then applies the changes
  // that are left.
  std::vector<std::pair<int, int>> changes;
  std::set<int> finals;
  for (const Colonna& column : table.GetColumns().GetColumns()) {
    const int id = column.GetColumnId();
    const int wanted = map(id);
    const int final = wanted != 0 ? wanted : id;
    // A column that keeps its id counts too. With OldTransactionId, a table holding both 1025 and
    // 1100 is refused: 1025 wants 1100, and 1100, for which the map gives 0, stays where it is.
    if (!finals.insert(final).second) return false;
    if (final != id) changes.emplace_back(id, final);
  }
  // Each change waits until its new id is free; with the final ids all
  // different every change gets its turn (the maps only move ids one way).
  while (!changes.empty()) {
    const size_t before = changes.size();
    for (auto it = changes.begin(); it != changes.end();) {
      // With OldSystemId a table may hold columns 10 and 1010. Column 10 wants 1010, which is
      // still taken, so it is passed over; 1010 moves to 4594, and in the next pass 10 finds 1010
      // free.
      if (!table.GetColumns().HasColumn(it->second) && table.ChangeColumnId(it->first, it->second)) {
        it = changes.erase(it);
      } else {
        ++it;
      }
    }
    // A full pass that moved nothing would repeat for ever, for instance when ChangeColumnId
    // refuses a change. The changes made in earlier passes remain, so the caller must give up the
    // document on false.
    if (changes.size() == before) return false;
  }
  return true;
}

// First of the id maps, applied to every table before the maps below, which expect its results.
// Examples: 10 becomes 1010, 50 becomes 1350, 512 becomes 4096. It must run once per document: its
// own result 1010 lies in the range 512 to 1023, and a second run would send it on to 4594.
int OldSystemId(int c) {
  if (c >= 10 && c <= 49) return c + 1000;
  if (c >= 50 && c <= 99) return c + 1300;
  if (c >= 512 && c <= 1023) return c + 3584;
  return 0;
}

// Works on ids that already went through OldSystemId, so an old column 13 arrives here as 1013 and
// ends as 1050, and an old 26 goes through 1026 to 1111. Id 1047 is not mapped and keeps its
// number; UpgradeAccounting removes that column later.
int OldTransactionId(int c) {
  if (c == 1013) return 1050;
  if (c == 1014) return 1051;
  if (c == 1048) return 1052;
  if (c == 1049) return 1053;
  if (c == 1025) return 1100;
  if (c >= 1026 && c <= 1035) return c + 85;
  if (c >= 1036 && c <= 1046) return c + 94;
  return 0;
}

// Also a second step after OldSystemId: an old 50 arrives as 1350 and ends as 1050, an old 70
// arrives as 1370 and ends as 1070. RenumberOldColumns applies it to the accounts of double-entry
// files alone, so the same ids in other kinds stay at 1350 and above.
int OldAccountsId(int c) {
  if (c >= 1350 && c <= 1359) return c - 300;
  if (c >= 1370 && c <= 1372) return c - 300;
  return 0;
}

// Second step for the settings table: an old 10 is 1010 by now and becomes 32010, an old 20 is
// 1020 and becomes 32020.
int OldSettingsId(int c) {
  if (c >= 1010 && c <= 1013) return c + 31000;
  if (c == 1020) return 32020;
  return 0;
}

// Here the ids are the values stored under keys 1 to 255; the keys themselves stay. The ranges
// differ from those of OldSystemId: 10 becomes 1010, 512 becomes 4096, but 1000 becomes 1300. Each
// value is shifted once, from what was read, so a 10 turned into 1010 is not caught again by the
// last range. A second call on the same layout would shift it again.
void RenumberLayout(ContCampo& layout) {
  for (int key = 1; key <= 255; ++key) {
    if (!layout.HasAnyKey(key)) continue;
    const int v = layout.GetFieldInt(key);
    int changed = v;
    if (v >= 10 && v <= 255) changed = v + 1000;
    else if (v >= 512 && v <= 999) changed = v + 3584;
    else if (v >= 1000 && v <= 1030) changed = v + 300;
    if (changed != v) layout.SetFieldInt(key, changed);
  }
}

// The settings table takes the view of a new settings table; its rows stay.
void RebuildSettingsTable(QulCartella& document, BDTabDati& settings) {
  // The rows are copied first because the table leaves the document below. After RemoveUnit the
  // parameter must not be used any more; from there on the work is done on the fresh table.
  RigaList rows(settings.GetRows());
  const bool wasSettings = document.GetSettingsTable() == &settings;
  // The document lets go of its settings pointer before the unit is removed, so that it does not
  // point at a table that is gone and CreateSettingsTable starts from none.
  document.SetSettingsTable(nullptr);
  document.RemoveUnit(&settings);
  document.CreateSettingsTable();
  BDTabDati* fresh = document.GetSettingsTable();
  if (fresh == nullptr) return;
  fresh->GetRows().Assign(rows);
  fresh->SetSaved(true);
  fresh->SetDisplayGroup(900);
  fresh->GetViews().SetCurrentViewId(ColonnaList::kFirstViewId);
  if (!wasSettings) document.SetSettingsTable(fresh);
}

// --- Settings carried over ---

void StoreReportRecords(QulCartella& document, CaricaSalvaCartella& loader) {
  // What the scratch slots hold depends on the kind of file: for double entry, slots 2 to 4 are
  // the three report records stored here, while for an address book TakeLabelSetups reads slots 1
  // to 4 as label setups. Callers must therefore check for double entry first. Both call this
  // after SaveProperties and before LoadProperties.
  BDTabDati* settings = document.GetSettingsTable();
  if (settings == nullptr) return;
  RigaList& store = settings->GetRows();
  store.SetValue(loader.GetScratchFields(2), kReportKey, kReportSection, CStringW(u"Margini"));
  store.SetValue(loader.GetScratchFields(3), kReportKey, kReportSection, CStringW(u"Testi"));
  store.SetValue(loader.GetScratchFields(4), kReportKey, kReportSection, CStringW(u"Variabili"));
}

// Slots go in pairs: setup 0 takes its print settings from slot 1 and its layout from slot 2,
// setup 1 takes them from slots 3 and 4. The layouts in slots 2 and 4 hold column ids, so
// RenumberOldColumns must have run with the same loader before.
void TakeLabelSetups(QulCartella& document, CaricaSalvaCartella& loader) {
  auto* book = dynamic_cast<QulRubrica*>(document.GetAction());
  if (book == nullptr) return;
  for (int setup = 0; setup < 2; ++setup) {
    // A copy, so the two fields forced below do not alter the loader's slot. Whatever the old file
    // had in fields 27 and 28 is replaced by 12 and 8.
    ContCampo print = loader.GetScratchFields(1 + 2 * setup);
    print.SetFieldInt(27, 12);
    print.SetFieldInt(28, 8);
    book->SetPrintSettings(setup, print);
    book->SetLayout(setup, loader.GetScratchFields(2 + 2 * setup));
  }
}

// A file without accounting has nothing to refresh and counts as done; false is kept for an
// accounting file in which the transactions table is not found. The caller then reports the step
// and goes on.
bool RefreshLockColumns(QulCartella& document) {
  ContBase* kind = AccountingKind(document);
  if (kind == nullptr) return true;
  BDTabDati* transactions = document.GetTable(TableIds::kTransactions);
  if (transactions == nullptr) return false;
  ColonnaList columns(transactions->GetColumns());
  // Kept in a local variable because FindColumn returns pointers into this list. Of the list, just
  // 1050 and 1052 are taken over, and an id that the kind does not supply leaves the old column as
  // it was.
  const ColonnaList lock = kind->AddLockColumns();
  for (int id : {1050, 1052}) {
    if (const Colonna* column = lock.FindColumn(id)) columns.UpdateColumn(*column, false);
  }
  transactions->GetViews().ApplyColumnChanges(columns);
  transactions->GetViews().SetViewPresentation(columns, false);
  // The values of all four fields are dropped from the rows, so no lock value of the old file
  // reaches the new one. The 4.00 path does the same row by row in UpgradeAccounting.
  for (int id : {1050, 1052, 1051, 1053}) transactions->GetRows().RemoveFieldAllRows(id);
  return true;
}

// The order matters: the values are set in the objects first, SaveProperties writes them to the
// settings table, the report and window records are added to that table, and LoadProperties at the
// end reads the whole back. The target must already have its settings table, or these added
// records are left out.
void CopyVersion300Settings(QulCartella& target, QulCartella& old, CaricaSalvaCartella& loader) {
  DatiCartella& properties = target.GetProperties();
  const DatiCartella& theirs = old.GetProperties();
  properties.Intestazione1 = theirs.Intestazione1;
  properties.Intestazione2 = theirs.Intestazione2;
  properties.DecimaliImporto = theirs.DecimaliImporto;
  // The user has just typed the password to open the old file: the new file
  // keeps it (SaveProperties stores it hashed).
  properties.PW = theirs.PW;
  ContBase* kind = AccountingKind(target);
  // Slot 0 holds the accounting settings of the old file by field number: the period in 10 and 11
  // and, for double entry, the base currency in 30 and the two exchange difference accounts in 32
  // and 33.
  const ContCampo& kept10 = loader.GetScratchFields(0);
  if (kind != nullptr) {
    DatiBaseConta& data = kind->GetBaseData();
    // The old properties supply one number of decimals, which is used for both currency formats.
    // The 4.00 path can read a separate number for the second.
    data.FormatoImportiDivisa.decimals = theirs.DecimaliImporto;
    data.FormatoImportiDivisa2.decimals = theirs.DecimaliImporto;
    data.DataInizio = kept10.GetField(10);
    data.DataFine = kept10.GetField(11);
    if (kind->AsContDoppia() != nullptr) {
      data.DivisaBase = kept10.GetField(30);
      data.ContoUtiliDiCambio = kept10.GetField(32);
      data.ContoPerditeDiCambio = kept10.GetField(33);
    } else if (kind->AsContCassa() != nullptr) {
      CostCentreFlags(*kind, old);
    }
  }
  TakeLabelSetups(target, loader);
  target.SaveProperties();
  if (kind != nullptr && kind->AsContDoppia() != nullptr) StoreReportRecords(target, loader);
  if (BDTabDati* settings = target.GetSettingsTable()) {
    settings->GetRows().CopyRecordsMatching(loader.GetScratchRows(), kMainWindow, kPlacement, CStringW());
  }
  target.LoadProperties();
}

// Runs on the old document, before its tables are copied to the target. The old row has an amount
// in 1350, two accounts in 1351 and 1352 and a category in 1353; the new one has the category in
// 1350, a signed amount in 1351 and a single account in 1357. Without the accounts, categories and
// transactions tables the rows stay as they are.
void ConvertIncomeExpenseTransactions(QulCartella& document) {
  ContBase* kind = AccountingKind(document);
  if (kind == nullptr || !kind->IsIncomeExpense()) return;
  BDTabDati* transactions = document.GetTable(TableIds::kTransactions);
  if (document.GetTable(TableIds::kAccounts) == nullptr || document.GetTable(TableIds::kCategories) == nullptr ||
      transactions == nullptr) {
    return;
  }
  RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    CStringW a = row->GetField(1350);
    const CStringW b = row->GetField(1351);
    const CStringW c = row->GetField(1352);
    CStringW account = b;
    CStringW category = row->GetField(1353);
    // With both accounts filled, the first stays the account and the second takes the place of the
    // category, even if 1353 had a value.
    if (b.HasText() && c.HasText()) category = c;
    // With the second account alone, the sign tells the side: amount 100.00 with 1351 empty and
    // 1352 = 1000 becomes amount -100.00 on account 1000. With the first account alone, 100.00
    // stays positive.
    if (b.IsEmpty() && c.HasText()) {
      account = c;
      a.MakeNegative();
    }
    // Old and new fields share the numbers 1350 and 1351 with different meanings, so all values
    // are read above and the old fields removed before the new ones are written. An empty new
    // value then leaves no field behind, instead of an old account standing where the amount
    // belongs.
    for (int key = 1350; key <= 1355; ++key) row->RemoveField(key);
    if (a.HasText()) row->SetField(1351, a);
    if (category.HasText()) row->SetField(1350, category);
    if (account.HasText()) row->SetField(1357, account);
  }
}

// Called on the target once the tables are copied, because it needs the base currency set by
// CopyVersion300Settings as well as the copied rates, which InvertExchangeRates has already turned
// round in the old document.
void FillForeignCurrencyRates(QulCartella& document) {
  ContBase* kind = AccountingKind(document);
  if (kind == nullptr || kind->AsContDoppia() == nullptr || !kind->GetBaseData().ConMultiDivisa) return;
  const DatiBaseConta& data = kind->GetBaseData();
  BDTabDati* transactions = document.GetTable(TableIds::kTransactions);
  const BDTabDati* rates = document.GetTable(TableIds::kExchangeRates);
  if (transactions == nullptr || rates == nullptr) return;
  RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    const CStringW currency = row->GetField(1370);
    // Rows without a currency, or in the base currency, need no rate from the table.
    if (currency.IsEmpty() || currency == data.DivisaBase) continue;
    Riga rate;
    // The lookup is given the currency but no date of the transaction, so all rows of one currency
    // get the same rate. A rate found replaces any value in 1373; when none is found the row is
    // left as it is.
    if (GetCurrentExchangeRateRow(data, rates, currency, rate)) row->SetField(1373, rate.GetField(1013));
  }
}

void ConvertVersion300Document(QulCartella& target, QulCartella& old, CaricaSalvaCartella& loader) {
  // Without it the transactions keep their old lock columns; the data is
  // still carried over.
  if (!RefreshLockColumns(old)) ReportStepNotDone(StringIds::kStepLockColumns);
  // All changes to old tables, from here to the cash book step, must come before CopyTablesFrom,
  // since the target receives the tables in the state they have at that moment.
  InvertExchangeRates(old);
  CopyVersion300Settings(target, old, loader);
  ConvertIncomeExpenseTransactions(old);
  ContBase* kind = AccountingKind(target);
  if (kind != nullptr && kind->IsCashBook()) {
    // An old cash book with one table keeps it under 100. It takes the id 101 before the copy, as
    // in the 4.00 path, where 100 then goes to the accounts table. If 101 already exists, nothing
    // is moved, which avoids two tables with one id.
    if (BDTabDati* first = old.GetTable(100); first != nullptr && old.GetTable(101) == nullptr) first->SetId(101);
    MoveVatReportAmounts(old);
  }
  target.InitNewFile();
  const bool addressBook = dynamic_cast<QulRubrica*>(target.GetAction()) != nullptr;
  target.CopyTablesFrom(&old, addressBook);
  if (kind != nullptr) {
    if (ContDoppia* doubleEntry = kind->AsContDoppia()) {
      // Needs rows that are already in the target, and comes before the amount columns are
      // reformatted and the views rebuilt.
      FillForeignCurrencyRates(target);
      doubleEntry->ReformatAmountColumns();
    } else if (ContCassa* cash = kind->AsContCassa()) {
      cash->ReformatAmountColumns();
    }
    kind->RebuildViews(nullptr);
  }
  if (QulAction* action = target.GetAction()) action->RecheckAll();
  target.SaveProperties();
}

// --- 4.00 ---

bool ReadVersion400Settings(QulCartella& document, CaricaSalvaCartella& loader) {
  BDTabDati* settings = document.GetSettingsTable();
  if (settings == nullptr) return false;
  // A copy, because the next line empties the table. Everything below is read from this copy; a
  // record that is neither read here nor copied back at the end does not survive the conversion.
  const RigaList source(settings->GetRows());
  settings->GetRows().RemoveAll();
  const CStringW folder(u"CARTELLA");
  const CStringW base(u"DATIBASECARTELLA");
  const auto text = [&source](const CStringW& k1, const CStringW& k2, const char16_t* k3) {
    return source.GetValueText(k1, k2, CStringW(k3));
  };
  const auto number = [&source](const CStringW& k1, const CStringW& k2, const char16_t* k3) {
    return source.GetValueInt(k1, k2, CStringW(k3));
  };
  DatiCartella& properties = document.GetProperties();
  properties.Intestazione1 = text(folder, base, u"Intestazione1");
  properties.Intestazione2 = text(folder, base, u"Intestazione2");
  properties.PW = text(folder, base, u"PW");
  properties.DecimaliImporto = number(folder, base, u"DecimaliImporto");
  properties.ArrotondaSu05 = number(folder, base, u"ArrotondaSu05");
  properties.StileDefault = number(folder, base, u"StileDefault");
  properties.LangID_current = number(folder, base, u"LangID_current");
  properties.LangID_creazione = number(folder, base, u"LangID_creazione");
  properties.NazioneNr = number(folder, base, u"NazioneNr");

  ContBase* kind = AccountingKind(document);
  if (kind != nullptr) {
    kind->SetAmountRounding(properties.ArrotondaSu05);
    DatiBaseConta& data = kind->GetBaseData();
    data.BloccoRegistrazioni_ActualDate.Empty();
    // The account-card options the 4.00 file kept are taken over, but the
    // section spacing, the repeated headers and the date column the cards are
    // dated by were stored in a form that no longer means the same: they
    // start again from the values of new options.
    source.LoadObject(data.SchedaContoTutte, CStringW(kBaseDataKey), CStringW(kBaseDataCards), CStringW());
    const SchedaConto_Parametri fresh;
    data.SchedaContoTutte.linesBeforeEnd = fresh.linesBeforeEnd;
    data.SchedaContoTutte.repeatHeaders = fresh.repeatHeaders;
    data.SchedaContoTutte.period.sortColumn = fresh.period.sortColumn;
    const CStringW accounting(u"CONTADATIBASE");
    const CStringW period(u"PERIODOCONTA");
    const CStringW currency(u"DIVISA");
    data.DataInizio = text(accounting, period, u"DataInizio");
    data.DataFine = text(accounting, period, u"DataFine");
    // A yes or no setting is read by its presence: any stored text turns it on, and a missing or
    // empty record means off. CambioValidoDivisaBase below follows the same rule.
    data.DataRegistrazioneObbligatoria = text(accounting, period, u"DataRegistrazioneObbligatoria").HasText();
    data.DivisaBase = text(accounting, currency, u"DivisaBase");
    data.Divisa2 = text(accounting, currency, u"Divisa2");
    const int decimals = number(accounting, currency, u"DecimaliImportiDivisa");
    data.FormatoImportiDivisa.decimals = decimals;
    data.FormatoImportiDivisa2.decimals = decimals;
    // The second currency starts with the decimals of the first, and its own number counts only
    // when a text is stored. With 2 and no second record both become 2; with 2 and a stored 0 the
    // second really becomes 0. Reading the number alone would not tell a missing record from a
    // zero.
    const CStringW decimals2 = text(accounting, currency, u"DecimaliImportiDivisa2");
    if (decimals2.HasText()) data.FormatoImportiDivisa2.decimals = number(accounting, currency, u"DecimaliImportiDivisa2");
    data.ContoUtiliDiCambio = text(accounting, currency, u"ContoUtiliDiCambio");
    data.ContoPerditeDiCambio = text(accounting, currency, u"ContoPerditeDiCambio");
    data.Divisa2_Molt = text(accounting, currency, u"Divisa2_Molt");
    data.Divisa2_Cambio = text(accounting, currency, u"Divisa2_Cambio");
    data.CambioValidoDivisaBase = text(accounting, currency, u"CambioValidoDivisaBase").HasText();
    data.NomeFileAnnoPrecedente = text(accounting, CStringW(u"VARIA"), u"NomeFileAnnoPrecedente");
    // Large files are switched to manual recalculation: 201 account rows set the flag, 200 do not.
    // It is never turned off here.
    if (const BDTabDati* accounts = document.GetTable(TableIds::kAccounts);
        accounts != nullptr && accounts->GetRows().GetCount() > 200) {
      data.RicalcoloManuale = true;
    }
    if (kind->AsContCassa() != nullptr) CostCentreFlags(*kind, document);
  }
  TakeLabelSetups(document, loader);
  // Writes the values gathered above into the emptied settings table. ConvertFixedSecondCurrency
  // later reads the currency records from that table and not from the objects, so this save must
  // come before it.
  document.SaveProperties();
  if (kind != nullptr && kind->AsContDoppia() != nullptr) StoreReportRecords(document, loader);
  document.SetCreationVersion(CStringW(u"40000"));
  settings->GetRows().CopyRecordsMatching(source, kMainWindow, kPlacement, CStringW());
  document.LoadProperties();
  return true;
}

// Tables, columns and views are paired by id; one that the template lacks keeps what it has, apart
// from the column attribute 4 set below. Runs before UpgradeAccounting, whose inserted columns
// come from the template and bring their names along.
void TakeTemplateNames(QulCartella& document, QulCartella& model) {
  const bool sameLanguage = document.GetProperties().LangID_creazione == model.GetProperties().LangID_creazione;
  for (const auto& unit : document.GetUnits()) {
    if (!unit->IsTable()) continue;
    auto* table = static_cast<BDTabDati*>(unit.get());
    const BDTabDati* theirs = model.GetTable(table->GetId());
    if (theirs == nullptr) continue;
    if (theirs->GetName().HasText()) {
      table->SetName(theirs->GetName());
      table->SetXmlName(theirs->GetXmlName());
    }
    // A table a new file of the kind saves and shows is saved and shown:
    // a damaged header with the flags off would leave it out of every save
    // (and the saved file would not open without it). A flag is never
    // turned off here, so nothing the old file kept is dropped.
    if (theirs->IsSaved()) table->SetSaved(true);
    if (theirs->IsShown()) table->SetShown(true);
    // A table a new file keeps by its structure only (the account card, the
    // VAT report) is kept so too.
    if (theirs->HasKindFlag()) table->SetKindFlag(true);
    TipoVisteList& views = table->GetViews();
    views.SetColumnAttribute(1, 10, CStringW(u"1"));
    // A copy of the list, because the loop changes attributes of the very columns it walks
    // through.
    const ColonnaList master(views.GetMasterColumns());
    for (const Colonna& column : master.GetColumns()) {
      const Colonna* match = theirs->GetColumns().FindColumn(column.GetColumnId());
      const CStringW name = match != nullptr ? match->GetName() : column.GetName();
      // A column unknown to the template gets its own name as its id, so attribute 4 is written
      // for every column of the table.
      const CStringW id = match != nullptr ? match->GetId() : column.GetName();
      views.SetColumnAttribute(column.GetColumnId(), 4, id);
      // The heading is replaced only when both files were created in the same language; otherwise
      // the user would find column titles in another language. The id above does not depend on it.
      if (sameLanguage) views.SetColumnAttribute(column.GetColumnId(), 3, name);
    }
    for (int i = 0; i < views.GetViewCount(); ++i) {
      ColonnaList* view = views.GetViewAt(i);
      ColonnaList model_view;
      if (!theirs->GetViews().GetView(view->GetViewId(), model_view)) continue;
      if (model_view.GetXmlName().HasText()) {
        view->SetXmlName(model_view.GetXmlName());
        view->SetBuiltIn(model_view.IsBuiltIn());
      }
    }
  }
}

// A copy of the template's column definition, hidden unless shown is set.
bool TemplateColumn(const BDTabDati* table, int id, bool shown, Colonna& output) {
  if (table == nullptr || !table->GetColumns().GetColumn(id, output)) return false;
  if (!shown) output.SetVisible(false);
  return true;
}

// Unlike InsertFromTemplate, this brings an existing column to the template's definition. Both
// accept a null target, so callers can pass the account card and the VAT report without checking
// that the file has them.
void TakeDefinition(BDTabDati* target, const BDTabDati* model, int id, bool shown = false) {
  Colonna column;
  if (target != nullptr && TemplateColumn(model, id, shown, column)) target->GetViews().UpdateColumn(column, true);
}

// Does nothing when the column already exists, so a table that is further ahead than the
// transactions keeps its own column and place. An inserted column comes in hidden; callers show it
// in chosen views afterwards.
void InsertFromTemplate(BDTabDati* target, const BDTabDati* model, int id, int after) {
  Colonna column;
  if (target != nullptr && TemplateColumn(model, id, false, column) && !target->GetColumns().HasColumn(id)) {
    target->GetViews().InsertColumnAfter(column, after);
  }
}

// Turns the kinds with one fixed second currency into the matching kinds with a rates table: in
// group 100, kind 140 becomes 120 and 150 becomes 130. Other files leave at once. The fixed rate
// becomes the first row of the new table.
void ConvertFixedSecondCurrency(QulCartella& document, QulCartella& model) {
  const TipoCartella type = document.GetType();
  if (type.group != 100 || (type.kind != 140 && type.kind != 150)) return;
  const TipoCartella newType(100, type.kind == 140 ? 120 : 130, TipoCartella::kCatalogueVersion);
  ContBase* modelKind = AccountingKind(model);
  BDTabDati* settings = document.GetSettingsTable();
  if (modelKind != nullptr && modelKind->AsContDoppia() != nullptr && settings != nullptr) {
    const BDTabDati* rates = model.GetTable(TableIds::kExchangeRates);
    if (rates != nullptr) {
      // Removed before the copy is added, so that the document does not hold two tables with this
      // id.
      document.RemoveUnitsWithId(TableIds::kExchangeRates);
      auto copy = std::make_unique<BDTabDati>(&document, TableIds::kExchangeRates);
      copy->Assign(*rates);
      // The template's table may be one it does not save; here it holds
      // the file's rates. Its names are those of a new file's table, by
      // which commands and the XML archive find it.
      copy->SetSaved(true);
      copy->SetShown(true);
      copy->SetName(rates->GetName());
      copy->SetXmlName(rates->GetXmlName());
      RigaList& store = settings->GetRows();
      const CStringW accounting(u"CONTADATIBASE");
      const CStringW currency(u"DIVISA");
      const CStringW basic = store.GetValueText(accounting, currency, CStringW(u"DivisaBase"));
      const CStringW second = store.GetValueText(accounting, currency, CStringW(u"Divisa2"));
      const CStringW decimals = store.GetValueText(accounting, currency, CStringW(u"DecimaliImportiDivisa2"));
      const CStringW multiplier = store.GetValueText(accounting, currency, CStringW(u"Divisa2_Molt"));
      const CStringW rate = store.GetValueText(accounting, currency, CStringW(u"Divisa2_Cambio"));
      // These three values now live in the row below, so their records are blanked once read. The
      // two currency names stay in the settings.
      for (const char16_t* key : {u"DecimaliImportiDivisa2", u"Divisa2_Molt", u"Divisa2_Cambio"}) {
        store.SetValue(CStringW(), accounting, currency, CStringW(key));
      }
      // The single fixed rate fills both 1014 and 1015; the second currency goes in 1010, the base
      // currency in 1018 and the multiplier in 1013.
      Riga row;
      row.SetField(1018, basic);
      row.SetField(1010, second);
      row.SetField(1013, multiplier);
      row.SetField(1014, rate);
      row.SetField(1015, rate);
      row.SetField(1020, u"1");
      row.SetField(1022, decimals);
      copy->GetRows().InsertRow(0, row, true);
      copy->RebuildKeyIndexes(true);
      document.AddUnit(std::move(copy));
    }
  }
  // The kind object follows the new kind; its settings are read again when
  // the load finishes.
  document.SetAction(CreateFileKind(document, newType));
}

// Expects document and model to be accounting files, as the caller checks; the kind is used below
// without a null test. False means that one of them has no transactions table: the display groups
// are set by then, but no row or column has been touched.
bool UpgradeAccounting(QulCartella& document, QulCartella& model) {
  static const std::pair<int, int> kOrders[] = {{100, 1}, {101, 2}, {103, 3}, {150, 5},
                                                {110, 6}, {105, 7}, {120, 8}, {111, 9}};
  for (const auto& [id, order] : kOrders) {
    if (BDTabDati* table = document.GetTable(id)) table->SetDisplayGroup(order);
  }
  BDTabDati* t = document.GetTable(TableIds::kTransactions);
  const BDTabDati* mt = model.GetTable(TableIds::kTransactions);
  if (t == nullptr || mt == nullptr) return false;
  BDTabDati* c = document.GetTable(TableIds::kAccountCard);
  BDTabDati* v = document.GetTable(TableIds::kVatReport);
  BDTabDati* accounts = document.GetTable(TableIds::kAccounts);
  const BDTabDati* ma = model.GetTable(TableIds::kAccounts);
  BDTabDati* vatCodes = document.GetTable(TableIds::kVatCodes);
  ContBase* kind = AccountingKind(document);
  const DatiBaseConta& data = kind->GetBaseData();

  RigaList& rows = t->GetRows();
  const bool currencies = kind->AsContDoppia() != nullptr && data.ConMultiDivisa;
  const int decimals = document.GetProperties().DecimaliImporto;
  const int rounding = document.GetProperties().ArrotondaSu05;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    for (int key : {1050, 1052, 1051, 1053, 1023}) row->RemoveField(key);
    CStringW date = row->GetField(1010);
    // A value longer than eight characters is cut to its first eight, so 20011231120000 becomes
    // 20011231; shorter ones are left alone.
    if (date.GetLength() > 8) {
      date.Truncate(8);
      row->SetField(1010, date);
    }
    if (currencies) {
      // Both amounts are rewritten with the decimals and rounding of the file before they are
      // compared, because the comparison further down is between texts: 100 and 100.00 would not
      // match.
      CStringW amount = row->GetField(1352);
      if (amount.HasText()) row->SetFieldDecimal(1352, amount, decimals, rounding, 0);
      CStringW currencyAmount = row->GetField(1371);
      if (currencyAmount.HasText()) {
        row->SetFieldDecimal(1371, currencyAmount, data.FormatoImportiDivisa.decimals, rounding, 0);
      }
      const CStringW a = row->GetField(1371);
      const CStringW b = row->GetField(1352);
      // Equal amounts without a currency mean the transaction was in the base currency, so it is
      // named. With 150.00 against 100.00, or with one amount missing, the currency stays empty.
      if (a.HasText() && b.HasText() && row->GetField(1370).IsEmpty() && a == b) {
        row->SetField(1370, data.DivisaBase);
      }
    }
  }
  if (kind->IsCashBook()) {
    for (BDTabDati* table : {t, v}) {
      if (table == nullptr) continue;
      table->GetViews().RemoveColumn(1360);
      table->GetViews().RemoveColumn(1361);
    }
    t->GetViews().SetColumnAttribute(1351, 12, CStringW());
    t->GetViews().SetColumnAttribute(1352, 12, CStringW());
  }
  // What the file lacks is worked out before any column is inserted, since the steps below change
  // the answer: once 1019 is in the transactions, a new test before the VAT report step would say
  // that nothing is missing there. Cases A to D look at the transactions alone and are then
  // applied to the other tables too, where existing columns are skipped.
  const bool caseA = !t->GetColumns().HasColumn(1015);
  const bool caseB = !t->GetColumns().HasColumn(1019);
  const bool caseC = !t->GetColumns().HasColumn(1052);
  const bool caseD = !t->GetColumns().HasColumn(1025);
  const bool caseE = accounts != nullptr && !accounts->GetColumns().HasColumn(1034);
  const bool caseF = v != nullptr && !v->GetColumns().HasColumn(1013);
  const std::vector<BDTabDati*> tcv = {t, c, v};
  if (caseC) {
    for (BDTabDati* table : tcv) {
      TakeDefinition(table, mt, 1050);
      TakeDefinition(table, mt, 1051);
      InsertFromTemplate(table, mt, 1052, 1050);
      InsertFromTemplate(table, mt, 1053, 1051);
    }
    // The columns from the template arrive hidden, so the three wanted in view 13 are shown there;
    // 1053 is left hidden.
    for (int id : {1050, 1052, 1051}) t->GetViews().SetColumnVisibleInView(13, id, true);
  }
  if (caseA) {
    for (BDTabDati* table : tcv) {
      int after = 1025;
      for (int id : {1015, 1016, 1017, 1018}) {
        InsertFromTemplate(table, mt, id, after);
        // Each column is anchored to the one before, which asks for the order 1015, 1016, 1017,
        // 1018. The anchor moves on even when a column was already there and nothing was inserted.
        after = id;
      }
    }
  }
  if (caseB) {
    for (BDTabDati* table : {t, c}) {
      // 1019 has to go in first, as it is the anchor of 1024. The VAT report gets the same pair
      // further down.
      InsertFromTemplate(table, mt, 1019, 1011);
      InsertFromTemplate(table, mt, 1024, 1019);
    }
  }
  if (v != nullptr) {
    if (c != nullptr) {
      for (BDTabDati* table : {t, v, c}) InsertFromTemplate(table, mt, 1142, 1113);
    }
    if (caseB) {
      InsertFromTemplate(v, mt, 1019, 1011);
      InsertFromTemplate(v, mt, 1024, 1019);
    }
  }
  if (caseD) {
    TakeDefinition(t, mt, 1051);
    TakeDefinition(t, mt, 1053);
    // Column 1047 is given up. In the transactions its values are cleared from the rows and the
    // memorized texts too, so none remain under an id without a column; from the card and the VAT
    // report just the column is removed.
    t->GetViews().RemoveColumn(1047);
    t->GetRows().RemoveFieldAllRows(1047);
    t->GetMemorizedTexts().RemoveFieldAllRows(1047);
    for (BDTabDati* table : tcv) {
      if (table == nullptr) continue;
      if (table != t) table->GetViews().RemoveColumn(1047);
      TakeDefinition(table, mt, 1022, true);
      InsertFromTemplate(table, mt, 1027, 1019);
      InsertFromTemplate(table, mt, 1026, 1012);
      InsertFromTemplate(table, mt, 1025, 1022);
    }
  }
  if (caseF && vatCodes != nullptr) {
    vatCodes->GetViews().SetColumnVisibleInView(1, 1010, true);
    vatCodes->GetViews().SetColumnVisibleInView(1, 1013, true);
  }
  if (accounts != nullptr) {
    if (caseE) {
      TakeDefinition(accounts, ma, 1033);
      InsertFromTemplate(accounts, ma, 1034, 1032);
      accounts->GetViews().SetColumnVisibleInView(15, 1033, true);
      accounts->GetViews().SetColumnVisibleInView(15, 1034, true);
    }
    // Taken with the visibility of the template, while 1033 and 1034 above come in hidden and are
    // shown in view 15 alone.
    for (int id : {1013, 1041, 1040}) TakeDefinition(accounts, ma, id, true);
    if (vatCodes != nullptr) {
      InsertFromTemplate(accounts, ma, 1042, 1012);
      accounts->GetViews().SetColumnVisibleInView(18, 1042, true);
    }
  }
  if (vatCodes != nullptr) {
    if (const BDTabDati* modelCodes = model.GetTable(TableIds::kVatCodes)) vatCodes->SetViews(modelCodes->GetViews());
  }
  // Must stay the last step: it may replace the kind object of the document, and the kind and data
  // taken at the top belong to the old one.
  ConvertFixedSecondCurrency(document, model);
  return true;
}

// The 4.00 document brought up to date after its columns were renumbered.
void UpgradeVersion400Document(QulCartella& document, CaricaSalvaCartella& loader) {
  for (const auto& unit : document.GetUnits()) {
    if (!unit->IsTable()) continue;
    auto* table = static_cast<BDTabDati*>(unit.get());
    table->GetRows().RemoveFieldAllRows(3);
  }
  if (!ReadVersion400Settings(document, loader)) {
    // No settings table: the file opens with the properties of its
    // properties group and a new settings table, and the user is told.
    ReportStepNotDone(StringIds::kStepOldSettings);
    // The failed read left the properties untouched, so saving them now fills the new table with
    // what the document already had.
    if (document.CreateSettingsTable()) document.SaveProperties();
  }
  ContBase* kind = AccountingKind(document);
  if (kind != nullptr && kind->AsContCassa() != nullptr) {
    BDTabDati* first = document.GetTable(100);
    if (first != nullptr && document.GetTable(101) == nullptr) {
      // The only table of an old cash book gives up 100 before the new accounts table is added
      // under that id; in the opposite order two tables would share it. CreateAccountsTable may
      // return nothing, and then the file goes on without accounts.
      first->SetId(101);
      if (std::unique_ptr<BDTabDati> accounts = kind->AsContCassa()->CreateAccountsTable(100)) {
        document.AddUnit(std::move(accounts));
      }
    }
    MoveVatReportAmounts(document);
  }
  // The template: a new file of the same kind, never shown nor registered,
  // gone when this step ends.
  DatiNuovaCartella params;
  document.FillNewFileParams(params);
  std::unique_ptr<QulCartella> model = CreateDocumentForType(params, false);
  // Without a template the conversion is not refused: settings and rows are already converted, the
  // old names and columns stay, and the step is reported.
  if (model == nullptr || !model->InitNewFile()) {
    ReportStepNotDone(StringIds::kStepCurrentColumns);
    return;
  }
  TakeTemplateNames(document, *model);
  if (kind != nullptr && AccountingKind(*model) != nullptr && !UpgradeAccounting(document, *model)) {
    ReportStepNotDone(StringIds::kStepCurrentColumns);
  }
}

bool ReadOldFile(CaricaSalvaCartella& loader, int version) {
  QulCartella* document = loader.GetDocument();
  if (document == nullptr || loader.GetRecordFile() == nullptr) return false;
  document->GetRecordFile().SetPath(loader.GetRecordFile()->GetPath());
  // For 3.00 the password is asked for while the group is being read, and the loader is told that
  // it has been checked. For 4.00 an empty function is passed, since the check comes when the open
  // finishes.
  const std::function<bool()> password = [document, &loader] {
    if (!document->CheckPassword(CStringW())) return false;
    loader.SetPasswordChecked();
    return true;
  };
  return ReadOldFileGroup(loader, version, version == 400 ? std::function<bool()>() : password);
}

}  // namespace

// Every table goes through OldSystemId first, then through the map of its own kind, so an old
// column 13 of the transactions goes 1013, then 1050, and an old 10 of the settings goes 1010,
// then 32010. False can come after some tables are already renumbered, so callers must drop the
// document. Without a loader the label layouts are not touched.
bool RenumberOldColumns(QulCartella& document, CaricaSalvaCartella* loader) {
  if (loader != nullptr && dynamic_cast<QulRubrica*>(document.GetAction()) != nullptr) {
    RenumberLayout(loader->GetScratchFields(2));
    RenumberLayout(loader->GetScratchFields(4));
  }
  std::vector<BDTabDati*> tables;
  for (const auto& unit : document.GetUnits()) {
    if (unit->IsTable()) tables.push_back(static_cast<BDTabDati*>(unit.get()));
  }
  for (BDTabDati* table : tables) {
    if (!RenumberTable(*table, OldSystemId)) return false;
  }
  if (BDTabDati* settings = document.GetTable(QulDataUnit::kSettingsTableId)) {
    if (!RenumberTable(*settings, OldSettingsId)) return false;
    // The table passed in is gone after this call; later code has to ask the document for it
    // again.
    RebuildSettingsTable(document, *settings);
  }
  ContBase* kind = AccountingKind(document);
  if (kind != nullptr) {
    for (int id : {TableIds::kTransactions, TableIds::kAccountCard, TableIds::kVatReport}) {
      BDTabDati* table = document.GetTable(id);
      if (table != nullptr && !RenumberTable(*table, OldTransactionId)) return false;
    }
    BDTabDati* accounts = document.GetTable(TableIds::kAccounts);
    if (kind->AsContDoppia() != nullptr && accounts != nullptr && !RenumberTable(*accounts, OldAccountsId)) {
      return false;
    }
  }
  return true;
}

bool ConvertVersion300(CaricaSalvaCartella& loader) {
  if (!ReadOldFile(loader, 300)) return false;
  QulCartella& old = *loader.GetDocument();
  // Clears the list of steps not done, so the report at the end speaks of this conversion alone.
  old_versions::ForgetStepsNotDone();
  DatiNuovaCartella params{TipoCartella()};
  // The outline of the new file is asked of the user at the screen; an open
  // that asks nobody (another program's) is refused here.
  if (!GetMsgMgr()->IsUnattended() &&
      (!OpenWithoutAsking::MayAsk(CStringW(old_versions::kOutlineQuestion)) ||
       !GetDocumentManagerShell()->EditNewFileOutline(params))) {
    return false;
  }
  // The answers are stored as defaults before the kind is set, and the kind is then taken from the
  // old file, whatever the outline held.
  QulCartella::StoreNewFileDefaults(params);
  params.kind = old.GetType();
  std::unique_ptr<QulCartella> converted = CreateDocumentForType(params);
  if (converted == nullptr) return false;
  // Needed before the conversion: CopyVersion300Settings writes the report records and the window
  // placement straight into this table.
  converted->CreateSettingsTable();
  // Two columns that would share an id: the file cannot be converted.
  if (!RenumberOldColumns(old, &loader)) return false;
  ConvertVersion300Document(*converted, old, loader);
  converted->GetRecordFile().SetPath(old.GetRecordFile().GetPath());
  converted->SetConverted(true);
  converted->SetModified(true);
  // From here on the loader holds the new document, and the reference to the old one must not be
  // used; its path was copied above for that reason.
  loader.ReplaceDocument(std::move(converted));
  // Told once the data is in: the recheck of the new document clears the
  // message list.
  ReportConversion(u"3.00");
  return true;
}

bool ConvertVersion400(CaricaSalvaCartella& loader) {
  if (!ReadOldFile(loader, 400)) return false;
  QulCartella* document = loader.GetDocument();
  old_versions::ForgetStepsNotDone();
  if (!RenumberOldColumns(*document, &loader)) return false;
  UpgradeVersion400Document(*document, loader);
  // A VAT report file is rebuilt as a new document. Besides the settings, it takes over the rows
  // of the transactions and VAT codes alone; all the rest is what InitNewFile gives.
  if (IsVatReportFile(*document)) {
    DatiNuovaCartella params;
    document->FillNewFileParams(params);
    std::unique_ptr<QulCartella> rebuilt = CreateDocumentForType(params);
    if (rebuilt == nullptr) return false;
    rebuilt->CopySettingsFrom(document, false);
    // The rebuilt file keeps the password of the old one (checked when the
    // open finishes, and stored hashed).
    rebuilt->GetProperties().PW = document->GetProperties().PW;
    rebuilt->InitNewFile();
    for (int id : {TableIds::kTransactions, TableIds::kVatCodes}) {
      BDTabDati* mine = rebuilt->GetTable(id);
      const BDTabDati* theirs = document->GetTable(id);
      if (mine != nullptr && theirs != nullptr) {
        mine->GetRows().Assign(theirs->GetRows());
        mine->RebuildKeyIndexes(true);
      }
    }
    rebuilt->GetRecordFile().SetPath(document->GetRecordFile().GetPath());
    rebuilt->SetConverted(true);
    rebuilt->SaveProperties();
    loader.ReplaceDocument(std::move(rebuilt));
    // The pointer is taken again because the loader now holds the rebuilt document, on which
    // FinishLoad and the recheck must work.
    document = loader.GetDocument();
  }
  if (!loader.FinishLoad()) return false;
  // The action is asked for after FinishLoad, not kept from before, since the upgrade may have
  // changed the kind object. The report follows the recheck, which would clear it from the message
  // list.
  if (QulAction* action = document->GetAction()) action->RecheckAll();
  ReportConversion(u"4.00");
  return true;
}

namespace {
VersionConverter g_previous300 = nullptr;
VersionConverter g_previous400 = nullptr;
Version2Reader* g_previousReader = nullptr;
}  // namespace

// Keeps what was installed before, so that UninstallOldVersionConverters can put it back. Calls
// must be paired: a second install in a row would store these converters as the previous ones.
void InstallOldVersionConverters() {
  g_previous300 = SetVersionConverter(300, &ConvertVersion300);
  g_previous400 = SetVersionConverter(400, &ConvertVersion400);
  g_previousReader = Installed<Version2Reader>::Install(&OpenAndConvertVersion2File);
}

void UninstallOldVersionConverters() {
  SetVersionConverter(300, g_previous300);
  SetVersionConverter(400, g_previous400);
  Installed<Version2Reader>::Install(g_previousReader);
}
