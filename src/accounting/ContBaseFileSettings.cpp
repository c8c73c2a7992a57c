// ContBase: the settings of an accounting file as a whole: taking them from
// another file, adapting a new year's file, clearing the periods of the
// report favourites, treating a new file copy, and comparing the balances
// of two files.

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/FileCopyOptions.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/StoriaUndo.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ListaCStringW.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "foundation/ResString.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace account = acc::account;

// The two keys under which report favourites are stored in a document. CopySettingsFrom copies the
// lists of both; UpdateReportFavourites clears periods in the VAT list.
const CStringW kAccountingReportKey(u"AccountingReport");
const CStringW kVatSummaryKey(ContBase::kVatReportFavourites);

// The same day and month a year later. 29 February becomes 28 February, or
// 29 when the next year is a leap year, so the period is never lost.
CStringW NextYearDate(const CStringW& date) {
  // A date that was never set stays empty, so a file without a period does not gain one in the new
  // year.
  if (date.IsEmpty()) return CStringW();
  const int year = GetYearOfDate(date) + 1;
  const int month = GetMonthOfDate(date);
  // The day is cut to the length of the target month: 29 February 2024 gives min(29, 28) = 28,
  // while 31 December 2024 keeps its 31.
  const int day = std::min(GetDayOfDate(date), DaysInMonth(year, month));
  return MakeDateText(year, month, day);
}

// An empty date gives an empty text rather than a year zero. UpdateFavouritesForNewYear relies on
// this when it tests both year texts before replacing anything.
CStringW YearText(const CStringW& date) {
  CStringW text;
  if (date.HasText()) text.SetInt(GetYearOfDate(date), true);
  return text;
}

// The first occurrence of the old year replaced in every field of the
// report variables, kept as one line of TAB-separated fields.
CStringW ReplaceYearInFields(const CStringW& fields, const CStringW& oldYear, const CStringW& newYear) {
  // The line is split on TAB into numbered fields, each field is treated separately, and the line
  // is joined again. With "2024" and "2025", a field "Budget 2024" becomes "Budget 2025".
  // Replacing on the unsplit line would change one field at most.
  ContCampo record;
  record.FromCsvLine(fields, u'\t', true);
  const int highest = record.GetHighestKey();
  // Fields are numbered from 1, and the highest key is itself a field, hence the inclusive bound.
  for (int i = 1; i <= highest; ++i) {
    CStringW value = record.GetField(i);
    if (value.ReplaceFirst(oldYear, newYear)) record.SetField(i, value);
  }
  CStringW text;
  record.ToCsvLine(text, u'\t', true, 0);
  return text;
}

// Whether some row of the table has a value in one of the columns.
bool AnyRowHas(const BDTabDati* table, std::initializer_list<int> columns) {
  // A missing table counts as one without values, so callers may pass the member pointer
  // unchecked.
  if (table == nullptr) return false;
  for (const auto& row : table->GetRows()) {
    for (int column : columns) {
      if (row->GetField(column).HasText()) return true;
    }
  }
  return false;
}

// The whole recheck is due when a setting changed that the stored cost-centre
// or VAT amounts of the transactions depend on.
void FlagRecheckAfterChange(DatiBaseConta& data, const DatiBaseConta& before, const BDTabDati* transactions) {
  // Compares the settings after the edit with a copy taken before it, so this has to run once the
  // new values are already in data.
  const bool costCentres = data.CC1_RegIva_usaImporto != before.CC1_RegIva_usaImporto ||
                           data.CC2_RegIva_usaImporto != before.CC2_RegIva_usaImporto ||
                           data.CC3_RegIva_usaImporto != before.CC3_RegIva_usaImporto ||
                           data.segnoCCisSegnoImporto != before.segnoCCisSegnoImporto;
  const bool vat = !(data.RoundingIva == before.RoundingIva) || !(data.ContoIva == before.ContoIva);
  // A changed setting alone is not enough: some transaction must also have a value in the columns
  // concerned. In a book that uses no cost centres, a changed cost-centre option therefore asks
  // for no recheck.
  if ((costCentres && AnyRowHas(transactions, {1020, 1021, 1022})) || (vat && AnyRowHas(transactions, {1112}))) {
    // The flag is raised here but not lowered, so a recheck that was already due stays due when
    // nothing relevant changed.
    data.DeveRicalcolareTutto = true;
  }
}

// A code is a cost centre when it begins with a full stop, comma or semicolon, for example ".P1".
// The test for an empty code must come first, because the next step reads the first character.
bool IsCostCentre(const CStringW& code) {
  if (code.IsEmpty()) return false;
  const char16_t first = code.View()[0];
  return first == u'.' || first == u',' || first == u';';
}

// Balances are compared as texts, so both sides must pass through the same format first. With two
// decimals, "100.5" and "100.50" become the same text and do not count as a difference.
CStringW Normalised(const CStringW& text, const DecimalFormat& format) {
  CStringW value;
  value.SetDecimal(Decimal::FromText(text), format);
  return value;
}

}  // namespace

// Runs the general copying of the base class first, then takes over the accounting settings field
// by field. Fields that are not listed, such as TipoConta or ConMultiDivisa, keep the value of
// this file, because they describe how this file is built. A setting added to DatiBaseConta is not
// copied until it gets its own line here.
void ContBase::CopySettingsFrom(QulCartella* other, bool flag) {
  QulAction::CopySettingsFrom(other, flag);
  auto* theirKind = other != nullptr ? dynamic_cast<ContBase*>(other->GetAction()) : nullptr;
  // Without an accounting file on the other side, or when the source is this very object, the work
  // ends after the base class step.
  if (theirKind == nullptr || theirKind == this) return;
  // With the flag set, this file keeps its own report variables, margins and texts; the base data
  // below is copied either way.
  if (!flag) {
    m_reportVariables = theirKind->m_reportVariables;
    m_reportMargins = theirKind->m_reportMargins;
    m_reportTexts = theirKind->m_reportTexts;
  }
  DatiBaseConta& mine = m_baseData;
  const DatiBaseConta& theirs = theirKind->m_baseData;
  // A merge keeps the settings that say how this book's rows book: its
  // basic currency, VAT account and rounding, second currency and exchange
  // accounts. Taken from the other file they would change what rows
  // already written post (a basic currency emptied posts nothing).
  const bool merging = other == m_mergeSource;
  // The merge mark serves one copy. It is cleared after the comparison above, so a later copy from
  // the same file takes all the settings again.
  m_mergeSource = nullptr;
  // A full copy, taken before the first assignment: mine refers to m_baseData itself, so the old
  // values could not be read back afterwards.
  const DatiBaseConta kept = mine;
  mine.RicalcoloManuale = theirs.RicalcoloManuale;
  mine.DataInizio = theirs.DataInizio;
  mine.DataFine = theirs.DataFine;
  mine.ContoIva = theirs.ContoIva;
  mine.RoundingIva = theirs.RoundingIva;
  mine.CC1_RegIva_usaImporto = theirs.CC1_RegIva_usaImporto;
  mine.CC2_RegIva_usaImporto = theirs.CC2_RegIva_usaImporto;
  mine.CC3_RegIva_usaImporto = theirs.CC3_RegIva_usaImporto;
  mine.DataRegistrazioneObbligatoria = theirs.DataRegistrazioneObbligatoria;
  mine.usaSegnoMenoComeSeparatoreSegmenti = theirs.usaSegnoMenoComeSeparatoreSegmenti;
  // A double-entry file keeps its own sign rule for cost centres, whatever the other file uses.
  if (!IsDoubleEntry()) mine.segnoCCisSegnoImporto = theirs.segnoCCisSegnoImporto;
  // The link to the previous year's file is taken over only between files of the same TipoConta.
  if (mine.TipoConta == theirs.TipoConta) {
    mine.NomeFileAnnoPrecedente = theirs.NomeFileAnnoPrecedente;
    mine.RiprendiDesMovAnnoPrec = theirs.RiprendiDesMovAnnoPrec;
  }
  mine.DivisaBase = theirs.DivisaBase;
  // The second currency and its rate need multi-currency in both files. If just one has it, this
  // file's values stay as they are, and the exchange gain and loss accounts also require double
  // entry.
  if (mine.ConMultiDivisa && theirs.ConMultiDivisa) {
    mine.Divisa2 = theirs.Divisa2;
    mine.Divisa2_Molt = theirs.Divisa2_Molt;
    mine.Divisa2_Cambio = theirs.Divisa2_Cambio;
    mine.CambioValidoDivisaBase = theirs.CambioValidoDivisaBase;
    if (IsDoubleEntry()) {
      mine.ContoUtiliDiCambio = theirs.ContoUtiliDiCambio;
      mine.ContoPerditeDiCambio = theirs.ContoPerditeDiCambio;
    }
  }
  mine.Giornale = theirs.Giornale;
  mine.SchedaContoTutte = theirs.SchedaContoTutte;
  mine.csAddressCompany = theirs.csAddressCompany;
  mine.csAddressName = theirs.csAddressName;
  mine.csAddressStreet1 = theirs.csAddressStreet1;
  mine.csAddressStreet2 = theirs.csAddressStreet2;
  mine.csAddressZip = theirs.csAddressZip;
  mine.csAddressCity = theirs.csAddressCity;
  mine.csAddressRegion = theirs.csAddressRegion;
  mine.csAddressCountry = theirs.csAddressCountry;
  mine.csAddressWeb = theirs.csAddressWeb;
  mine.csAddressEmail = theirs.csAddressEmail;
  mine.csAddressPhone = theirs.csAddressPhone;
  mine.csAddressFax = theirs.csAddressFax;
  mine.csAddressFiscalNumber = theirs.csAddressFiscalNumber;
  mine.csAddressVatNumber = theirs.csAddressVatNumber;
  // The fields were overwritten above and are now put back from the earlier copy. A new setting
  // that influences how existing rows post needs a line here as well as one above. Period, address
  // and report settings still come from the other file in a merge.
  if (merging) {
    mine.DivisaBase = kept.DivisaBase;
    mine.ContoIva = kept.ContoIva;
    mine.RoundingIva = kept.RoundingIva;
    mine.Divisa2 = kept.Divisa2;
    mine.Divisa2_Molt = kept.Divisa2_Molt;
    mine.Divisa2_Cambio = kept.Divisa2_Cambio;
    mine.CambioValidoDivisaBase = kept.CambioValidoDivisaBase;
    mine.ContoUtiliDiCambio = kept.ContoUtiliDiCambio;
    mine.ContoPerditeDiCambio = kept.ContoPerditeDiCambio;
  }
  if (QulCartella* file = GetFile()) {
    ListaPreferiti::CopyToDocument(other, file, kAccountingReportKey);
    ListaPreferiti::CopyToDocument(other, file, kVatSummaryKey);
  }
}

// Moves the accounting period one year on, carries the new year into the headers and report
// variables, and clears the report periods. Each call adds a year, so it must run once per new
// file.
void ContBase::UpdateFavouritesForNewYear() {
  QulCartella* file = GetFile();
  if (file == nullptr) return;
  DatiBaseConta& data = m_baseData;
  // Kept because DataFine is overwritten below, while the old year is still needed for the
  // replacements.
  const CStringW oldEnd = data.DataFine;
  if (data.DataInizio.HasText()) data.DataInizio = NextYearDate(data.DataInizio);
  CStringW oldYear;
  CStringW newYear;
  if (data.DataFine.HasText()) {
    data.DataFine = NextYearDate(data.DataFine);
    if (data.DataFine.HasText()) {
      // The year texts come from the closing date, not the opening date. A closing date of 31
      // December 2024 gives "2024" and "2025", and a header "Accounting 2024" becomes "Accounting
      // 2025".
      oldYear = YearText(oldEnd);
      newYear = YearText(data.DataFine);
      DatiCartella& properties = file->GetProperties();
      properties.Intestazione1.ReplaceFirst(oldYear, newYear);
      properties.Intestazione2.ReplaceFirst(oldYear, newYear);
    }
  }
  // Without a closing date both texts are empty, and there is nothing to search for in the report
  // variables.
  if (oldYear.HasText() && newYear.HasText()) {
    m_reportVariables = ReplaceYearInFields(m_reportVariables, oldYear, newYear);
  }
  // The rows held from the previous year belong to the period just left, so they are dropped.
  m_previousYearTransactions.RemoveAll();
  UpdateReportFavourites();
  // The specific kind of file may install a step of its own. It runs after the shared work and
  // therefore finds the period already moved; without a closing date it receives two empty years.
  if (NewYearFavourites* kindFavourites = Installed<NewYearFavourites>::GetInstalled()) {
    kindFavourites(*this, oldYear, newYear);
  }
  file->SetModified(true);
}

// Clears the stored periods so that reports do not start with dates of the former year. For the
// account cards and the VAT favourites just the period goes and their other choices remain,
// whereas Giornale is cleared whole. The base data is cleared even when there is no file.
void ContBase::UpdateReportFavourites() {
  m_baseData.Giornale.Clear();
  m_baseData.SchedaContoTutte.period.Clear();
  QulCartella* file = GetFile();
  if (file == nullptr) return;
  ListaPreferiti favourites;
  if (!favourites.Load(ListaPreferiti::GetDocumentText(file, kVatSummaryKey))) return;
  ListaCStringW names;
  favourites.GetNames(names);
  for (const CStringW& name : names) {
    RiassuntoIva_Parametri record;
    // A favourite whose parameters cannot be read is left as it stands, and the loop goes on with
    // the next one.
    if (!favourites.LoadParameters(name, record)) continue;
    record.period.Clear();
    favourites.StoreParameters(name, record);
  }
  // Until this point the changes exist only in the local list; an empty list is not written back.
  if (names.GetCount() > 0) favourites.SaveToDocument(file, kVatSummaryKey);
}

// Offers the stored previous-year file name to the installed dialog and returns the name it
// leaves. An empty result means there was no dialog or no confirmation. The stored setting is not
// changed here, so keeping the answer is up to the caller.
CStringW ContBase::AskOpeningBalancesFile() {
  OpeningBalancesFileDialog* dialog = Installed<OpeningBalancesFileDialog>::GetInstalled();
  CStringW name = m_baseData.NomeFileAnnoPrecedente;
  if (dialog == nullptr || !dialog(*this, name)) return CStringW();
  return name;
}

// Asks what the fresh copy shall keep and removes the rest. The question comes before any change,
// so a cancelled dialog, or none installed, returns false with the copy untouched.
bool ContBase::OnFileCopyCreated() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  Dlg_CopiaConta_Parametri options;
  CopyOptionsDialog* dialog = Installed<CopyOptionsDialog>::GetInstalled();
  if (dialog == nullptr || !dialog(*this, options)) return false;
  if (!options.keepTransactions && m_transactions != nullptr) {
    m_transactions->GetRows().RemoveAll();
    // The table is left with one empty row instead of none.
    m_transactions->AppendEmptyRow();
    // The lock covered rows that are now gone, so it goes with them. When the transactions are
    // kept, the lock stays too.
    if (m_baseData.BloccoRegistrazioni_ActualDate.HasText()) RemoveTransactionLock(false);
  }
  if (!options.keepRecurring && m_transactions != nullptr) {
    // Recurring transactions are stored with the transactions table as its memorized texts, apart
    // from its rows, so either can be kept without the other.
    m_transactions->GetMemorizedTexts().RemoveAll();
    m_transactions->GetMemorizedTexts().AppendRow(Riga(), true);
  }
  if (!options.keepOpening && m_accounts != nullptr) {
    RigaList& rows = m_accounts->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      // Both the opening in basic currency and the one in account currency must go; one left alone
      // would contradict the other.
      rows.GetAt(i)->RemoveField(account::kOpening);
      rows.GetAt(i)->RemoveField(account::kOpeningCurrency);
    }
  }
  for (BDTabDati* table : {m_transactions, m_accounts}) {
    if (table != nullptr) {
      table->SetModified(true);
      table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
    }
  }
  // The copy starts without a link to a previous-year file, and the rows held from that file are
  // dropped with it.
  m_baseData.NomeFileAnnoPrecedente.Empty();
  m_baseData.RiprendiDesMovAnnoPrec = false;
  m_previousYearTransactions.RemoveAll();
  UpdateReportFavourites();
  file->SetModified(true);
  // Comes last, so that the recheck works on the rows and openings that remain.
  RecheckAll();
  return true;
}

// Copies the file and accepts the copy only if the caller's test recognises its kind. Null means
// that no usable copy exists.
QulCartella* ContBase::CreateNewYearCopy(const std::function<bool(QulCartella&)>& isKind,
                                         unsigned wrongKindMessage) {
  QulCartella* file = GetFile();
  if (file == nullptr) return nullptr;
  // A copy that could not be made, or that is of another kind, is told:
  // the user would otherwise wait for a new year that never comes.
  MsgMgr* messages = GetMsgMgr();
  // The message count before copying shows whether CreateFileCopy reported a failure itself. If it
  // was 3 and is still 3 afterwards, a message is added below; if it is 4, the user has already
  // been told and gets no second one.
  const size_t reported = messages->GetCount();
  QulCartella* copy = file->CreateFileCopy();
  if (copy == nullptr) {
    if (messages->GetCount() == reported) {
      messages->AddMsgIdItem(nullptr, file->GetDisplayName(true), StringIds::kMsgCopyFileNotMade);
    }
    return nullptr;
  }
  if (!isKind(*copy)) {
    // The display name is read while the copy is still open; the copy must not be used after it is
    // closed.
    messages->AddMsgIdItem(nullptr, copy->GetDisplayName(true), wrongKindMessage);
    if (ListaCartelle* documents = GetListaCartelle()) documents->CloseDocument(copy, false);
    return nullptr;
  }
  copy->GetProperties().PW = file->GetProperties().PW;
  return copy;
}

// Compares the stored balances of accounts that both files contain, matched by account code. An
// account missing on the other side is skipped and does not make the result false. A null argument
// or a missing file does return false, just like a difference, but without a message.
bool ContBase::CompareBalancesWith(ContBase* other, bool compareDebitCredit) {
  if (other == nullptr) return false;
  QulCartella* file = GetFile();
  QulCartella* otherFile = other->GetFile();
  if (file == nullptr || otherFile == nullptr) return false;
  DecimalFormat format;
  // The finer of the two precisions is used: with 2 and 0 decimals both sides are written with 2,
  // so cents in one file are not rounded away.
  format.decimals = std::max(file->GetProperties().DecimaliImporto, otherFile->GetProperties().DecimaliImporto);
  bool same = true;
  for (BDTabDati* table : {m_accounts, m_categories}) {
    if (table == nullptr) continue;
    for (int32_t i = 0; i < table->GetRowCount(); ++i) {
      const CStringW code = table->GetRows().GetAt(i)->GetField(account::kAccount);
      if (code.IsEmpty()) continue;
      int mineTable = 0;
      int mineRow = -1;
      int theirTable = 0;
      int theirRow = -1;
      // The row is looked up by code in this file too, because the table number it yields is
      // needed for the comparison of sides below.
      if (!FindAccount(code, mineTable, mineRow) || mineRow < 0) continue;
      if (!other->FindAccount(code, theirTable, theirRow) || theirRow < 0) continue;
      const Riga& mine = *GetAccountTable(mineTable)->GetRows().GetAt(mineRow);
      const Riga& theirs = *other->GetAccountTable(theirTable)->GetRows().GetAt(theirRow);
      CStringW balance = Normalised(mine.GetField(account::kBalance), format);
      CStringW debit = Normalised(mine.GetField(account::kDebit), format);
      CStringW credit = Normalised(mine.GetField(account::kCredit), format);
      // An account may stand in Accounts in one file and in Categories in the other, where its
      // sign is reversed. A balance of -500.00 here is then compared as 500.00, with debit and
      // credit exchanged. Cost centres keep their sign in either table.
      if (!IsCostCentre(code) && mineTable != theirTable) {
        balance = Normalised(Decimal::FromText(balance).Negated().ToText(false), format);
        std::swap(debit, credit);
      }
      bool differs = !(balance == Normalised(theirs.GetField(account::kBalance), format));
      if (compareDebitCredit) {
        differs = differs || !(debit == Normalised(theirs.GetField(account::kDebit), format)) ||
                  !(credit == Normalised(theirs.GetField(account::kCredit), format));
      }
      if (!differs) continue;
      // One message for each differing row, and the loop goes on, so the user sees the whole list
      // and not just the first difference.
      GetMsgMgr()->AddMsgId(GetAccountTable(mineTable), code, StringIds::kMsgBalanceDiffers, mineRow,
                            account::kAccount);
      same = false;
    }
  }
  return same;
}

// Does nothing here. EditFileProperties calls it before taking its copies of the base data, so
// whatever is changed at this point counts as the state before the edit.
void ContBase::PrepareBaseDataForEditing() {}

// Tells whether the book already has content tied to its basic currency. A transaction row counts
// as soon as it is not empty, even without an amount; in Accounts and Categories it is a filled
// opening that counts.
bool ContBase::HoldsMoney() const {
  if (const BDTabDati* transactions = GetTransactions()) {
    for (const auto& row : transactions->GetRows()) {
      if (row != nullptr && !row->IsEmpty()) return true;
    }
  }
  for (const BDTabDati* table : {GetAccounts(), GetCategories()}) {
    if (table == nullptr) continue;
    for (const auto& row : table->GetRows()) {
      if (row != nullptr && !row->GetFieldView(acc::account::kOpening).empty()) return true;
    }
  }
  return false;
}

bool ContBase::EditFileProperties(OWL::TWindow* parent) {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  PrepareBaseDataForEditing();
  // The dialog works on copies, so cancelling or a refused currency leaves the file as it was. The
  // third copy, before, is what the later steps compare with.
  DatiCartella properties(file->GetProperties());
  DatiBaseConta edited(m_baseData);
  const DatiBaseConta before(m_baseData);
  const CStringW title = GetResString(StringIds::kFilePropertiesTitle);
  AccountingPropertiesSheet* sheet = Installed<AccountingPropertiesSheet>::GetInstalled();
  // Without an installed accounting sheet the general one is shown. It receives only the file
  // properties, so edited stays equal to the present base data.
  const bool confirmed = sheet != nullptr
                             ? sheet(*this, parent, title, properties, edited)
                             : GetQulActionHost()->RunFilePropertiesSheet(file, parent, title, properties);
  if (!confirmed) return false;
  // The rows and openings of the book are written in its basic currency: a
  // new one would leave every amount meaning another sum (and the saved
  // totals disputed by a recheck). Refused, nothing changed.
  if (!(edited.DivisaBase == before.DivisaBase) && HoldsMoney()) {
    GetMsgMgr()->AddMsgIdItem(nullptr, edited.DivisaBase, StringIds::kMsgBasicCurrencyInUse);
    return false;
  }

  file->SetModified(true);
  // Saved before the snapshot below is taken, so that the settings rows kept for undo show the
  // state before the edit.
  file->SaveProperties();
  std::unique_ptr<PassoUndo> step;
  if (file->GetUndoHistory().IsEnabled() && file->GetSettingsTable() != nullptr) {
    step = PassoUndo::PassoUndoOfFile(file, PassoUndo::kNameEditBasicData);
    const CStringW base(kBaseDataKey);
    std::vector<OperazioneUndo::SettingsScope> scopes;
    // The snapshot is limited to the sections this dialog can change, so that undoing the step
    // does not reach into unrelated settings.
    for (const char16_t* section :
         {kBaseDataPeriod, kBaseDataCurrency, kBaseDataVarious, kBaseDataAddress, u"CONTI"}) {
      scopes.push_back({base, CStringW(section), CStringW()});
    }
    scopes.push_back({CStringW(kPropSection), CStringW(kPropBaseData), CStringW()});
    step->AddFileOperation(OperazioneUndo::kSettingsOnly, file)
        ->SetSettingsSnapshot(file->GetSettingsTable()->GetRows(), std::move(scopes));
  }
  file->GetProperties() = properties;
  m_baseData = edited;
  file->SaveProperties();
  FlagRecheckAfterChange(m_baseData, before, m_transactions);
  if (!(m_baseData.DivisaBase == before.DivisaBase) || !(m_baseData.Divisa2 == before.Divisa2)) {
    // Must run before the step is pushed, since pushing moves it away. With undo switched off the
    // pointer passed is null.
    RebuildViews(step.get());
  }
  // Rows held from the previous year's file depend on these two settings and are dropped when
  // either changes.
  if (m_baseData.RiprendiDesMovAnnoPrec != before.RiprendiDesMovAnnoPrec ||
      !(m_baseData.NomeFileAnnoPrecedente == before.NomeFileAnnoPrecedente)) {
    m_previousYearTransactions.RemoveAll();
  }
  if (step != nullptr) file->GetUndoHistory().PushStep(std::move(step));
  GetQulActionHost()->UpdateWindowsOfFile(file, 104);
  file->RefreshComputedData();
  return true;
}
