#pragma once
// ContBase: what every accounting file kind shares (cash book, income and
// expense, double entry). The kinds derive from it; it is never made by
// itself.
//
// It holds the file's base data (DatiBaseConta), points at the accounting
// tables of the open file (found by BindTables; any pointer may be null and
// every operation tests it), keeps the four report-setting texts of the
// file and a cache of the previous year's transactions. It builds the table
// schemas the kinds share (ContBaseSchemas.cpp, ContBaseRatesVat.cpp), loads,
// saves and upgrades the file's settings (ContBaseSettings.cpp,
// ContBaseUpgrade.cpp) and answers the accounting commands.
//
// Errors: nothing throws. Lookups answer false, -1 or null when a table or a
// row is missing; BindTables answers false when a table the kind needs is
// missing, which fails the load.
// Threads: the user-interface thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounting/DatiBaseConta.h"
#include "accounting/InfoBloccoRegistrazioni.h"
#include "accounting/TipoCampoConParti.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"

// Why an "acc_" command did not do its work, and the text naming it.
struct AccountingCommandRefusal {
  CommandRefusal why = CommandRefusal::kNone;
  CStringW text;
};

class BDTabDati;
class ContCampo;
class ComputedColumns;
class ContBase;
class ContCassa;
class ContDoppia;
class MoneyInvariant;
class DatiCartella;
class Decimal;
class DatiNuovaCartella;
class DatiRinominaCodice;
class ContiPerPeriodo_Parametri;
class DatiSelezionaPeriodo;
class FileInfoBuilder;
class ListaContCampo;
struct ContextActionRequest;
class PassoUndo;
class PostingBatch;
class PostingRecord;
class ProspettoParam;
class QulCartella;
class QulDataUnit;
class Riga;
class RowCellWrites;
class RowMessageRecord;
class RiassuntoIva_Parametri;
class SchedaConto_Parametri;
class SelezioneConti;
class StruTotaliGruppi;
class ContCampoNomeValore;
class TipoContiBase;
class TipoMovBase;
class TipoRigaCodIva;

// The refusal of the transactions a merge brings into a book, installed by the
// import module (Installed<MergedTransactionsRefusal>) so that a merge takes
// and refuses rows as the imports do: the rows the book would not book are
// taken out of rows, each refusal said with its row number in the other file
// (the row's sourceIndex) and its value, then their count, in table. Answers
// the rows taken out.
using MergedTransactionsRefusal = int32_t(ContBase& kind, BDTabDati& table, RigaList& rows);
// The end of File > Merge file as the end of every road of rows into a book
// (RowRoadEnd), installed by the import module: made before the merge
// changes the book, let go once the merged book is rechecked.
using MergedRowsEnd = std::shared_ptr<void>(ContBase& kind);
// The openings a carry of last year's closing balances writes (Create New
// Year into the new book, Update opening balances into this one) come in by
// the import module's road as rows do, installed as the merge's refusal is.
// CarriedOpeningsEnd is the road's end, held from before the first opening
// is written until the book is rechecked (none installed: none).
// CarriedOpeningRefusal passes the account an opening is carried to (its
// code, the currency of the balance carried, empty in a book of one
// currency) through the imports' refusal: 0 when taken, else the text of
// the refusal (kCardAccountNotFound, kMsgAccountCurrencyDiffers).
using CarriedOpeningsEnd = std::shared_ptr<void>(ContBase& kind, bool newYear);
using CarriedOpeningRefusal = unsigned(ContBase& kind, bool newYear, const CStringW& code, const CStringW& currency);
// What the carries call: the installed refusal, or without the import
// module the same two checks of the account; the installed end, or none.
unsigned RefuseCarriedOpeningOf(ContBase& kind, bool newYear, const CStringW& code, const CStringW& currency);
std::shared_ptr<void> CarriedOpeningsRoadEnd(ContBase& kind, bool newYear);
// The rows of a recurring transaction (the memorized rows of a document
// number typed in Transactions) come into the book by the import module's
// road (installed as the merge's refusal is): the rows the book would not
// book are taken out of rows, each refusal said with its row number in the
// memorized texts (the row's sourceIndex) and its value, then their count,
// in table; insert then brings the others in. Answers what insert answered,
// false when every row was refused.
using RecurringRowsIn = bool(ContBase& kind, BDTabDati& table, RigaList& rows,
                             const std::function<bool(RigaList& rows)>& insert);

// What the accounting commands need of the modules above this one (the
// statements, the import and export, the account cards and the lock and
// transaction dialogs). Each default does nothing; the modules that build
// these commands install their implementation (SetAccountingCommandHost).
class IAccountingCommandHost {
 public:
  virtual ~IAccountingCommandHost() = default;
  // A command of the accounting command table other than F9 and Shift+F9.
  virtual void RunCommand(ContBase& kind, unsigned commandId);
  // Whether RunCommand does something for the command: the kinds enable
  // such a command only then, so that no menu item does nothing. False by
  // default.
  virtual bool CanRunCommand(unsigned commandId);
  // The same for a command that also depends on the file (a command that
  // has nothing to work on in this file stays disabled); by default
  // CanRunCommand.
  virtual bool CanRunCommandOn(ContBase& kind, unsigned commandId);
  // The active window shows the table of the file at the row; nothing by
  // default.
  virtual void ShowTableRow(ContBase& kind, int tableId, int row);
  // The active window shows the table of the file in that view (0: its
  // current one); nothing by default.
  virtual void ShowTable(ContBase& kind, int tableId, int viewId);
  // Whether a data window is active; false by default (no window: the card
  // launch and its options sheet do nothing).
  virtual bool HasActiveWindow();
  // The rows of the table selected in the active window: true, with the
  // selection's first and last row set, only when the window's current view
  // shows that table and more than one row is selected. False by default.
  virtual bool TakeWindowRowSelection(int tableId, SelezioneConti& selection);
  // The account-card options sheet over the parameters; true on OK. False
  // by default.
  virtual bool ShowAccountCardOptions(ContBase& kind, SchedaConto_Parametri& params);
  // The VAT report's options sheet over the options; true on OK. False by
  // default.
  virtual bool ShowVatReportOptions(ContBase& kind, RiassuntoIva_Parametri& options);
};
IAccountingCommandHost* SetAccountingCommandHost(IAccountingCommandHost* host);
IAccountingCommandHost* GetAccountingCommandHost();

// True when a row of the table (Accounts or Categories) whose BClass (1013)
// is 1 or 2 belongs to the group, directly or through its chain of Gr (1014)
// links to Group (1010) rows; loops in the chain end the walk.
bool GroupHasBalanceSheetAccount(BDTabDati* table, const CStringWBase& group);

class ContBase : public QulAction {
 public:
  // The base data from the new-file parameters, no tables bound, the
  // file's first table Transactions (103).
  ContBase(QulCartella* file, const TipoCartella& type, const DatiNuovaCartella& params);
  ~ContBase() override;

  // --- Base data and tables ---
  DatiBaseConta& GetBaseData() { return m_baseData; }
  const DatiBaseConta& GetBaseData() const { return m_baseData; }
  BDTabDati* GetBudget() const { return m_budget; }
  BDTabDati* GetAccounts() const { return m_accounts; }
  BDTabDati* GetCategories() const { return m_categories; }
  BDTabDati* GetTransactions() const { return m_transactions; }
  BDTabDati* GetVatCodes() const { return m_vatCodes; }
  BDTabDati* GetExchangeRates() const { return m_exchangeRates; }
  BDTabDati* GetAccountCard() const { return m_accountCard; }
  BDTabDati* GetVatReport() const { return m_vatReport; }
  BDTabDati* GetTotals() const { return m_totals; }
  RigaList& GetPreviousYearTransactions() { return m_previousYearTransactions; }

  // The REPORT1 report settings of the file.
  CStringW& GetReportVariables() { return m_reportVariables; }
  CStringW& GetReportMargins() { return m_reportMargins; }
  CStringW& GetReportTexts() { return m_reportTexts; }
  CStringW& GetReportStyle() { return m_reportStyle; }

  // --- Kind ---
  // From the kind flags of the base data, which the kind constructors set.
  bool IsDoubleEntry() const;
  bool IsContCassa() const;
  bool IsIncomeExpense() const;
  bool IsCashBook() const;
  // This object as the cash-book kind (either group) or as the double-entry
  // kind; null when it is the other one. Each kind answers for itself, so
  // callers need no cast.
  virtual ContCassa* AsContCassa();
  virtual ContDoppia* AsContDoppia();
  // A new empty record of this kind's Accounts rows and of its Transactions
  // rows (TipoContiCassa and TipoMovCassa, TipoContiDoppia and
  // TipoMovDoppia); null in the base. The caller owns it.
  virtual std::unique_ptr<TipoContiBase> MakeAccountRowRecord() const;
  virtual std::unique_ptr<TipoMovBase> MakeTransactionRowRecord() const;
  // The kind's own reader of an Accounts (or Categories) row and of a
  // Transactions (or Budget) row, for a record of the kind's type (as the
  // two operations above make it). Any other record is reset (row index -1)
  // and the answer is false.
  virtual bool ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row,
                              TipoContiBase& record);
  virtual bool ReadTransactionRow(int rowIndex, const Riga& row, TipoMovBase& record);
  // What the VAT summary needs of a Transactions row, as the kind's reader
  // above finds it: whether the row is in error (message level 2) and
  // whether its VAT is a credit note's (TipoMovBase::vatCreditNote).
  struct VatLineVerdict {
    bool error = false;
    bool creditNote = false;
    bool operator==(const VatLineVerdict&) const = default;
  };
  // Reads those two answers of the rows of one pass on one thread; it may
  // keep what it looked up from row to row (the book does not change during
  // the pass). Not shared between threads.
  class VatLineReader {
   public:
    virtual ~VatLineReader() = default;
    virtual VatLineVerdict Read(int rowIndex, const Riga& row) = 0;
    // The fields a reader that answers from them reads of a row, the same
    // for every reader of the kind; null (the base) when it reads the row
    // itself. A caller that walks the row's record for fields of its own
    // takes these in the same walk and asks ReadViews instead of Read.
    virtual const ContCampo::FieldKeys* ViewKeys() const { return nullptr; }
    // Read answered from the views of the row's ViewKeys fields (in their
    // order), read from the row as it is now.
    virtual VatLineVerdict ReadViews(int rowIndex, const Riga& row, const std::u16string_view* views) {
      (void)views;
      return Read(rowIndex, row);
    }
  };
  // A reader of the kind: the base reads each row whole with the kind's
  // record (ReadTransactionRow); null when the kind has no record of its
  // Transactions rows.
  virtual std::unique_ptr<VatLineReader> MakeVatLineReader();
  // A Transactions row as the money check (MoneyCheck) reads it: each
  // account (or category) code with the amount in base currency its row
  // posts there, debit positive (cost centres left out); the account codes
  // the row names, found or not, without segments; whether it holds money,
  // and whether the book books that money (not when the row posts nothing,
  // names an account, category, currency or VAT code the book lacks, or
  // lacks its base amount), with its amount as written; whether its base
  // amount differs from what its amount in currency gives at its rate and
  // multiplier (in a multi-currency book), with what that gives.
  struct MoneyRow {
    std::vector<std::pair<CStringW, CStringW>> postings;
    // What it posts in the debit and credit account's own currency, where
    // the kind keeps it (a multi-currency double-entry file); empty
    // otherwise. The VAT account is kept in the base currency only.
    std::vector<std::pair<CStringW, CStringW>> postingsCurrency;
    std::vector<CStringW> named;
    bool hasMoney = false;
    bool booked = true;
    CStringW written;
    bool rateDiffers = false;
    CStringW amount;
    CStringW amountCurrency;
    CStringW amountFromCurrency;
  };
  // False for a kind that does not tell (the base): the money check then
  // only compares the book's totals with a recheck. Row -1 only asks.
  virtual bool ReadMoneyRow(int rowIndex, const Riga& row, MoneyRow& out);
  // A pass that reads rows with the kind's readers and changes nothing of
  // the book while it runs: read(i) for every i in [0, count) and, in row
  // order on the caller's thread, apply(first, last) of the rows read, as
  // RowWorkers::Stream does (row i keeps what it read in slot i %
  // RowWorkers::SlotsFor(count)). read must not write the book (it may
  // write what the pass owns and only that row's read touches, such as the
  // pass's own copy of the row); apply may write what the pass owns (never
  // the book). The base reads and applies one row at a time on the caller's
  // thread; a kind whose readers may run on several threads reads on them.
  // With pooled, every thread reads (and the caller's applies) with a block
  // pool of its own in use for the whole pass (BlockPool, RowWorkers::Stream).
  // False when apply stopped the pass.
  virtual bool StreamReadRows(int32_t count, const std::function<void(int32_t row)>& read,
                              const std::function<bool(int32_t first, int32_t last)>& apply, bool pooled);
  // For the kinds' readers above: read (a callable taking an Own&) for a
  // record of the type Own; any other record is reset and the answer is
  // false.
  template <class Own, class Record, class Read>
  static bool ReadOwnRecord(Record& record, Read&& read) {
    auto* own = dynamic_cast<Own*>(&record);
    if (own == nullptr) {
      record.Reset(-1);
      return false;
    }
    return read(*own);
  }

  // --- Hooks of QulAction ---
  bool Find(OWL::TEventInfo& info) override;
  void FillNewFileParams(DatiNuovaCartella& params) override;
  ContextActionInfo GetContextActionInfo(int table, int row, int column) override;
  void Recalculate() override;
  // The pending totals after a typed cell: what their run says (a loop of
  // groups) is said once while it stays, without the modal box
  // (RunGroupTotals).
  void UpdateTypedTotals() override;
  // Decimals and rounding of the open file's amounts.
  DecimalFormat GetFileAmountFormat() const;
  // The check of double entry from the cells (MoneyInvariant) at the end of
  // each undo step (double entry, cash books, income/expense files): the
  // rows the step changed and the book's kept difference (the whole check
  // after a step over the whole book, or over Accounts, Categories, VAT
  // codes or rates). A row that posts one side, or names an account it posts
  // nothing to, or names a code the book lacks (unless the kind already
  // marked it) is named in the messages and marked; a difference of the
  // book is named when it changed. In the test build a row in error the
  // kind did not mark (one side posted, a code the book lacks, a rate not
  // above zero), a rate not above zero or a kept balance or difference that
  // is not its rows' ends the program (MoneyInvariant::AssertInTestBuild).
  // A step whose changes the kind keeps exact (StepKeepsFiguresExact) and
  // whose rows hold double entry carries a recheck through
  // (QulAction::CarryRechecked), so the next save proves its figures.
  void CheckStepEnd(const std::vector<StoriaUndo::ChangedRows>& changed) override;
  // Whether every change of a step leaves each computed cell what the full
  // recheck gives (the totals updated as the step ends): rows of
  // Transactions of a double-entry book typed, pasted, inserted or deleted,
  // with no recheck or update of the totals waiting.
  bool StepKeepsFiguresExact(const std::vector<StoriaUndo::ChangedRows>& changed) const;
  // MoneyCheck::AssertFiguresAreTheRecheckInTestBuild.
  void AssertFiguresAreRecheckedInTestBuild() override;
  // Before the user's save: the whole check. The rows in error are marked
  // before the file is written (the file keeps their marks); a book in error
  // is saved all the same, and once it is written the answer says so
  // ("Saved, but ...", then each finding).
  std::function<void()> CheckBeforeSave() override;
  // A book just read: MoneyCheck::RecheckOnOpen.
  void CheckOpenedFile() override;
  // The check of double entry (MoneyInvariant::Check) where the end of a
  // command asks for it: a book whose check held at a change count that is
  // still the file's (QulCartella::GetChangeCount: nothing changed since)
  // holds without reading its rows again (the open reads them once).
  MoneyInvariant CheckMoneyNow();
  // The whole check held now (NoteMoneyHeld), for CheckMoneyNow.
  void NoteMoneyHeld();
  // The figures are what the full recheck gives now (a book just read and
  // rechecked, or proven so by its file): IsRechecked until the next change.
  void NoteFiguresRechecked() { NoteRechecked(); }
  void ForgetFiguresRechecked() { ForgetRechecked(); }
  // A check that held at `since` holds now: the check reads only what the
  // file holds (the rows' cells and marks, the accounts, the kept
  // differences, the settings), which the changes since did not change.
  void KeepFindingsSince(uint64_t since) override;
  // Whether the kind's books are checked by MoneyInvariant: double entry,
  // cash books and income/expense files.
  bool ChecksMoneyInvariant();
  void RecheckAll() override;
  // Also false while the file is marked for a recheck of everything or of
  // the totals.
  bool IsRechecked() const override;
  void LoadSettings() override;
  void SaveSettings() override;
  bool CanOpen(int value) override;
  bool BindTables() override;
  void UpgradeSettings() override;

  // --- Operations of the accounting kinds ---
  // Before the properties sheet copies the base data: the kinds bring
  // derived values up to date (the double entry reads the second currency's
  // current rate). Nothing by default.
  virtual void PrepareBaseDataForEditing();
  // The second currency's current rate into the base data, and an amount
  // (in the currency given) converted to the second currency. Only the
  // double entry has a second currency: here nothing is loaded and the
  // conversion answers false with an empty output.
  virtual void LoadCurrency2Rate();
  virtual bool ConvertToCurrency2(const CStringWBase& currency, const CStringWBase& amountCurrency,
                                  const CStringWBase& amountBasic, CStringWBase& output) const;
  // True when a Transactions row is in error; the kinds check every row.
  virtual bool CheckTransactionRows();
  // The hidden computed columns of Transactions appended to the view.
  virtual void AddComputedTransactionColumns(ColonnaList& columns);
  // Column 1200 of the Transactions rows (the first row of each row's
  // probable group) into columns, made for the Transactions rows, beside
  // the rows: nothing is written into the book. The kinds fill it.
  virtual void ComputeProbableGroups(ComputedColumns& columns);
  // Clears the period columns of Accounts and Categories and their titles.
  virtual void ResetPeriodColumns();
  // The period columns of Accounts and Categories for the period and,
  // with a level above 0, one segment: reset, the opening balances (no
  // segment), the kind's movements, the sums and the titles. Mode 1 keeps
  // the segment titles off; the flag goes to AccumulatePeriodMovements.
  virtual void CalculatePeriodColumns(const DatiSelezionaPeriodo& period, int mode,
                                      int segmentLevel, const CStringWBase& segment, bool flag);
  // Mode 0, no segment.
  virtual void CalculatePeriodColumnsDefault(const DatiSelezionaPeriodo& period, bool flag);
  // The rows a walk over the period's transactions posts, each with its
  // mode (see ForEachPeriodTransaction).
  struct PeriodTransaction {
    int32_t row = 0;
    int mode = 0;
  };
  // The period columns of the sub-period that follows the one computed last:
  // its begin is the last one's end, and only the given Transactions rows
  // (those dated within it, with kPostWithinPeriod) are read. The same
  // values as CalculatePeriodColumns for the sub-period, each row read once
  // over all sub-periods.
  void ContinuePeriodColumns(const DatiSelezionaPeriodo& period, int mode, int segmentLevel,
                             const CStringWBase& segment, const std::vector<PeriodTransaction>& walk);
  // The kinds add the movements of the period's transactions to the period
  // columns (PostAmount with kPostBeforePeriod and kPostWithinPeriod). The
  // segment comes without its leading ':'.
  virtual void AccumulatePeriodMovements(const DatiSelezionaPeriodo& period, int segmentLevel,
                                         const CStringWBase& segment, bool flag);
  // The walk the kinds' AccumulatePeriodMovements share: every Transactions
  // row dated before the period (kPostBeforePeriod) or within it
  // (kPostWithinPeriod) goes to post with its index and mode, under a
  // progress; later rows and, where a date is required, rows without one
  // are passed over. With report the message list is cleared first.
  // While a walk is given (ContinuePeriodColumns, the statement by periods)
  // its rows and modes are taken as they are, without reading the dates.
  void ForEachPeriodTransaction(const DatiSelezionaPeriodo& period, bool report,
                                const std::function<void(int32_t, const Riga&, int)>& post);
  // The rows that walk posts, with their modes, in its order: nothing is
  // posted and no progress shown (for a kind that reads the rows on several
  // threads and posts them in this order). The walk given to it, or the
  // rows found, kept in own.
  const std::vector<PeriodTransaction>& PeriodTransactions(const DatiSelezionaPeriodo& period,
                                                           std::vector<PeriodTransaction>& own) const;
  // The mode a Transactions row of that date takes in the walk over the
  // period: kPostWithinPeriod, kPostBeforePeriod, or kPostNone for a date
  // after the period and, where a date is required, for no date.
  static int PeriodModeOf(const DatiSelezionaPeriodo& period, std::u16string_view date, bool dateRequired);
  // Whether a code text belongs to the segment: its part of that level is
  // the segment; always with level 0.
  bool IsInSegment(const TipoCampoConParti& splitter, const CStringWBase& text, int segmentLevel,
                   const CStringWBase& segment) const;
  // The zeros a typed amount shortcut stands for ("b", "c", "m").
  virtual bool GetAmountShortcutZeros(char16_t typed, CStringW& output);

  // --- Account cards (ContBaseCards.cpp) ---
  // The AccountCard table filled with the card of the parameters' code;
  // null in the base (no card). The kinds build it from the pieces below.
  virtual BDTabDati* BuildAccountCard(SchedaConto_Parametri& params);
  // Cards of many accounts one after the other (the archive): between
  // BeginAccountCards and EndAccountCards the transactions must not change,
  // and a kind may read them once for all the cards instead of once per
  // card; the cards are the same. Nothing in the base.
  virtual void BeginAccountCards();
  virtual void EndAccountCards();
  // With a period and no date column the date column becomes Date (1010);
  // AccountCard takes Transactions as its source and loses its rows; the
  // key indexes are refreshed.
  void PrepareAccountCard(SchedaConto_Parametri& params);
  // The special rows of a card (protected, attribute 3 = 2, field 2 the
  // kind): "CarryForward" dated with the period's start, "Opening", and
  // "Totals" (bold, dated with the period's end, its text followed by the
  // period when one is set).
  Riga MakeCarryForwardRow(const SchedaConto_Parametri& params) const;
  Riga MakeOpeningRow(const SchedaConto_Parametri& params) const;
  Riga MakeTotalsRow(const SchedaConto_Parametri& params) const;
  // The card's views titled with the title and the period, property 10 the
  // code, the period's fields; with a period the second header of
  // Description and property 17 show it, without one they are emptied.
  void SetAccountCardTitles(const SchedaConto_Parametri& params, const CStringW& title);
  // Puts the information pane in cell mode and empties it; answers the table
  // of the current cell, null when the table or the row does not exist.
  BDTabDati* ClearPaneForCell(int tableId, int row);
  // One pane line from the line given for each segment of the codes that
  // names an account or category (segment code and description), ordered
  // by level and segment; answers the next line.
  int AddSegmentInfo(int firstLine, const std::vector<CStringW>& codes);
  // A row without a date in the card's date column takes its DateDocument
  // (1015). False when a period with an end is set and the row lies after
  // it; a row that belongs is made protected without a page break.
  bool IsCardRowInPeriod(const SchedaConto_Parametri& params, Riga& row) const;
  // "[*]" (all accounts); "[" text "]" for a non-empty text; "[*]" gives
  // empty text and "[x]" gives "x"; a bracketed text has no plain code.
  static CStringW AllAccountsText();
  static CStringW BracketText(const CStringWBase& text);
  static CStringW UnbracketText(const CStringWBase& text);
  static CStringW PlainCodeText(const CStringWBase& text);
  // The cards of every item of the selection list one after the other in
  // AccountCard, each introduced by a separator row ("NOPRINT" in field 3)
  // and, for more than one item, a section header row ("SECTION_HEADER")
  // titled with the card's title. False without AccountCard.
  bool BuildAccountCards(SchedaConto_Parametri& params);

  // --- Report launches, double-click and commands (ContBaseLaunches.cpp) ---
  // Key of the VAT report's favourites in the file.
  static constexpr const char16_t* kVatReportFavourites = u"RiassuntoIva";
  // Command 5004: RunVatReport with an empty code.
  void CmdVatReport();
  // The favourites of the VAT report, the options sheet, then the summary.
  // Cancel changes nothing; OK keeps the options as the last used ones
  // (one undo step "Change Report parameters").
  void RunVatReport(const CStringW& code);
  // Command 5013: ShowAccountCards with an empty code and no source row.
  void CmdAccountCards();
  // The cards of the code (part 0 of it) or, with an empty code, of the
  // accounts chosen on the options sheet, in AccountCard, shown in the
  // active window at the card row that came from the source row.
  void ShowAccountCards(const CStringW& code, int sourceRow);
  // The options sheet of the cards; OK keeps only the marked items. False
  // without an active window or on Cancel.
  bool ShowAccountCardOptions(SchedaConto_Parametri& params);
  // A double-click on a code opens its card or VAT report; on a document
  // link the document; any other cell the base behaviour.
  bool OnCellDoubleClick(OWL::TWindow* window, int table, int row, int column) override;
  // The "acc_" commands of the command interface.
  void ExecuteCommand(CCmdExecute& executor, CmdExecute_param& params) override;
  // One "acc_" command by name with the command's values; false when the
  // name is not one of them (not handled). The base data end as they were.
  // A command that cannot do its work (an account that is not there, a
  // report file missing) is handled and sets the refusal, when given.
  bool RunAccountingCommand(const CStringW& name, const ContCampoNomeValore& values,
                            AccountingCommandRefusal* refusal = nullptr);
  // The external report of the command "acc_externalreport", the table made
  // set protected; false (not handled) in the base, which has none. No
  // report made: the refusal says why.
  virtual bool RunExternalReportCommand(ProspettoParam& record, AccountingCommandRefusal& refusal);

  // --- Codes, renaming support and row texts (ContBaseCodes.cpp) ---
  static CStringW StripSegmentColons(const CStringWBase& code);
  static bool IsCostCentreCode(const CStringWBase& code);
  // The text a double-click on the cell looks up: a VAT code without its
  // minus, a VAT rate as empty text. False for other cells.
  bool DoubleClickKeyText(int tableId, int columnId, CStringWBase& text) const;
  // Column Account (1011) of Accounts, Categories and VatCodes when not empty.
  bool CanRenameCode(int tableId, int row, int column) override;
  // The old code from the cell and the new one asked of the user, cleaned
  // and checked as typed input; false when refused, empty or unchanged.
  bool AskNewCode(DatiRinominaCodice& context);
  static bool HasRenameCodes(const DatiRinominaCodice& context);
  // With a recorded message: everything changed is put back, the message
  // is reported at its table and row, and the answer is false.
  bool ReportRenameResult(DatiRinominaCodice& context);
  // The whole text (a leading "-" kept aside) or its part equal to the old
  // code becomes the new code; true then. Equal to the new code instead:
  // the conflict flag is set.
  bool ReplaceCodeInText(DatiRinominaCodice& context, CStringWBase& text, int part,
                         bool whole) const;
  // The replacement in the columns of every row; a protected row that would
  // change stops the work with "Protected rows: cannot delete or edit" at
  // that row of the table. True when a value changed.
  bool ReplaceCodeInRows(DatiRinominaCodice& context, RigaList& rows,
                         const std::vector<int>& columns, int part, bool whole,
                         int tableId) const;
  // The identifier description of an Accounts, Categories, period-table,
  // ExchangeRates, VatCodes or VatReport row.
  bool GetRowDescription(BDTabDati* table, int row, const CStringW& prefix,
                         CStringW& output) override;
  // A line of the row's code and description, or date and document.
  bool GetRowInfoText(int tableId, int row, CStringW& output) override;

  // --- Renaming a code everywhere (ContBaseRename.cpp) ---
  // Kinds of codes renamed in the saved options of the statement by groups.
  static constexpr int kFavouriteGroups = 1;
  static constexpr int kFavouriteAccounts = 2;
  // The command "Rename...": asks the new code of the cell (an account,
  // category, cost centre, segment, group, VAT code or currency) and
  // changes it in every row, memorized text, base-data field and saved
  // option that refers to it, as one undo step "Rename". True when renamed.
  bool RenameCode(int tableId, int row, int column) override;
  // Accounts, categories, cost centres and segments; the new code must be
  // of the same kind and segment level ("New value non valid for this
  // field" otherwise).
  virtual bool ChangeAccountCode(DatiRinominaCodice& context);
  // Account columns of Transactions, Budget and VatCodes (the part of the
  // code's segment level) and the base data's accounts.
  bool ReplaceAccountCode(DatiRinominaCodice& context);
  // Cc1, Cc2 or Cc3 of Transactions and Budget, a reversed "-" kept.
  bool ReplaceCostCentreCode(DatiRinominaCodice& context, int codeKind);
  bool ChangeVatCode(DatiRinominaCodice& context);
  bool ChangeCurrencyCode(DatiRinominaCodice& context);
  bool ChangeGroupCode(DatiRinominaCodice& context);
  bool RenameGroupInTable(DatiRinominaCodice& context, BDTabDati* table, int grColumn);
  // The codes of the columns of the table's rows and memorized texts, each
  // compared in the form its column stores; a protected row stops the work
  // (message recorded, nothing of this table changed). True when changed.
  bool ReplaceCodeInTable(DatiRinominaCodice& context, BDTabDati* table,
                          const std::vector<int>& columns, int part, bool whole);
  // The groups (kind 1) or accounts (kind 2) in the saved options of the
  // statement by groups; true when something changed.
  bool RenameInGroupFavourites(DatiRinominaCodice& context, int kind);
  // VatAccount, the account columns of Transactions of this kind and the
  // VAT contra account the rows keep.
  std::vector<int> TransactionAccountColumns() const;

  // --- Typing aids (ContBaseTyping.cpp) ---
  // Fields of a completion item.
  static constexpr int kItemShown = 5;
  static constexpr int kItemInserted = 7;
  static constexpr int kItemShownIsValue = 8;
  static constexpr int kItemPastesMemorized = 9;
  static constexpr int kItemHint = 10;
  static constexpr int kItemHelpTopic = 11;
  // Full-width characters become ASCII (U+3002 becomes ".").
  static void ConvertFullWidthPunctuation(CStringWBase& text);
  // The code columns whose typed text loses every blank.
  bool IsNormalisedCodeColumn(int tableId, int column) const;
  // Typed codes cleaned before they are checked: blanks, full-width
  // punctuation and the leading marks each column does not store.
  void PrepareCellInput(int tableId, int column, CStringWBase& text) override;
  unsigned RefuseCellValue(int tableId, int column, const CStringWBase& value) override;
  // Rows of Accounts or Categories whose account, of VatCodes whose code,
  // or of ExchangeRates whose currency a transaction still names are not
  // deleted, unless another row that stays has the same code: each such
  // code is named (kMsgCodeStillUsed) and the answer is false. A code counts
  // as named as ReadMoneyRow reads the accounts, as the VatCode column
  // holds it, and as the check of double entry reads the cells
  // (MoneyInvariant::CheckWithoutRows: a code it would find missing after
  // the deletion and not before).
  // Rows of ExchangeRates whose currency an account's opening in that
  // currency converts with are not deleted either (kMsgCurrencyInOpening).
  bool CanDeleteRows(int tableId, int32_t first, int32_t last) override;
  // How many Transactions rows name or post to the account (its code
  // without segments, as ReadMoneyRow reads the rows; a cost centre by its
  // code with its prefix).
  int32_t CountRowsPostingTo(const CStringW& code);
  // While one lives, the checks of one operation read the transactions once:
  // CountRowsPostingTo (and a kind's own checks of an added row) answer from
  // the codes the rows name, read in one pass at the first question, so that
  // a chart of many accounts added to a large book does not read every row
  // once per account. The rows are not changed while it lives; what was read
  // goes with the outermost one, so no later operation answers from it.
  class RowsReadOnce {
   public:
    explicit RowsReadOnce(ContBase& kind);
    ~RowsReadOnce();
    RowsReadOnce(const RowsReadOnce&) = delete;
    RowsReadOnce& operator=(const RowsReadOnce&) = delete;

   private:
    ContBase& m_kind;
  };
  // The code of a row of those tables (Account, VatCode, Currency) is not
  // changed, typed over or emptied, when the rows would then name a code the
  // book lacks, by the rule of CanDeleteRows: each such code is named
  // (kMsgCodeNotChanged, kMsgCurrencyInOpeningNotChanged) and the answer is
  // false. Edit > Rename changes a code with every row that names it.
  bool CanChangeCell(int tableId, int32_t row, int column, const CStringWBase& value) override;
  // A cell that decides how rows already booked post is not written over
  // them: a VAT code's due flag, rate (of the amount or of the gross), VAT
  // account, amount type or rounding while transactions use the code, and
  // a currency's opening rate while accounts kept in it have an opening in
  // it. Refused (false) with a message naming how many rows or accounts and
  // the amount the change would move; the value typed again in another
  // form, a row no one uses, goes through. A VAT code, a currency or an
  // account typed onto one the table lacks is checked as the row an import
  // adds with that code (KeepsPostingsOfNewRow), but for Edit > Rename,
  // which renames the rows with it; an account that rows name is then
  // booked once written (BookTypedAccountCode).
  bool KeepsPostingsOfCell(int tableId, int32_t row, int column, const CStringWBase& value);
  // A row an import adds (to stand at rowIndex) passes the same rule, every
  // cell of it new, an empty one too: a VAT code the transactions name, or
  // a currency accounts kept in it have an opening in, while the table
  // lacked it, would make them post by the row it brings (rows in error
  // until then). Refused (false) with the message of the first cell the
  // rule refuses; for a VAT code of a double-entry book it names the VAT
  // the row would make them post (split by DatiIvaMovimento with the row).
  // An account the rows post to comes in neither as a group nor in another
  // currency than they are written in (KeepsCurrencyOfNewAccount).
  bool KeepsPostingsOfNewRow(int tableId, int32_t rowIndex, const Riga& row);
  // Whole rows inserted into VatCodes, ExchangeRates, Accounts or
  // Categories pass KeepsPostingsOfNewRow, each at the row it would take.
  bool CanInsertRows(int tableId, const RigaList& rows, int32_t position) override;
  // An account the transactions name while the table lacked it, now at one
  // of the rows of Accounts or Categories given (added by an import, by
  // whole rows inserted, or by its code typed onto a row no transaction
  // used): their rows, in error until then, post to it. The book is
  // rechecked at once, so that every figure it keeps is what the rows give
  // and none waits for a recheck; true when it was.
  bool BookAccountsNamedByRows(int tableId, const std::vector<int32_t>& rows);
  // Whole rows inserted (the command import, Data > Import rows) book the
  // accounts they add that the transactions name (BookAccountsNamedByRows).
  void AfterRowsInserted(int tableId, int32_t first, int32_t count) override;
  // After a write of the cell, accepted: an account code typed onto one the
  // transactions name is booked at once (BookAccountsNamedByRows). Each
  // kind calls it from OnCellChanged.
  void BookTypedAccountCode(int tableId, int32_t row, int column);
  // While one lives, the kind's own commands that move the openings with
  // their rate (the new year's opening rates, Update opening balances) write
  // those cells as the command says: the user asked for that move, and the
  // openings follow the rate written. Codes still in use are refused as
  // always.
  class OwnRateWrites {
   public:
    explicit OwnRateWrites(ContBase& kind) : m_kind(kind) { ++m_kind.m_ownRateWrites; }
    ~OwnRateWrites() { --m_kind.m_ownRateWrites; }
    OwnRateWrites(const OwnRateWrites&) = delete;
    OwnRateWrites& operator=(const OwnRateWrites&) = delete;

   private:
    ContBase& m_kind;
  };
  // Transactions sorted by the grid: the totals are brought up to date (a
  // cash book's running balance follows the new order), as after Data >
  // Sort transactions by date.
  void OnRowsReordered(int tableId) override;
  // The book asked for a recheck (DeveRicalcolareTutto).
  bool AwaitsRecheck() const override;
  bool HasSmartFill(int tableId, int row, int column) override;
  // Amount shortcuts in amount cells, date parts in date cells.
  bool SelectSmartFillItem(int tableId, int row, int column, const CStringW& typed, int caret,
                           char16_t typedChar, CStringW& output) override;
  // The nearest date of the column in the up to 20 rows above, else the
  // accounting start, else today.
  static CStringW FindReferenceDate(const BDTabDati* table, const DatiBaseConta& data, int row,
                                    int column);
  // A separator typed after a separator (or at the start) inserts the part
  // of the reference date the caret stands in, followed by the separator.
  static bool CompleteTypedDate(const BDTabDati* table, const DatiBaseConta& data, int row,
                                int column, const CStringW& typed, int caret, char16_t typedChar,
                                CStringW& output);
  // The typed part of a date completed from the reference date; with a
  // year-first pattern the typed digits are first read day first.
  static void FillDateSmartList(const BDTabDati* table, const DatiBaseConta& data, int row,
                                int column, const CStringW& typed, ListaContCampo& list);
  // The section marks of report rows ("*", "**", "#", "#X") that begin with
  // the typed text, each with its label.
  static void FillReportNameSmartList(const CStringW& typed, ListaContCampo& list);

  // --- Completion lists (ContBaseSmartLists.cpp) ---
  void FillSmartList(int tableId, int row, int column, const CStringW& typed, int caret,
                     bool filter, ListaContCampo& list) override;
  // The list of the table's column; without filter every item is offered.
  virtual void FillColumnSmartList(int tableId, int row, int column, const CStringW& typed,
                                   int caret, bool filter, ListaContCampo& list);
  // Accounts and categories, or the cost centres of one kind (".", "," or
  // ";"; a typed "-" inserts them reversed).
  void FillAccountSmartList(const CStringW& typed, char16_t costCentreChar, bool fromAccounts,
                            bool fromCategories, ListaContCampo& list);
  void FillDescriptionSmartList(const CStringW& typed, ListaContCampo& list);
  void FillColumnValueSmartList(const RigaList& rows, int column, const CStringW& typed,
                                ListaContCampo& list, bool withPreviousYear);
  // The next document number, then the memorized documents.
  void FillDocumentSmartList(const CStringW& typed, ListaContCampo& list);
  void ListDocumentProposals(const CStringW& typed, ListaContCampo& list);
  void FillDocTypeSmartList(const CStringW& typed, ListaContCampo& list);
  void FillCurrencySmartList(const CStringW& typed, ListaContCampo& list);
  void FillVatExtraInfoSmartList(const CStringW& typed, ListaContCampo& list);
  // The column as the current view of the table has it; false when the view
  // lacks it.
  static bool GetCurrentViewColumn(const BDTabDati& table, int column, Colonna& output);
  // The greatest numeric Doc of Transactions plus 1.
  CStringW NextDocumentNumber() const;
  // The base data name a previous year's file and ask for its rows.
  bool UsesPreviousYearTransactions() const;

  // --- The F6 actions (ContBaseContextActions.cpp) ---
  bool ExecuteContextAction(ContextActionRequest& request) override;
  bool InsertCopyOfDocumentRow(BDTabDati* table, ContextActionRequest& request);
  bool ToggleCellSign(ContextActionRequest& request);
  bool StepCellDate(ContextActionRequest& request);
  bool NumberOrInsertRecurring(BDTabDati* table, int row, const CStringW& typed);
  bool CompleteFromSimilarTransaction(int row, const CStringW& typed);
  // The row (other than the excluded one) whose description begins with the
  // text and is smallest, all in upper case; the lowest on a tie.
  static bool FindSimilarTransaction(const RigaList& rows, int excludedRow, const CStringW& text,
                                     int& found);
  // The previous year's transactions into the cache (once); a file that
  // cannot be used is reported and its use switched off.
  bool LoadPreviousYearTransactions();
  // The previous year's file, open (openedHere when this call opened it; the
  // caller closes it then), its password asked once per session; null when
  // it cannot be used.
  QulCartella* OpenPreviousYearFile(const DatiBaseConta& data, bool& openedHere);
  // The passwords of previous years' files given in this session are
  // forgotten.
  static void ForgetSessionPasswords();
  bool AddOrSubtractVat(BDTabDati* table, int row, const CStringW& typedCode);
  // The base-currency amount of a transaction whose amount in currency a
  // context action changed, written into the row at the row's currency and
  // rate. False, with a message and the row left as the caller had it, when
  // it cannot be computed: an action never leaves the base amount emptied.
  // The default (a book without currencies) has nothing to compute.
  virtual bool ConvertChangedRowToBasic(int rowIndex, Riga& row);

  // --- Lookups ---
  // Table 100 gives Accounts, 101 Categories, any other id null.
  BDTabDati* GetAccountTable(int tableId) const;
  // Out text emptied, then the cell; false when the table or row is missing.
  bool GetAccountCell(int tableId, int row, int column, CStringWBase& output) const;
  // The row of the code in column Account (1011) of the table; -1 and false
  // when the table is null or the code absent.
  bool FindAccountRow(BDTabDati* table, const CStringWBase& code, int& row) const;
  // Categories first, then Accounts: the table id (101 or 100; 0 when
  // neither table exists) and the row (-1 when not found).
  bool FindAccount(const CStringWBase& code, int& tableId, int& row) const;
  bool FindAccountInAccounts(const CStringWBase& code, int& row) const;
  bool FindAccountInCategories(const CStringWBase& code, int& row) const;
  // The splitter of account codes into code and segments: parts separated
  // by "-" when the base data use the minus as segment separator, else ":".
  TipoCampoConParti MakeSegmentSplitter() const;
  // Each non-empty segment of the code (parts 1 and on; the code itself is
  // not checked) as a segment code (":A", "::B") that neither Categories nor
  // Accounts holds goes into the list (emptied first). True when one is
  // missing.
  bool CheckCodeSegments(const CStringWBase& code, std::vector<CStringW>& missing) const;
  // Rebuilds (forced: recomputes) the key indexes of Accounts, Categories
  // and VatCodes.
  void RebuildKeyIndexes(bool force);

  // --- Period columns (ContBasePeriods.cpp) ---
  // Custom attributes of the period columns.
  static constexpr int kAttrPeriodId = 101;
  static constexpr int kAttrPeriodStart = 103;
  static constexpr int kAttrPeriodEnd = 104;
  static constexpr int kAttrPeriodFrequency = 105;
  static constexpr int kAttrPeriodExtra = 106;
  static constexpr int kAttrPeriodColumnKind = 210;  // the period column a copy was made from
  // The second header lines and period attributes of the table's period
  // columns from the period.
  void SetPeriodTitles(BDTabDati* table, const DatiSelezionaPeriodo& period);
  // In multi-currency files the currency period fields (1235 to 1239) of
  // every source row into the target row of the same index.
  void CopyCurrencyPeriodFields(BDTabDati* target, const BDTabDati* source) const;
  // A copy of the period column of that kind (1030 to 1034) for a period
  // table: the new id, name "<base name>_<period number>" (base names
  // Opening, Debit, Credit, Balance, Movement, as the statements look them
  // up), the kind's header, width 280, the file's amount type, computed; attribute 210 the
  // kind and the period attributes of the source column in view 15.
  Colonna MakePeriodColumn(const BDTabDati& source, int kindColumn, int newId,
                           int periodNumber) const;
  // Block n of a period table: five copies of the period columns 1030 to
  // 1034 (ids 15000 + 20 n + k, attribute 200 "1") appended to its columns,
  // each entered into the sum columns as "decimals,rounding" of the file's
  // amounts, and every row takes the period values of the source row of the
  // same index.
  static constexpr int kPeriodBlockFirstId = 15000;
  static constexpr int kPeriodBlockStep = 20;
  static constexpr int kAttrPeriodBlockColumn = 200;
  void AddPeriodColumnBlock(int block, const BDTabDati& source, BDTabDati* periodTable,
                            ContCampo* sumColumns) const;
  // The period tables of the statements by period and by segment: 151 a
  // copy of Accounts, 152 of Categories (made or emptied), named, titled,
  // their current view without the period columns; their ids go into the
  // options. False when neither source table exists.
  bool BuildPeriodTables(ContiPerPeriodo_Parametri& options);
  // Views 2 "Complete", 202 "Balances" and 201 "Totals" of a period table
  // from its copied period columns; 151 shows 202, 152 shows 201.
  void BuildPeriodTableViews(BDTabDati* table, const ContiPerPeriodo_Parametri& options);
  // The period, segment and column settings into the table's properties.
  void SetPeriodTableProperties(BDTabDati* table, const ContiPerPeriodo_Parametri& options);
  // "period; segment description; Columns ..." for the titles of a period
  // table; with the label flag the long label and a final ";".
  CStringW MakePeriodTitleText(const BDTabDati* table, const ContiPerPeriodo_Parametri& options,
                               bool withLabel) const;
  // The period tables of a statement by period or by segment: 151 from
  // Accounts and 152 from Categories, with one block of period columns per
  // sub-period or segment (and a total block when asked), their views,
  // properties and group totals. The record's period is first completed
  // from the file's; its block counter and whole period are set. Accounts
  // and Categories end without period values. False when no period table
  // could be made.
  bool ComputeStatementTables(ContiPerPeriodo_Parametri& options);
  // A table of the file made or emptied for a report result: the columns
  // and views of the source, its names, display group and second
  // attribute. Never saved with the file.
  static BDTabDati* ResetReportResultTable(QulCartella* file, int id, const BDTabDati& source, unsigned names,
                                           int displayGroup, int sourceAttribute);
  // Column kind 0: block 0 over the record's period.
  void ComputeSinglePeriod(ContiPerPeriodo_Parametri& options);
  // Column kind 1: blocks 1.. per sub-period, block 0 for the total.
  void ComputeByPeriods(ContiPerPeriodo_Parametri& options);
  // Column kind 2: blocks 1.. per segment of the level, block 0 for the total.
  void ComputeBySegments(ContiPerPeriodo_Parametri& options);
  // The group rows of the period table take the sums of the set's columns.
  void ComputeGroupTotals(BDTabDati* periodTable, const ContCampo& sumColumns) const;

  // --- Shared row checks, postings and computed values (ContBaseRowChecks.cpp) ---
  // Kinds of a posting.
  static constexpr int kPostNone = 0;
  static constexpr int kPostMovement = 2;      // Debit/Credit (Income/Expenses) and Balance
  static constexpr int kPostBeforePeriod = 3;  // PeriodBegin
  static constexpr int kPostWithinPeriod = 4;  // PeriodDebit/PeriodCredit
  // One amount to post on an account's totals: a negative amount is posted
  // as credit, any other as debit; with add false it is taken out again.
  struct PostingRequest {
    CStringW amount;
    int tableId = 0;  // 100 Accounts or 101 Categories
    int row = -1;
    bool add = true;
    int kind = kPostNone;
  };

  // Reads Group, Account, Gr, Section, Opening and Balance into the record,
  // classifies the code and sets the error flags and level shared by both
  // kinds. False (record reset) without the table.
  bool CheckAccountRowBase(BDTabDati* table, int rowIndex, const Riga& row, TipoContiBase& record);
  // Level 2 when an error flag of the record is set.
  void SetAccountRowErrorLevel(TipoContiBase& record) const;
  // The code-kind flags of the record from its code.
  void SetCodeKindFlags(TipoContiBase& record) const;
  // The whole check of a VatCodes row; false without VatCodes.
  bool CheckVatCodeRow(int rowIndex, const Riga& row, TipoRigaCodIva& record);
  // The messages of the set flags of a checked VatCodes row.
  void ReportVatCodeErrors(const TipoRigaCodIva& record);
  // The row hook of VatCodes (after the change only): the row's level and
  // messages, and the full recheck when a parameter of a code changed.
  void OnVatCodeRowChange(bool after, int rowIndex, int column);
  // The information-pane lines of the current VatCodes row.
  void ShowVatCodeInfo(int rowIndex, int column);
  // The messages of a read transaction row (its table and row).
  void ReportTransactionErrors(BDTabDati* table, const TipoMovBase& record);
  // Its information-pane lines from the line given; answers the next line.
  int ShowTransactionErrors(const TipoMovBase& record, int firstLine);
  // Posts through the table with the change hooks and the file's amount
  // format. An empty amount or kind none posts nothing and succeeds; a
  // table other than 100 or 101 fails.
  bool PostAmount(PostingRequest request);
  bool PostDebit(const CStringWBase& amount, int tableId, int row, bool add, int kind);
  // The amount with its sign changed.
  bool PostCredit(const CStringWBase& amount, int tableId, int row, bool add, int kind);
  // PostAmount of the amount, its sign changed first with negate.
  bool PostSignedAmount(const CStringWBase& amount, bool negate, int tableId, int row, bool add,
                        int kind);
  // While a batch is set, the additions and subtractions of PostCell and
  // PostToText are gathered in it until its Flush; without one they are
  // applied at once. The caller owns the batch and clears it before it goes.
  void SetPostingBatch(PostingBatch* batch) { m_postingBatch = batch; }
  // Threads that read the rows of a recheck (and check and post the rows of
  // an import, and read the rows of StreamReadRows): 0 as many as the
  // machine has (at most 8), 1 none besides the caller's.
  int recheckThreads = 0;
  // The replay of a recheck: derive(row, slot) for the rows of the table on
  // up to recheckThreads threads (the key indexes made fresh first, so the
  // threads only read), and in row order a progress step and apply(row,
  // slot) under the change guard, as the row hooks run (RowWorkers::Stream).
  // The rows ahead are derived while a row is applied: apply must write
  // nothing that derive reads, except the row it applies. The slot is row %
  // RowWorkers::SlotsFor(rows). False, with the row, where the guard refused
  // a row (the file is marked for a recheck) or, with popStops, where its
  // pop answered false. With pooled, each thread derives with a block pool
  // of its own in use (RowWorkers::Stream).
  bool ReplayRows(BDTabDati* table, bool popStops,
                  const std::function<void(int32_t row, size_t slot)>& derive,
                  const std::function<void(int32_t row, size_t slot)>& apply, int32_t& stoppedAt,
                  bool pooled = false);
  // The same for the count rows from first on (rows just inserted): the
  // slot is (row - first) % RowWorkers::SlotsFor(count).
  bool ReplayRows(BDTabDati* table, int32_t first, int32_t count, bool popStops,
                  const std::function<void(int32_t row, size_t slot)>& derive,
                  const std::function<void(int32_t row, size_t slot)>& apply, int32_t& stoppedAt,
                  bool pooled = false);
  bool HasPostingBatch() const { return m_postingBatch != nullptr; }
  // While a record is set on a thread, PostCell and PostToText called on
  // that thread only take their steps down in it (the file is read, not
  // written); AddRecordedPostings adds them to the batch later. Null ends it.
  static void SetThreadPostingRecord(PostingRecord* record);
  // The steps of a record added to the posting batch (there must be one).
  void AddRecordedPostings(const PostingRecord& record);
  // A message about a row (MsgMgr::AddMsgId); while a record is set on the
  // thread (SetThreadMessageRecord), only taken down in it, to be sent later
  // in order. Null ends it.
  static void ReportRowMessage(QulDataUnit* unit, const CStringW& item, unsigned id, int row,
                               int column = 0);
  static void SetThreadMessageRecord(RowMessageRecord* record);
  // The messages report sends about a row of the table after a change of
  // its cell column: for a typed cell (column above 0) each message is said
  // once for the row, and not again at each further cell the user commits
  // while it stays; one that goes away and comes back, or that names
  // another value, is said anew. For a whole row (column -1) they are sent
  // as they come. The messages of a typed cell are listed without the
  // modal box (MsgMgr::ListTypedRowMsgId): every row hook of a kind says
  // its row errors through here.
  void ReportRowMessagesOnce(BDTabDati* table, int rowIndex, int column, const std::function<void()>& report);
  // The group totals of a table. After a typed cell (UpdateTypedTotals)
  // their messages are listed without the modal box (MsgMgr::
  // ListTypedRowMsgId), each once while it stays; any other run sends them
  // as they come, and what a typed run said is forgotten.
  void RunGroupTotals(BDTabDati* table, StruTotaliGruppi& totals);
  // copy becomes row, sharing its texts instead of copying their units (the
  // first write to a text of either makes it its own).
  static void ShareRow(Riga& copy, const Riga& row);
  // stored becomes the derived row as ShareRow makes it, but takes its
  // texts over instead of sharing them (no count of a block another thread
  // wrote changes here); the derived row is left with empty texts.
  static void TakeDerivedRow(Riga& stored, Riga& derived);
  // Whether the change of the column of an Accounts or Categories row (the
  // row as it is after the change) leaves totals that only a recheck can
  // mend; these changes post nothing. A code typed: the row keeps the totals
  // of the code it had, while the transactions name codes as before. A
  // group cleared: the row keeps its group's sums. A currency cleared: the
  // amounts in currency no longer count.
  static bool NeedsRecheckAfterAccountChange(const Riga& row, int column);
  // The value of an amount as the format shows it: a text of more decimals
  // rounded with the format's decimals and rounding (as every posted
  // operand is), 0 for an empty text or one that is not a number.
  static Decimal ValueInFormat(const CStringWBase& amount, const DecimalFormat& format);
  // table->SetCellDecimal (false without the table).
  bool PostCell(BDTabDati* table, int32_t row, int column, const CStringWBase& amount,
                int operation, int decimals, int rounding);
  // A sum kept as text plus or minus the amount (PostingBatch::AddToTextNow).
  void PostToText(CStringW& sum, const CStringWBase& amount, bool add, const DecimalFormat& format);
  // VatAccountAmount and the cost-centre amounts of the record into the
  // row; true when a value changed.
  bool WriteComputedTransactionValues(Riga& row, const TipoMovBase& record) const;
  // The same values added to writes made together.
  void AddComputedTransactionValues(RowCellWrites& writes, const TipoMovBase& record) const;
  // The row hook of the memorized-text table (1001): a whole-row change
  // drops the computed fields (1000 to 1999, system-protected columns).
  void ClearComputedFields(int tableId, int rowIndex, int column);
  // The account's Description into a field of the row when it differs.
  bool CopyAccountDescription(int accountRow, int tableId, Riga& row, int field) const;
  // The same added to writes made together (the account's row stays).
  void AddAccountDescription(RowCellWrites& writes, int accountRow, int tableId, int field) const;
  // The Description of an account's row in place; empty without the row.
  std::u16string_view AccountDescription(int accountRow, int tableId) const;
  static bool HasBudget(const Riga& row);
  static bool HasPrior(const Riga& row);
  // "Possible difference (from row: @1  - to row: @2)".
  static CStringW FormatDifferenceMessage(int firstRow, int lastRow);
  // One Transactions row as the difference search sees it.
  struct DifferenceRow {
    CStringW balance;              // what the row leaves unbalanced; empty when none
    CStringW date;                 // its Date
    bool postsOnAccounts = false;  // it posts an amount on an account or on VAT
  };
  // The search for a transaction difference (command 5018): rows that leave
  // a balance open a group until it balances again; a posting row after an
  // open group (not a document continued on another date) closes it as a
  // difference (5665, item the difference). The first group is shown, or
  // 5666 reported. `read` reads a row, sets its message level and reports
  // its messages. Answers whether a difference was found.
  bool SearchTransactionDifference(const std::function<DifferenceRow(int32_t, const Riga&)>& read,
                                   unsigned progressText);
  // File > Merge file: the other file's transactions go through the refusal
  // the imports apply (the installed MergedTransactionsRefusal; none
  // installed: all come in).
  int32_t RefuseMergedRows(BDTabDati* table, RigaList& rows) override;
  // The installed MergedRowsEnd (none installed: none).
  std::shared_ptr<void> MergeRoadEnd() override;
  // Merged rows: locked transactions come in unlocked; accounts, groups and
  // identical VAT codes already present are refused.
  bool AcceptMergedRow(BDTabDati* table, Riga& row) override;
  // The other book is refused when its basic currency is another one
  // (kMsgMergeOtherBasicCurrency) or when it has a VAT code of the same
  // name as this book's with another rate, account or due mark
  // (kMsgMergeVatCodeDiffers, naming the code): its rows would book other
  // amounts here. A VAT code, rate or account it has and this book lacks
  // passes KeepsPostingsOfNewRow: one that would make this book's rows post
  // otherwise (their rows in error until then) refuses the merge with the
  // window's message.
  // A file it accepts is the source of the merge under way: the settings
  // then taken from it (CopySettingsFrom) leave this book's money settings.
  bool CanMergeFrom(QulCartella* other) override;
  // Whether the book has a transaction row or an opening balance: amounts
  // written in its basic currency.
  bool HoldsMoney() const;

  // --- The transaction lock (ContBaseLock.cpp) ---
  // Every Transactions row dated on or before the new date and not yet
  // locked gets the next LockNumber, the running LockAmount, its LockLine
  // and LockProgressive, and protection 2; the date and the password (clear
  // text, stored hashed; empty keeps the stored one) go into the base data.
  // The first lock date of a book that holds undated rows makes the book
  // ignore them: the book is rechecked (each such row named), and the undo
  // step holds the whole file.
  // False when the stored date is later than the new one, the file's
  // hashMethod is not 0, or nothing was locked and date and password are
  // the stored ones.
  bool LockTransactions(const CStringWBase& newDate, const CStringWBase& newPassword);
  // Every locked row loses its lock fields and protection; the lock date and
  // password are emptied. False without Transactions or without a lock date.
  bool RemoveTransactionLock(bool withUndo);
  // Fills the record from the hash chain of the locked rows; answers its
  // validity (true when no lock is used). rowsInError is left as it is.
  bool VerifyTransactionLock(InfoBloccoRegistrazioni& info);
  // The ids of the columns whose values make a row's text, ascending: the
  // master columns of Transactions above 0 without the lock columns and, in
  // cash books, Balance.
  std::vector<int> LockHashColumns() const;
  // The row's LockLine into rowHash and its LockProgressive into
  // progressive, which holds the previous locked row's progressive on entry.
  static void ComputeLockHash(const std::vector<int>& sortedColumns, const Riga& row,
                              CStringWBase& progressive, CStringWBase& rowHash);
  // A row that is not locked loses the four lock fields; true when it had a
  // LockNumber.
  static bool ClearLockFields(Riga& row);
  // The typed text against the stored lock password (true when none).
  bool MatchesUnlockPassword(const CStringWBase& typed) const;
  // The unlock command: the lock password when one is stored (checked
  // against its hash; a wrong one reports "Invalid password"), then the
  // Yes/No question; Yes removes the lock with undo. True when removed.
  bool CmdUnlockTransactions();
  // The start of the lock command: the message list cleared, the record
  // filled by the row check and the lock check, the base data written into
  // the settings. Answers the lock's validity.
  bool PrepareLockCommand(InfoBloccoRegistrazioni& info);
  // The earliest non-empty Date of Transactions (the new lock's default).
  CStringW GetEarliestTransactionDate() const;
  // The end of the lock command after OK, with the record of its start:
  // nothing while the chain is broken or when neither the date nor the
  // password changes; rows in error report "Transaction errors: Impossible
  // to lock" in the message dialog; otherwise the lock, the record filled
  // again and the computed data refreshed. True when something was locked
  // or the date or password changed.
  bool ApplyLockCommand(InfoBloccoRegistrazioni& info, const CStringWBase& newDate,
                        const CStringWBase& newPassword);
  // The lock report: the record's full lock lines in the file's information
  // table titled "Lock info", shown in a window; then the computed data are
  // refreshed.
  void ShowLockReport(const InfoBloccoRegistrazioni& info);

  // --- Commands on Transactions as a whole (ContBaseTransactionCommands.cpp) ---
  // Transactions sorted by Date as one undo step "Sort rows"; the empty
  // rows that come first go, but one row always stays.
  bool SortTransactionsByDate();
  // The temporary table 1000 "Selections(<Transactions>)": copies of the
  // transactions with an expiry date and no payment date, by expiry date
  // (one empty row when there are none). Null without Transactions.
  BDTabDati* BuildExpiryDatesTable();
  // The journal table 160: copies of the transactions of the journal
  // period of the base data (all without a period), sorted by its sort
  // column when above 0, one empty row when there are none; with a period
  // its name, titles and property 17 take the period's text. The recompute
  // flag first brings the running balance of cash books up to date.
  BDTabDati* BuildJournalTable(bool recompute);
  // The choices of a sort-column list: "None" (0), then every date column
  // of the list as "name \theader" (the description without a header)
  // with its id; field 1 the id, field 3 the text.
  static void FillDateColumnChoices(const ColonnaList& columns, ListaContCampo& list);
  // The journal settings of the base data take the period and the sort
  // column (the file is marked modified when they differ), then the
  // journal is built and shown; false when it could not be built.
  bool ApplyJournalSettings(const DatiSelezionaPeriodo& period, int sortColumn);
  // Brings the running balance of cash books up to date; nothing here.
  virtual void RecomputeRunningBalance();

  // --- Links to documents (ContBaseLinks.cpp) ---
  // The link of a Transactions row: the document chosen in the open-file
  // dialog (secure types), relative to the file's folder when it lies below
  // it, written as one undo step "Edit"; the chosen folder is remembered.
  // A protected table or row is reported and refused. True when stored.
  bool AddLink(BDTabDati* table, int32_t row);
  // The document of the link (made absolute against the file's folder) to
  // the desktop's opener; a web address as it stands. A document whose
  // extension is not a secure one is reported and not opened. True when it
  // was handed over.
  bool OpenLink(const CStringWBase& link);
  // The link of a Transactions row removed (one undo step "Edit"), with the
  // refusals of AddLink. True when removed.
  bool RemoveLink(BDTabDati* table, int32_t row);
  // The table and current row of the active grid view; false without one.
  static bool GetActiveGridRow(BDTabDati*& table, int32_t& row);

  // --- File information (ContBaseInfo.cpp) ---
  // The base-data block; when the builder asks for it, Shift+F9 first.
  void AddAccountingInfo(FileInfoBuilder& builder);
  // The block of Accounts or Categories: the table, its groups and accounts,
  // the hashes of the balances and (Accounts) of the opening balances.
  void AddAccountsInfo(FileInfoBuilder& builder, BDTabDati* table);
  void AddExchangeRatesInfo(FileInfoBuilder& builder);
  void AddVatCodesInfo(FileInfoBuilder& builder);
  // The table hashed over the columns, its first and last dates and the
  // lock lines (checked without the row checks).
  void AddTransactionsInfo(FileInfoBuilder& builder, const std::vector<int>& hashColumns);
  // The row checks and the lock check, then the lock lines (full).
  void AddLockInfo(FileInfoBuilder& builder);
  // The lock lines of the record; full adds the file's general lines first.
  void AddFileInfoLines(FileInfoBuilder& builder, const InfoBloccoRegistrazioni& info, bool full);

  // --- Whole-file settings (ContBaseFileSettings.cpp) ---
  // The base data and report texts of another accounting file.
  void CopySettingsFrom(QulCartella* other, bool flag) override;
  // On the file of a new year: the period a year later, the year in the
  // headers, report variables and favourites, no stored periods.
  void UpdateFavouritesForNewYear();
  // The periods stored in the base data and the favourites cleared.
  virtual void UpdateReportFavourites();
  // After "Create file copy": the copy options asked, then the data the
  // copy does not keep removed. False when cancelled.
  bool OnFileCopyCreated() override;
  // The copy of this file that becomes next year's file (Create New Year),
  // with this file's password. A copy that could not be made is told with
  // kMsgCopyFileNotMade unless the copy itself told why; a copy that isKind
  // refuses is told with wrongKindMessage and closed. Null in both cases.
  QulCartella* CreateNewYearCopy(const std::function<bool(QulCartella&)>& isKind, unsigned wrongKindMessage);
  // The previous-year file of "Update opening balances", asked in the
  // installed dialog (which starts from the base data's name); empty on
  // Cancel or without the dialog.
  CStringW AskOpeningBalancesFile();
  // The balances of every account against the other file's; each code that
  // differs is reported (6160). True when none differs.
  bool CompareBalancesWith(ContBase* other, bool compareDebitCredit);
  // "File and accounting properties": the edited properties and base data
  // become the file's as one undo step; views, recheck marks and the
  // previous year's cache follow what changed. True on OK.
  bool EditFileProperties(OWL::TWindow* parent) override;
  // Command 2237: the list of functionality to add (the address columns of
  // Accounts); enabled outside cash books until the addresses are there.
  void AddNewFunctionalities() override;
  bool CanAddNewFunctionalities() override;
  // The address columns appended to Accounts (hidden in its views) with the
  // view "Address" that shows them, as one undo step.
  void AddAddressFunctionality();

  // --- Amount texts ---
  // With the open file's amount decimals and rounding.
  CStringW FormatAmount(const Decimal& value) const;
  // With the base data's decimals and rounding of amounts in currency.
  CStringW FormatCurrencyAmount(const Decimal& value) const;

  // --- Schemas of new files (ContBaseSchemas.cpp) ---
  // The hidden code columns every table's views begin with: Index (1),
  // SysCod (2) and Section (4).
  void AppendLeadingSystemColumns(ColonnaList& view) const;
  ColonnaList BuildTransactionBaseColumns(bool forBudget) const;
  ColonnaList AddVatColumns() const;
  ColonnaList AddCostCenterColumns() const;
  ColonnaList AddExpiryColumns() const;
  ColonnaList AddLockColumns() const;
  ColonnaList AddAddressColumns() const;
  // The view's Visible flags rewritten into the Address view of Accounts.
  static void SetAddressViewColumns(ColonnaList& view);
  void BuildVatCodesColumns(ColonnaList& view) const;
  // A new VatCodes table (110) with its views and one empty row; the caller
  // adds it to the file.
  std::unique_ptr<BDTabDati> CreateVatCodesTable() const;
  // The transaction columns turned into the VatReport view.
  void AddVatReportColumns(ColonnaList& view) const;
  // The VAT data removed from the base data and every row.
  void ClearVatData();
  // The address fields removed from every Accounts row (Company and Code stay).
  void ClearAddressData();
  // Fields 1350 to 1499 removed from the row.
  static void ClearTransactionWorkColumns(Riga& row);

  // --- ExchangeRates and VatReport (ContBaseRatesVat.cpp) ---
  static ColonnaList BuildExchangeRatesColumns(unsigned language, bool history);
  // An exchange-rate table of a file saved before the Multiplier column took
  // negative values kept that column's minimum 0 with the file: the minimum
  // is dropped, so that the other direction's multipliers (-1, -100) are
  // taken as in a new file. Any other minimum is the user's and stays.
  static void TakeNegativeMultipliers(BDTabDati* rates);
  // A new VatReport table (111) from the kind's transaction columns: only
  // its definition is saved with the file, and it has no tab.
  std::unique_ptr<BDTabDati> CreateVatReportTable(const ColonnaList& transactionColumns) const;
  static void ShowVatColumnsPresetA(ColonnaList& view);
  static void ShowVatColumnsPresetB(ColonnaList& view);
  static void ShowVatColumnsPresetC(ColonnaList& view);

  // --- Settings (ContBaseSettings.cpp, ContBaseUpgrade.cpp) ---
  // The currency codes into the second header lines of the amount columns;
  // with a step the current views are recorded in it first.
  void RebuildViews(PassoUndo* step);
  // The rounding of the file's amounts and of both currency amounts.
  void SetAmountRounding(int rounding);

  // The language of the open file's texts.
  unsigned GetLanguage() const;

 protected:
  bool ReadsRowsOnce() const { return m_rowsReadOnce > 0; }
  // Enabled when the installed command host can run the command (the kinds'
  // commands whose work lives in the modules above).
  void CeHostCommand(OWL::TCommandEnabler& enabler);

 private:
  // An account a row of Accounts brings (at rowIndex, not yet in the table)
  // keeps the currency the transactions that name it are written in, by the
  // rule of a currency typed over the rows of an account; true where the
  // kind keeps no account in a currency of its own.
  virtual bool KeepsCurrencyOfNewAccount(int32_t rowIndex, const Riga& added);
  // The rule of KeepsPostingsOfCell over the row as it stands (row), or over
  // a row the table does not hold yet (added), whose every cell is new.
  bool KeepsPostingsOfRowCell(int tableId, const Riga& row, bool added, int32_t rowIndex, int column,
                              const CStringWBase& value);
  // What a kind read of the rows for a RowsReadOnce, forgotten with it.
  virtual void ForgetRowsReadOnce() {}
  int m_ownRateWrites = 0;
  // The RowsReadOnce alive, and the rows each code is named by, read once.
  int m_rowsReadOnce = 0;
  std::unique_ptr<std::unordered_map<std::u16string, int32_t>> m_rowsPostingTo;
  // Edit > Rename writes the code cell after the rows that name it.
  int m_renamingCode = 0;
  // The row of Accounts or Categories whose code KeepsPostingsOfCell took as
  // an account the table lacked: booked once the cell is written.
  struct CodeTyped {
    int table = -1;
    int32_t row = -1;
  } m_codeTyped;
  // A code of the rows [first, last] of Accounts, Categories, VatCodes or
  // ExchangeRates that the book would lack without them (CanDeleteRows'
  // rule): named by transactions, or (a currency) by the opening in that
  // currency of the account openingAccount.
  struct CodeStillUsed {
    CStringW code;
    CStringW openingAccount;
  };
  std::vector<CodeStillUsed> FindCodesStillUsed(int tableId, int32_t first, int32_t last, BDTabDati*& table);
  static const OWL::TResponseTable& Responses();
  // A rename begins: both codes set, the settings saved, and a new code
  // already present confirmed by the user (for a group only when exactly
  // one row holds it).
  bool ConfirmNewCode(DatiRinominaCodice& context, const BDTabDati& table, int column, bool group);
  bool SetRenamedCell(DatiRinominaCodice& context, BDTabDati* table, int row, int column,
                      const CStringW& code);
  // Part of each code replaced; changed ones kept for undo (the DIVISA and,
  // with various, VARIA records of the base data) and written.
  bool ReplaceBaseDataCodes(DatiRinominaCodice& context, const std::vector<CStringW*>& codes,
                            int part, bool withVarious);
  // ReplaceRow unless the row is protected.
  bool ReplaceRowChecked(BDTabDati* table, int row, const Riga& changed);
  void CmRecalculate();
  void CmRecheckAll();
  void CmHostCommand(unsigned id);
  void CeUnlockTransactions(OWL::TCommandEnabler& enabler);
  void CeVatReport(OWL::TCommandEnabler& enabler);
  void CeLinkCommand(OWL::TCommandEnabler& enabler);
  void CmSortTransactionsByDate();
  void CmShowExpiryDates();
  void CmRecurringTransactions();
  void CmAddLink();
  void CmOpenLink();
  void CmRemoveLink();
  // A protected table or row is reported; false then.
  bool CanEditLinkRow(BDTabDati* table, int32_t row) const;
  bool WriteLink(BDTabDati* table, int32_t row, const CStringWBase& link);

  // The file being merged into this one, between CanMergeFrom and the
  // settings taken from it.
  QulCartella* m_mergeSource = nullptr;
  DatiBaseConta m_baseData;
  RigaList m_previousYearTransactions;
  CStringW m_reportVariables;
  CStringW m_reportMargins;
  CStringW m_reportTexts;
  CStringW m_reportStyle;
  BDTabDati* m_budget = nullptr;
  BDTabDati* m_accounts = nullptr;
  BDTabDati* m_categories = nullptr;
  BDTabDati* m_transactions = nullptr;
  BDTabDati* m_vatCodes = nullptr;
  BDTabDati* m_exchangeRates = nullptr;
  BDTabDati* m_accountCard = nullptr;
  BDTabDati* m_vatReport = nullptr;
  BDTabDati* m_totals = nullptr;
  PostingBatch* m_postingBatch = nullptr;
  // What ReportRowMessagesOnce said last for each row (table id and row id).
  std::unordered_map<uint64_t, std::vector<std::u16string>> m_saidForRow;
  // What RunGroupTotals said last after a typed cell, for each table id.
  std::unordered_map<int, std::vector<std::u16string>> m_saidForTotals;
  // Set while the totals after a typed cell run.
  bool m_typedTotals = false;
  // The findings of the whole book (its difference) the end of the last
  // step named or found named, by text.
  std::set<std::u16string> m_namedBookFindings;
  // The change count at which the whole check last held (NoteMoneyHeld).
  uint64_t m_moneyHeldAt = UINT64_MAX;
  bool m_moneyHeld = false;
  // The Transactions rows ForEachPeriodTransaction walks, with their modes;
  // null for all, each row's mode read from its date.
  const std::vector<PeriodTransaction>* m_periodWalk = nullptr;

  // The period columns' end and movement and their titles, after the
  // movements were posted.
  void SumPeriodColumns(const DatiSelezionaPeriodo& period, int mode, int segmentLevel,
                        const CStringW& segment);
};
