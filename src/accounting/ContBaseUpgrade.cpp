// Upgrading the tables and settings of an accounting file written by an
// older program version, right after it was loaded. Each step depends on
// the version that last saved the file ("saved") or the newest version that
// ever saved it ("newest"); the steps run in a fixed order.
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "shell/AppGlobals.h"
#include "foundation/Riga.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/VersioneProgramma.h"
#include "shell/StringIds.h"

namespace {

constexpr int kFiscalNumberWidth = 250;
constexpr int kFormatAttribute = 17;

// Which column definitions older files lack.
struct MissingColumns {
  // Set from the Accounts table alone, and only when the file also has VAT codes; Categories is
  // not examined, yet receives the column too if it lacks it.
  bool grVat = false;        // 1017 of Accounts and Categories
  bool docType = false;      // 1030 and 1031 of the transaction tables
  bool vatColumns = false;   // 1126 and 1110 of the transaction tables
  bool Any() const { return grVat || docType || vatColumns; }
};

// A null table answers false, the same as a table without the column. Code that takes false to
// mean "must be added" has to test the table for null first, as FindMissingColumns does.
bool HasColumn(const BDTabDati* table, int columnId) {
  return table != nullptr && table->GetColumns().HasColumn(columnId);
}

// Decides by the columns present, not by version. One table stands for its group: Accounts for
// Categories, Transactions for the VAT report and the account card. CopyColumn later tests each
// target on its own, so a group whose tables differ is still handled.
MissingColumns FindMissingColumns(const ContBase& kind) {
  MissingColumns missing;
  if (kind.GetAccounts() != nullptr && kind.GetVatCodes() != nullptr &&
      !HasColumn(kind.GetAccounts(), acc::account::kGrVat)) {
    missing.grVat = true;
  }
  BDTabDati* transactions = kind.GetTransactions();
  if (transactions != nullptr && !HasColumn(transactions, acc::trans::kDocType)) {
    missing.docType = true;
  }
  // Either column missing is enough to set the flag; the one already there is skipped when
  // copying. A file with no VAT report, or with BloccoRegistrazioni_ActualDate filled in, is left
  // without these columns.
  if (transactions != nullptr && kind.GetVatReport() != nullptr &&
      kind.GetBaseData().BloccoRegistrazioni_ActualDate.IsEmpty() &&
      (!HasColumn(transactions, acc::trans::kVatNonDeductible) ||
       !HasColumn(transactions, acc::trans::kVatExtraInfo))) {
    missing.vatColumns = true;
  }
  return missing;
}

// Copies one column definition from each table of the helper file into the
// table with the same id of this file, after the column given.
void CopyColumn(QulCartella& from, int columnId, int afterColumnId,
                std::initializer_list<BDTabDati*> targets) {
  for (BDTabDati* target : targets) {
    // Skipping a column that exists makes a repeated call harmless and keeps a definition the file
    // already has.
    if (target == nullptr || HasColumn(target, columnId)) continue;
    const BDTabDati* source = from.GetTable(target->GetId());
    const Colonna* column = source != nullptr ? source->GetColumns().FindColumn(columnId) : nullptr;
    // When the helper lacks the table or the column, the target stays unchanged and nothing is
    // reported.
    if (column != nullptr) target->GetViews().InsertColumnAfter(*column, afterColumnId);
  }
}

// A hidden new file of the same kind gives the missing definitions. Answers
// the new file when it is an accounting file (the caller closes it), else
// null (closed here).
QulCartella* AddMissingColumns(ContBase& kind, const MissingColumns& missing) {
  ListaCartelle* manager = GetListaCartelle();
  QulCartella* file = kind.GetFile();
  if (manager == nullptr || file == nullptr) return nullptr;
  DatiNuovaCartella params;
  // The new file takes its parameters from this one, so that its tables and column definitions
  // match this kind of file.
  file->FillNewFileParams(params);
  QulCartella* helper = manager->CreateNewDocument(params, false);
  if (helper == nullptr) return nullptr;
  if (dynamic_cast<ContBase*>(helper->GetAction()) == nullptr) {
    manager->CloseDocument(helper, false);
    return nullptr;
  }
  BDTabDati* transactions = kind.GetTransactions();
  BDTabDati* vatReport = kind.GetVatReport();
  BDTabDati* card = kind.GetAccountCard();
  if (missing.vatColumns) {
    CopyColumn(*helper, acc::trans::kVatNonDeductible, acc::trans::kVatPercentNonDeductible,
               {transactions, vatReport, card});
  }
  if (missing.docType) {
    // The order of these two calls matters: kDocPayed is placed after kDocType, so kDocType has to
    // be in the table first.
    CopyColumn(*helper, acc::trans::kDocType, acc::trans::kDocProtocol,
               {transactions, vatReport, card});
    CopyColumn(*helper, acc::trans::kDocPayed, acc::trans::kDocType,
               {transactions, vatReport, card});
  }
  if (missing.grVat) {
    CopyColumn(*helper, acc::account::kGrVat, acc::account::kVatCode,
               {kind.GetAccounts(), kind.GetCategories()});
  }
  if (missing.vatColumns) {
    CopyColumn(*helper, acc::trans::kVatExtraInfo, acc::trans::kVatCode,
               {transactions, vatReport, card});
  }
  // Still open on return, because UpgradeSettings may copy settings from it before closing it.
  return helper;
}

// Needs no helper file: the definition is built here from the string resource in the file's
// language and added through a one-column list. A table that has the column is left alone.
void AddFiscalNumberColumn(ContBase& kind) {
  BDTabDati* accounts = kind.GetAccounts();
  if (accounts == nullptr || HasColumn(accounts, acc::account::kFiscalNumber)) return;
  Colonna column(kind.GetLanguage(), StringIds::kColumnFiscalNumber, acc::account::kFiscalNumber,
                 TipoDato(TipoDato::kText), kFiscalNumberWidth);
  column.SetSystem(true);
  ColonnaList piece;
  piece.AddColumn(column);
  accounts->GetViews().AppendColumnsFrom(piece);
}

// Older files kept a positive taxable amount on reversed VAT codes.
void NegateReversedTaxable(ContBase& kind) {
  BDTabDati* transactions = kind.GetTransactions();
  if (transactions == nullptr) return;
  RigaList& rows = transactions->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    // Locked rows keep their old amount, even on a reversed code.
    if (row == nullptr || row->protection == Riga::kLocked) continue;
    if (!row->GetField(acc::trans::kVatCode).StartsWith(CStringW(u"-"))) continue;
    CStringW taxable = row->GetField(acc::trans::kVatTaxable);
    // Only positive amounts change, so the step can run again without flipping them back: with a
    // code starting with "-", 100.00 becomes -100.00, and a second run stops here.
    if (taxable.ToDecimal().Sign() <= 0) continue;
    taxable.ToggleSign();
    row->SetField(acc::trans::kVatTaxable, taxable);
  }
}

// The presence of the column is the only condition, so this can be called for a file of whatever
// version. The values in the rows are removed along with the definition.
void RemoveOldTotalsColumn(ContBase& kind) {
  BDTabDati* totals = kind.GetTotals();
  if (!HasColumn(totals, acc::totals::kOldColumn)) return;
  totals->GetRows().RemoveFieldAllRows(acc::totals::kOldColumn);
  totals->GetViews().RemoveColumn(acc::totals::kOldColumn);
}

// Looks for "-" at any position in the code, the first included, and stops at the first match.
// Accounts and Categories share the column id, so it serves both.
bool AnyCodeWithMinus(const BDTabDati* table) {
  if (table == nullptr) return false;
  const RigaList& rows = table->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga* row = rows.GetAt(i);
    if (row != nullptr && row->GetField(acc::account::kAccount).ContainsChar(u'-')) return true;
  }
  return false;
}

// Settings records of 6.0.0 under the names that later versions use.
void RenameReportSettings(QulCartella& file) {
  BDTabDati* settings = file.GetSettingsTable();
  if (settings == nullptr) return;
  static const std::pair<const char16_t*, const char16_t*> kSections[] = {
      {u"BilReport1", u"ReportEnhancedSemplice"},
      {u"REPORT_CE", u"ReportEnhancedGruppi"},
      {u"RESOCONTO1", u"AccountingReport"},
  };
  RigaList& rows = settings->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    if (row == nullptr) continue;
    // The two key parts are renamed independently: a section name is changed even where the first
    // part was not "REPORTAPP".
    if (row->GetField(RigaList::kKeyPart1) == CStringW(u"REPORTAPP")) {
      row->SetField(RigaList::kKeyPart1, u"PREFERITI");
    }
    // Read once before the loop, so each comparison is with the name as loaded and a row gets at
    // most one new section name.
    const CStringW section = row->GetField(RigaList::kKeyPart2);
    for (const auto& [oldName, newName] : kSections) {
      if (section == CStringW(oldName)) row->SetField(RigaList::kKeyPart2, newName);
    }
  }
}

// Repairs the credit column only when its name equals that of the debit column. If the names
// differ, or either column is absent, nothing is touched.
void RestorePeriodCreditName(ContBase& kind) {
  BDTabDati* accounts = kind.GetAccounts();
  if (accounts == nullptr) return;
  const ColonnaList& master = accounts->GetColumns();
  const Colonna* debit = master.FindColumn(acc::account::kPeriodDebit);
  const Colonna* credit = master.FindColumn(acc::account::kPeriodCredit);
  if (debit == nullptr || credit == nullptr || !(debit->GetName() == credit->GetName())) return;
  const TestoRisorsa entry(StringIds::kColumnPeriodCredit, kind.GetLanguage());
  auto rename = [&entry](ColonnaList& view) {
    Colonna* column = view.FindColumn(acc::account::kPeriodCredit);
    if (column == nullptr) return;
    column->SetNameAsIs(entry.identifierName);
    column->SetIdAsIs(entry.englishIdentifierName);
    column->SetHeader1(entry.text);
    column->SetDescription(entry.extra);
  };
  TipoVisteList& views = accounts->GetViews();
  // The master list and the views each hold a column object of their own, so the name is restored
  // in every one of them; a view without the column is passed over.
  rename(views.GetMasterColumns());
  for (int i = 0; i < views.GetViewCount(); ++i) rename(*views.GetViewAt(i));
}

void TrimSections(ContBase& kind) {
  BDTabDati* accounts = kind.GetAccounts();
  if (accounts == nullptr) return;
  RigaList& rows = accounts->GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Riga* row = rows.GetAt(i);
    if (row == nullptr) continue;
    CStringW section = row->GetField(acc::syscol::kSection);
    // The row is written only when TrimCharBoth reports a change: " 1 " is stored as "1", while
    // "1" leaves the row alone.
    if (section.TrimCharBoth(u' ')) row->SetField(acc::syscol::kSection, section);
  }
}

}  // namespace

// Steps tied to "saved" run again when an older program has saved the file since; steps tied to
// "newest" do not. With newest 6.0.0 and saved 5.0.3, savedBefore(6, 0, 0) is true and
// newestBefore(6, 0, 0) is false.
void ContBase::UpgradeSettings() {
  QulAction::UpgradeSettings();
  QulCartella* file = GetFile();
  if (file == nullptr) return;
  const VersioneProgramma saved(file->GetLastSavedVersion());
  const VersioneProgramma newest(file->GetHighestSavedVersion());
  // The comparison is strict: a file saved by exactly the version named does not get the step.
  auto savedBefore = [&saved](int a, int b, int c) { return VersioneProgramma(a, b, c).Greater(saved); };
  auto newestBefore = [&newest](int a, int b, int c) {
    return VersioneProgramma(a, b, c).Greater(newest);
  };

  const MissingColumns missing = FindMissingColumns(*this);
  if (newestBefore(5, 0, 4)) AddFiscalNumberColumn(*this);
  // A helper file is created only if a column is missing, which spares other files the cost. It
  // may be null even then, so later use tests it.
  QulCartella* helper = missing.Any() ? AddMissingColumns(*this, missing) : nullptr;
  if (savedBefore(5, 0, 5)) NegateReversedTaxable(*this);
  if (newestBefore(5, 0, 6)) {
    // These settings are derived from the columns present; a missing table gives false.
    m_baseData.ConIndirizziInTabConti = HasColumn(m_accounts, acc::account::kSalutation);
    m_baseData.ConDivisa2 = HasColumn(m_accounts, acc::account::kCurrencyBalance);
    m_baseData.ConCentriDiCosto = HasColumn(m_transactions, acc::trans::kCc1);
  }
  // Settings are copied only for files saved before 5.0.5, but the helper is closed in either
  // case, as nothing else closes it.
  if (helper != nullptr) {
    if (savedBefore(5, 0, 5)) CopySettingsFrom(helper, false);
    if (ListaCartelle* manager = GetListaCartelle()) manager->CloseDocument(helper, false);
  }
  RemoveOldTotalsColumn(*this);
  if (savedBefore(6, 0, 0)) {
    if (BDTabDati* settings = file->GetSettingsTable()) {
      settings->GetRows().RemoveRecords(CStringW(u"IMPORTACONTA"), CStringW(), CStringW());
    }
    if (IsDoubleEntry() && m_accounts != nullptr) {
      m_accounts->GetViews().SetColumnVisibleInView(acc::view::kBase, acc::syscol::kSection, true);
    }
    ResetPeriodColumns();
  }
  // One code such as "10-20" in either table is enough to clear the setting. It is never switched
  // on here, so a file without such codes keeps the value it was loaded with.
  if (newestBefore(6, 0, 0) && (AnyCodeWithMinus(m_accounts) || AnyCodeWithMinus(m_categories))) {
    m_baseData.usaSegnoMenoComeSeparatoreSegmenti = false;
  }
  // An exact match, unlike the other steps: files whose newest version is below or above 6.0.0
  // keep their record names.
  if (newest.Equal(VersioneProgramma(6, 0, 0))) RenameReportSettings(*file);
  if (newestBefore(6, 0, 4) && m_transactions != nullptr) {
    m_transactions->GetViews().SetColumnAttribute(acc::trans::kDocLink, kFormatAttribute,
                                                  CStringW(u":link:symbol:"));
  }
  if (newestBefore(6, 0, 6)) RestorePeriodCreditName(*this);
  if (savedBefore(6, 0, 6)) TrimSections(*this);
  // Has no version test, so it runs for every file that reaches this point.
  TakeNegativeMultipliers(m_exchangeRates);
}
