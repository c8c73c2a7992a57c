#pragma once
// ContDoppia: the kind of every double-entry accounting file (100.100 to
// 100.150). It settles from the file kind whether the file keeps VAT and
// foreign currencies, builds the tables of a new file (ContDoppiaSchemas.cpp),
// supplies its menus and command table, and converts amounts between the
// currencies of the file (ContDoppiaCurrency.cpp).
//
// The kind factory makes it (InstallDoubleEntryKind registers the maker); it
// lives as long as its file. ConIva, ConMultiDivisa and TipoConta are fixed
// at construction: converting a file to another kind makes a new file.
//
// Errors: nothing throws. Conversions answer false when they cannot compute
// and leave their result empty.
// Threads: the user-interface thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "accounting/ContBase.h"
#include "doubleentry/TipoMovDoppia.h"

class BDTabDati;
class ColonnaList;
class ContCassa;
class DatiNuovaCartella;
class DlgCD_RiportaSaldi_Parametri;
class FileInfoBuilder;
class InfoPaneWriter;
class PostingBatch;
class ProspettoParam;
class QulCartella;
class StruTotaliGruppi;
class Riga;
class RigaList;
class SchedaConto_Parametri;
class TipoContiDoppia;

class ContDoppia : public ContBase {
 public:
  // The kind's two menus and the titles of its menu slots.
  static constexpr int kMenuAccount1 = 9010;
  static constexpr int kMenuAccount2 = 9017;

  // The kind flags from the (group, kind) pair: currencies for 100.120 to
  // 100.150, VAT for 100.110, 100.130 and 100.150.
  ContDoppia(QulCartella* file, const TipoCartella& type, const DatiNuovaCartella& params);
  ~ContDoppia() override;

  // --- The kind and its row records ---
  ContDoppia* AsContDoppia() override { return this; }
  // A TipoContiDoppia, a TipoMovDoppia.
  std::unique_ptr<TipoContiBase> MakeAccountRowRecord() const override;
  std::unique_ptr<TipoMovBase> MakeTransactionRowRecord() const override;
  // The rows are read on several threads (ParallelRowReading held).
  bool StreamReadRows(int32_t count, const std::function<void(int32_t row)>& read,
                      const std::function<bool(int32_t first, int32_t last)>& apply, bool pooled) override;
  // The readers below for a TipoContiDoppia or TipoMovDoppia; any other
  // record is reset and the answer is false.
  bool ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row,
                      TipoContiBase& record) override;
  bool ReadTransactionRow(int rowIndex, const Riga& row, TipoMovBase& record) override;
  // In a book without currencies a reader of its own that reads only the
  // cells the answers need; with currencies the base's.
  std::unique_ptr<VatLineReader> MakeVatLineReader() override;
  bool ReadMoneyRow(int rowIndex, const Riga& row, MoneyRow& out) override;

  // --- Hooks of QulAction ---
  bool Find(OWL::TEventInfo& info) override;
  bool CreateTables() override;
  int GetMenuId(int n) override;
  int GetMenuTitleId(int n) override;
  bool OnFileMerged(QulCartella* other) override;
  // The properties sheet starts from the rate of currency 2 in ExchangeRates.
  bool EditFileProperties(OWL::TWindow* parent) override;
  // Before (changing) and after (changed) every cell or row change (column
  // -1) of a table: Accounts, Transactions and Budget keep the running
  // totals; VatCodes and the memorized texts have their own hooks. False
  // when the change guard refuses the change (a loop).
  bool OnCellChanging(int table, int row, int column) override;
  bool OnCellChanged(int table, int row, int column) override;
  // ContBase's rule, and a transaction's exchange rate of zero or below
  // (kMsgRateNotPositive): the type would store a zero as an empty cell,
  // which the row then fills with the rates table's rate without a word.
  unsigned RefuseCellValue(int tableId, int column, const CStringWBase& value) override;
  // Rows inserted into Transactions or Budget while a posting batch is set
  // (an import) take their hooks together: derived on several threads
  // ahead of the rows applied in order, as a recheck replays them, with the
  // same rows, messages and sums as one by one.
  bool TakesInsertedRowsTogether(int table, int32_t count) override;
  void OnRowsInserted(int table, int32_t first, int32_t count) override;
  // F9: the group totals of Accounts, then every account row reread.
  void Recalculate() override;
  // Shift+F9: every running total cleared and rebuilt by replaying every
  // row through the row hooks, then the group totals.
  void RecheckAll() override;
  // After an edit: the group totals when they are out of date and the file
  // does not recalculate manually.
  void UpdatePendingTotals(bool now) override;
  // The second currency's current rate into the base data (LoadCurrency2Rate).
  void PrepareBaseDataForEditing() override;

  // --- Row services (ContDoppiaServices.cpp) ---
  // An imported Transactions row: its VatCode from its accounts (VAT
  // files), its currency columns completed (multi-currency files).
  void CompleteRow(int table, Riga& row) override;
  // The "File info" lines: the base data, the currency settings, the
  // imbalances and differences, then Accounts, Transactions (hashed over
  // date, description, amount, accounts, currency columns and VAT code),
  // VatCodes and ExchangeRates.
  void AddFileInfo(FileInfoBuilder& builder) override;
  // True without a Totals row "00", when that row has a balance or an
  // opening, or when the base data hold a debit/credit or opening difference.
  bool HasAccountingImbalances();
  // Multi-currency files: an account of BClass 1 to 4 with an exchange
  // difference that was not posted.
  bool HasUnpostedExchangeDifferences();
  // Every Transactions row read with the date required; the rows in error
  // reported and marked. True when a row is in error.
  bool CheckTransactionRows() override;
  // ProbableIndexGroup of every row: the first row of the multi-row
  // transaction it likely belongs to; field 1201 the group's account (a
  // blank row keeps its own fields).
  void ComputeProbableGroups(ComputedColumns& columns) override;
  // The probable groups worked out row after row as a reader walks the
  // Transactions rows in order: Step takes the next row's record and gives
  // that row's group index (the group's first row, 1-based) and the group's
  // account (empty on the row that opens a group). ComputeProbableGroups
  // keeps them beside the rows; the journal reads them in its own single
  // pass over the rows, writing nothing into the book.
  class ProbableGroupWalk {
   public:
    explicit ProbableGroupWalk(const DecimalFormat& format) : m_format(format) {}
    void Step(int32_t index, const TipoMovDoppia& record);
    // The same step from what it reads of the record: whether the debit
    // and credit accounts and a VAT account are entered, the date, the
    // row's imbalance and its account as entered (the debit's, else the
    // credit's).
    void Step(int32_t index, bool debit, bool credit, bool vatAccount, const CStringW& date,
              const CStringW& imbalance, const CStringW& account);
    CStringW GroupIndex() const;
    // The group's first row, 1-based; 0 before any.
    int32_t GroupRow() const { return m_groupRow; }
    const CStringW& GroupAccount() const { return m_opened ? m_none : m_groupAccount; }
    // Whether a group is open: a balanced row's step reads its date only then.
    bool GroupOpen() const { return m_running.HasText(); }

   private:
    DecimalFormat m_format;
    CStringW m_running;  // the open group's amount; empty: no group open
    CStringW m_groupDate;
    int32_t m_groupRow = 0;  // the group's first row, 1-based; 0: none yet
    CStringW m_groupAccount;
    CStringW m_none;
    bool m_opened = false;
  };
  // While one is held, the book's rows are read on several threads and
  // nothing changes the book: the key indexes are made fresh first, and
  // each thread keeps the posting accounts it found, as in a recheck.
  class ParallelRowReading {
   public:
    explicit ParallelRowReading(ContDoppia& kind);
    ~ParallelRowReading();
    ParallelRowReading(const ParallelRowReading&) = delete;
    ParallelRowReading& operator=(const ParallelRowReading&) = delete;

   private:
    ContDoppia& m_kind;
    uint64_t m_previous;
  };
  // The period's transactions posted into the period columns of their
  // accounts (before the period: PeriodBegin; within: PeriodDebit and
  // PeriodCredit); with a segment level only the codes of that segment, and
  // no cost centres. With report the rows' messages are reported.
  void AccumulatePeriodMovements(const DatiSelezionaPeriodo& period, int segmentLevel,
                                 const CStringWBase& segment, bool report) override;
  // The period walk's rows read on several threads, each row's postings
  // (postRow of the full reading, or of a plain row its two sides read
  // alone) summed there in whole units per period cell of Accounts and
  // Categories, and each cell's sum added to batch as one posting: the
  // values the postings row by row leave. False, with nothing posted, when
  // a posting is not an exact addition to such a cell in the file's amount
  // format.
  bool SumPeriodMovementsInUnits(const DatiSelezionaPeriodo& period, int segmentLevel,
                                 const CStringWBase& segment,
                                 const std::function<void(const TipoMovDoppia&, int)>& postRow,
                                 PostingBatch& batch);
  // Command 5018: where the debit/credit balance goes wrong (5665 for each
  // range, else 5666). True when a difference was found.
  bool CmdSearchTransactionDifference();

  // --- Result tables of the accounting report (ContDoppiaReportTables.cpp) ---
  // The columns these operations read and write besides the account ones.
  static constexpr int kReportTotalsOnly = 1018;   // on a group row: its accounts left out
  static constexpr int kReportKeepRows = 1019;     // the keep mark
  static constexpr int kReportWithMovements = 1020;  // on a group row: its accounts kept
  // Report kinds of the record.
  static constexpr int kReportAsAccounts = 0;
  static constexpr int kReportByClass = 1;
  static constexpr int kReportExternal = 2;
  // The first step of every kind: without a period and subdivision, table
  // 151 (from Accounts) or 152 (from Categories) made or emptied with the
  // source's columns, views and rows, second attribute 100; otherwise the
  // statement tables computed for the record's period (the document's
  // modified state kept), the source's computed table taken as the result,
  // its sum columns given to the totaliser and the other one removed. Null
  // for another source or without the source table.
  BDTabDati* MakeAccountingReportTable(int sourceTableId, ProspettoParam& record,
                                       StruTotaliGruppi& totals);
  // Kind 0: the Accounts rows with their own groups, the options applied,
  // view 1 with two header lines. The accounts that no total of the chart
  // adds up (their Gr names a group the chart does not have, or they have
  // no Gr in a chart whose classes have a common group) are taken out of
  // the lines, where they would sit among the lines of a total that does
  // not count them or, with the group totals only, be in no line at all;
  // those with an amount (or that the options keep without one) are named
  // under the lines, after an empty row, one row each whose description
  // says which and why (9522, 9523), as the statement by groups names them.
  BDTabDati* MakeReportAsAccounts(int sourceTableId, ProspettoParam& record);
  // Kind 2: the accounts placed into the group structure of the accounting
  // report file of the record, then the options applied. Null when the file
  // gives no structure (a result table made by the first step stays).
  BDTabDati* MakeReportFromExternal(int sourceTableId, ProspettoParam& record);
  // Kind 1: the accounts placed under the groups of the Totals table by
  // their BClass, then the options applied.
  BDTabDati* MakeReportByClass(int sourceTableId, ProspettoParam& record);
  // The record's kind: 0, 1 or 2 above; null for another kind.
  BDTabDati* MakeReportOfKind(int sourceTableId, ProspettoParam& record);
  // "acc_externalreport": the external report of Accounts, made protected.
  // Always handled, also when no table could be made.
  bool RunExternalReportCommand(ProspettoParam& record, AccountingCommandRefusal& refusal) override;
  // The table of the record's accounting report file copied into a
  // temporary table of the id (columns and views of Accounts, names 5530).
  // The file is opened only through the document manager and closed again
  // unless it was open before. Null, after 9410 (not found) or 9419 (not an
  // accounting report file) or the manager's own message, when none.
  BDTabDati* OpenExternalReport(const ProspettoParam& record, int tableId);
  // The structure checked (6052, 6053: reported only), the accounts of the
  // result inserted before the structure's group named by their grouping
  // column (Gr set to it), accounts without such a group left out (9418
  // when asked and they carry an amount); the result then holds the
  // structure's rows. A grouping column given by name is looked up once.
  void MergeGroupingStructure(BDTabDati* result, BDTabDati* structure, ProspettoParam& record);
  // The keep mark "1" on every row whose kind's flag is set (a group row,
  // else an account row, else a description row, else any other row),
  // written through the table so that the cell hooks run.
  void MarkRowsByKind(BDTabDati* table, bool descriptions, bool accounts, bool groups,
                      bool others);
  // Keeps the rows the options let through (pass A), carries the marks up
  // the group tree, keeps the empty rows next to kept ones (passes B and C)
  // and removes every row without a mark.
  void ApplyReportOptions(BDTabDati* result, const ProspettoParam& record);

  // --- Year end (ContDoppiaYearEnd.cpp, ContDoppiaExchangeVariation.cpp) ---
  // Command 5015: after the questions on unposted exchange differences and
  // imbalances and the carry-forward dialog, a copy of the file with no
  // transactions whose accounts open with this year's closing balances (as
  // chosen), linked to this file, rechecked and shown with its properties.
  // The new file, or null when the command ended before (a failed copy and
  // a copy of another kind are reported).
  QulCartella* CmdCreateNewYear();
  // On the new file: transactions emptied (one empty row), each account's
  // movements and balances cleared, Prior = last year's Balance, the
  // carried accounts' opening = last year's Balance (BalanceCurrency in a
  // multi-currency file), opening rates = the rates. Rows are written
  // directly, without hooks or undo: the caller rechecks.
  void TakeOverBalances(const DlgCD_RiportaSaldi_Parametri& record);
  // With the allocation on, each pair's amount added to the opening of its
  // account (OpeningCurrency in a multi-currency file) through the cell
  // hooks. The codes of the accounts that are not found (skipped).
  std::vector<CStringW> AllocateResult(const DlgCD_RiportaSaldi_Parametri& record);
  // Message 5658 with each code, for the Accounts table.
  void ReportMissingAllocationAccounts(const std::vector<CStringW>& codes);
  // The accounts the carry-forward dialog offers for the allocation: an
  // empty item, then the balance-sheet accounts (BClass 1 or 2, no
  // segments; in a multi-currency file only those in the base currency),
  // key (field 1) the code, text (field 3) the code, a tab and the
  // description.
  void FillAllocationAccountChoices(ListaContCampo& list) const;
  // The Balance of the Totals group "01" with its sign inverted; empty
  // without that group.
  CStringW ResultToAllocate();
  // Command 5016: Prior and the carried openings taken again from the
  // previous year's file (asked for, relative to this file's folder), the
  // allocation and the opening rates, as one undo step (6032). False when
  // the command ended before changing the file.
  bool CmdUpdateOpeningBalances();
  // Command 9030: the questions, then InsertExchangeRateTransactions; the
  // window shows the first new transaction.
  void CmdExchangeRateVariation();
  // One transaction per unposted exchange difference appended to
  // Transactions, as one undo step (6035). An empty date is asked for
  // (proposed: today, or the period end when that comes first), typed in
  // the user's date format or as "yyyymmdd". False when the date box is
  // cancelled and, after message 3024, for a date that is not valid: no
  // row is written then. True otherwise (also with nothing to book).
  bool InsertExchangeRateTransactions(CStringW& date);
  // The rows of those transactions, dated, into rows (emptied first).
  bool BuildExchangeRateTransactions(const CStringW& date, RigaList& rows);

  // --- F6 actions (ContDoppiaContext.cpp) ---
  // The hint of a Transactions cell (dates, Doc, Description, VatCode, the
  // accounts, and the currency columns of a multi-currency file).
  ContextActionInfo GetContextActionInfo(int table, int row, int column) override;
  // The shared actions first; then the accounts swapped or the currency
  // columns recomputed from the typed text, each one undo step.
  bool ExecuteContextAction(ContextActionRequest& request) override;
  // The typed text stands for its side; an empty text takes the stored one.
  bool SwapDebitCreditAccounts(int row, const CStringW& debitText, const CStringW& creditText);
  // The rate from the typed Amount and AmountCurrency; false when the
  // currency has no rate row.
  bool ComputeRateFromAmount(int row, const CStringW& text);
  // Amount from the typed rate; false when the currency has no rate row.
  bool ComputeAmountFromRate(int row, const CStringW& text);
  // Rate, multiplier and Amount of the typed currency; a currency without
  // rate row is reported (6108) and answers false.
  bool ApplyExchangeCurrency(int row, const CStringW& text);
  // The typed AmountCurrency, then currency, rate and Amount from the
  // accounts' currency.
  bool RecomputeFromCurrencyAmount(int row, const CStringW& text);
  bool ConvertChangedRowToBasic(int rowIndex, Riga& row) override;

  // --- Completion lists (ContDoppiaSmartFill.cpp) ---
  bool HasSmartFill(int table, int row, int column) override;
  // BClass from the Totals groups (never "0..."), Currency, Section marks;
  // the accounts, currency and exchange rates of a transaction-like row;
  // everything else as the accounting base fills it.
  void FillSmartList(int table, int row, int column, const CStringW& typed, int caret,
                     bool filter, ListaContCampo& list) override;
  // The list of an account cell: with the caret in the account (or no
  // caret) the accounts, with it in segment n the segments of level n, each
  // matched against the text of that part.
  void FillAccountChoicesAtCaret(const CStringW& typed, int caret, bool filter,
                                 ListaContCampo& list);
  // In the account cells of a transaction-like table the chosen account or
  // segment replaces the part the caret stands in (trailing separators
  // dropped), the caret after it; elsewhere the whole text. The new caret.
  int CompleteText(int table, int row, int column, CStringW& text, int& caret,
                   const CStringW& chosen) override;
  // The Section marks beginning with the typed text.
  void FillSectionChoices(const CStringW& typed, ListaContCampo& list) const;
  // The current rate of the row's currency, the rate at its date and the
  // rates used by other transactions at the same or the nearest dates. The
  // row is one of the table given.
  void FillExchangeRateChoices(int table, int row, ListaContCampo& list);
  // The segment separator typed in an account of Transactions or Budget.
  bool IsSpecialChar(int table, int row, int column, char16_t character) override;
  // Transactions, Budget and the memorized texts made from Transactions.
  bool IsTransactionListTable(int table) const;

  // --- Information pane (ContDoppiaInfo.cpp) ---
  // The pane rebuilt for the cell: accounting state and checks of an
  // account row, the checks, F6 hint and postings of a transaction row,
  // the VAT code, or the note on a dated exchange rate.
  void OnCurrentCellChanged(int table, int row, int column) override;

  // --- Account card (ContDoppiaCards.cpp) ---
  // The AccountCard table with the movements of the account or cost centre
  // (".", "," or ";") of the parameters: opening, carry-forward, running
  // balances, contra accounts ("[*]" on the row that opened a group of
  // one-sided rows, the opening account in brackets on the others) and
  // totals. A final balance that differs from the account's asks for a
  // recheck (5656). Null without the tables.
  BDTabDati* BuildAccountCard(SchedaConto_Parametri& params) override;
  // One reading of the transactions for the cards that follow: the rows of
  // each account code and the group of one-sided rows each row lies in.
  void BeginAccountCards() override;
  void EndAccountCards() override;
  // A movement into a card row: a negative amount into the Credit columns
  // (negated), any other into the Debit ones; in multi-currency files also
  // the amount in currency and in the second currency.
  void AddAmountToCardRow(Riga& row, const CStringWBase& amount, const CStringWBase& amountCurrency,
                          const CStringWBase& currency) const;

  // --- Recalculation (ContDoppiaRecalc.cpp) ---
  // The amount columns of Accounts (1024 to 1038, and the currency
  // columns of a multi-currency file) as sum columns of a totaliser.
  void AddDefaultSumColumns(StruTotaliGruppi& totals) const;
  // The group totals of a table (Accounts: with the exchange differences
  // first), the budget and prior differences, and the views told.
  // With reports a group code carried by two rows is reported (F9 and
  // Shift+F9); the automatic update runs without.
  void RecalculateGroupTotals(BDTabDati* table, bool markLeaves, const StruTotaliGruppi* extra,
                              bool reports = false);
  // Every row of the table read and checked again; with report its
  // messages; the rows' message levels set.
  void RereadAccountRows(BDTabDati* table, bool report);
  // BalanceCalculated and ExchangeDifference of every account, their sum
  // booked on the exchange profit or loss account, and the second-currency
  // columns. A missing exchange account is always reported.
  void CalculateExchangeDifferences(BDTabDati* table, bool reportMissingAccount);
  // The amount columns written again with the file's formats.
  void ReformatAmountColumns();
  // The replay of a recheck posts the two sides of a transaction together
  // and sums what they post to the Totals rows and to the difference
  // (PostBothSidesTogether); false posts them as an edit does (for tests
  // that compare the two).
  bool replaySidesTogether = true;

  // --- Column lists of a new file (ContDoppiaSchemas.cpp) ---
  ColonnaList BuildAccountsColumns() const;
  ColonnaList BuildTransactionsColumns(bool forBudget) const;
  ColonnaList BuildTotalsColumns() const;
  ColonnaList BuildAccountCardColumns() const;
  ColonnaList BuildVatReportColumns() const;

  // --- Tables of a new file, with their views (ContDoppiaSchemas.cpp) ---
  std::unique_ptr<BDTabDati> CreateAccountsTable() const;
  std::unique_ptr<BDTabDati> CreateTransactionsTable() const;
  std::unique_ptr<BDTabDati> CreateBudgetTable() const;
  std::unique_ptr<BDTabDati> CreateTotalsTable() const;
  std::unique_ptr<BDTabDati> CreateExchangeRatesTable() const;
  std::unique_ptr<BDTabDati> CreateAccountCardTable() const;

  // The exchange-rate accounts emptied, the currency fields removed from
  // every Accounts and Transactions row (a file that lost its currencies).
  void RemoveCurrencyData();

  // --- Converting into a new file (ContDoppiaConvert.cpp) ---
  // Command 2234: a new double-entry or income-and-expense file made from
  // this one, shown in a window; an income-and-expense result has its
  // balances compared with this file's. Null when none was made.
  QulCartella* ConvertToNewFile() override;
  // False, after message 9435, for a VAT or foreign-currency double-entry
  // target when this file keeps no currencies and has no base currency;
  // false without an active window.
  bool CanConvertTo(const TipoCartella& target);
  // A new double-entry file with this file's settings and rows, adjusted
  // to the currencies and VAT of its type; null when none was made.
  QulCartella* CreateDoubleEntryCopy(const DatiNuovaCartella& params, bool show);
  // The base currency in every account and transaction (rate "1.00"), for
  // a file that gained foreign currencies.
  void AddCurrencyData();
  // A new double-entry file made from a cash book or income-and-expense
  // file; null when none was made.
  static QulCartella* CreateFromCashBook(ContCassa& source, const DatiNuovaCartella& params,
                                         bool show);
  // On the new file: the source's VAT codes, accounts, categories and
  // transactions taken over as double-entry rows.
  void TakeOverCashBookRows(ContCassa& source);

  // --- Rows read into records (ContDoppiaRows.cpp) ---
  // Reset, then the values and checks of an Accounts row; tables and row
  // are left as they are. True.
  bool ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row, TipoContiDoppia& record);
  // The same for a Transactions or Budget row. True.
  bool ReadTransactionRow(int rowIndex, const Riga& row, TipoMovDoppia& record);
  // The same with the row's values of kTransactionRowKeys already read
  // (views into the row's record, in that order, each the value a lookup
  // of its key gives): a reader that walks the row for its own needs reads
  // them in the same walk.
  static constexpr int kTransactionRowKeyCount = TipoMovBase::kCommonKeyCount + 5;
  static const int kTransactionRowKeys[kTransactionRowKeyCount];
  bool ReadTransactionRow(int rowIndex, const Riga& row, TipoMovDoppia& record, const std::u16string_view* views);
  // One message per flag of the record, with the table, the record's row
  // and column 0.
  void ReportAccountRowErrors(BDTabDati* table, const TipoContiDoppia& record);
  void ReportTransactionRowErrors(BDTabDati* table, const TipoMovDoppia& record);

  // --- Row hooks and postings (ContDoppiaHooks.cpp) ---
  // The hook of each table; after false is the call before the change.
  void OnAccountRowChange(bool after, int rowIndex, int column);
  // A row of ExchangeRates changed (after): the openings of the accounts
  // in other currencies converted again, the group totals to update.
  void OnRateRowChange(bool after, int rowIndex, int column);
  void OnTransactionRowChange(bool after, int rowIndex, int column);
  void OnBudgetRowChange(bool after, int rowIndex, int column);
  // 1353, 1354 and 1123 of the row from its Amount and VAT split (the VAT
  // fields are written when they change); true when the row changed.
  bool ComputePostingAmounts(Riga& row, int rowIndex);
  // The VatCode of the one account of the row that has one (forced, or when
  // the row has none); true when written.
  bool TakeVatCodeFromAccounts(Riga& row, int rowIndex, bool force);
  // CalculateBasicAmount on the row read into a record. True.
  bool UpdateBasicAmount(Riga& row, int rowIndex);
  // Currency, rate, multiplier and Amount of a row from its AmountCurrency.
  void CalculateBasicAmount(Riga& row, const TipoMovDoppia& record);
  // The currency columns of an imported row completed from what it has.
  void CompleteCurrencyColumns(Riga& row, const TipoMovDoppia& record);

  // An imported row of a multi-currency book without its base amount or
  // its currency, or in a foreign currency without its rate or multiplier,
  // completed as the grid completes it (the currency of the debit or credit
  // account, the book's rate and multiplier); a row that has them all is
  // left as written. False when the row has an amount and its currency is not
  // the base currency nor one of the exchange rates (currencyUnknown), or
  // its base amount cannot be computed.
  bool CompleteImportedCurrency(Riga& row, bool& currencyUnknown);

  // 1400 to 1403 and the shared computed amounts, added to writes made
  // together.
  void AddAccountAmountColumns(RowCellWrites& writes, const TipoMovDoppia& record) const;
  // The postings of one row in a mode (ContBase::kPost...), added or taken
  // out. True unless a table is missing.
  bool PostDebitAccount(const TipoMovDoppia& record, bool add, int mode);
  bool PostCreditAccount(const TipoMovDoppia& record, bool add, int mode);
  bool PostVatAccount(const TipoMovDoppia& record, bool add, int mode);
  bool PostCostCenter1(const TipoMovDoppia& record, bool add, int mode);
  bool PostCostCenter2(const TipoMovDoppia& record, bool add, int mode);
  bool PostCostCenter3(const TipoMovDoppia& record, bool add, int mode);
  // An amount in currency on an Accounts (100) or Categories (101) row: a
  // negative one as a credit, any other as a debit; false without the table.
  bool PostCurrencyAmount(const CStringWBase& amountCurrency, int tableId, int row, bool add,
                          int mode);
  bool PostCurrencyDebit(const CStringWBase& amount, int tableId, int row, bool add, int mode);
  bool PostCurrencyCredit(const CStringWBase& amount, int tableId, int row, bool add, int mode);
  // The amount into Opening (opening) or Balance of the Totals rows of the
  // BClass; nothing for an empty amount or a BClass without rows.
  bool PostToTotals(int bClass, const CStringWBase& amount, bool add, bool opening);

  // --- Currency conversions (ContDoppiaCurrency.cpp) ---
  // Results are amount texts, empty for zero. A rate row is a Riga with the
  // ExchangeRates fields of one currency.
  //
  // The rate, multiplier and decimals of the second currency into the base
  // data; the loaded flag is set whether the currency has a rate or not
  // (not in a file without currencies).
  void LoadCurrency2Rate() override;
  bool IsCurrency2RateLoaded() const { return m_currency2RateLoaded; }
  // The current rate row of a currency (a row with rate 1 for the basic
  // currency); false when the currency has none.
  bool FindCurrencyRateRow(const CStringWBase& currency, Riga& rateRow) const;
  // An amount in the basic currency typed as an amount in currency, in the
  // file's amount format.
  void BasicFromCurrencyAmount(const CStringWBase& amountCurrency, CStringWBase& output) const;
  // A basic amount into the row's currency, in the currency amount format.
  void CurrencyFromBasicAmount(const Riga& rateRow, const CStringWBase& basic,
                               CStringWBase& output) const;
  // An amount in currency into the basic currency at the row's rate (through
  // the euro for a euro-referenced row, whose Rate becomes the effective
  // one), in the file's amount format; false when the rate is missing.
  bool CurrencyToBasicAtRate(Riga& rateRow, const CStringWBase& amountCurrency,
                             CStringWBase& output) const;
  // The same at the opening rate (the row is taken as a copy).
  bool CurrencyToBasicAtOpeningRate(Riga rateRow, const CStringWBase& amountCurrency,
                                    CStringWBase& output) const;
  // The rate linking the two amounts, 12 decimals; true and empty when an
  // amount is empty, false when one is zero.
  bool ComputeExchangeRate(const CStringWBase& multiplier, const CStringWBase& amountCurrency,
                           const CStringWBase& amountBasic, CStringWBase& rate) const;
  // The amount in the second currency; false when its rate was not loaded.
  bool ConvertToCurrency2(const CStringWBase& currency, const CStringWBase& amountCurrency,
                          const CStringWBase& amountBasic, CStringWBase& output) const override;

 private:
  // Why the last opening of an external report's structure made none.
  AccountingCommandRefusal m_externalReportRefusal;
  static const OWL::TResponseTable& Responses();
  void CmKindCommand(unsigned id);
  // Enabled when the host can run the command on this file.
  void CeKindCommandOnFile(OWL::TCommandEnabler& enabler);
  void CmSearchDifference() { CmdSearchTransactionDifference(); }

  // The memorized-texts table of a file.
  static constexpr int kMemorizedTextsTable = 1001;
  // Period fields of the currency amounts (no column).
  static constexpr int kPeriodBeginCurrency = 1235;
  static constexpr int kPeriodDebitCurrency = 1236;
  static constexpr int kPeriodCreditCurrency = 1237;

  // decimals: the book's amount decimals, read once per row by the caller.
  // The credit side is read after the debit side of the same record.
  void ReadPostingAccount(std::u16string_view entered, std::u16string_view posted, bool debitSide, int decimals,
                          TipoMovDoppia& record);
  // FindAccountInAccounts, and the BClass of the row found; while a replay
  // reads rows, each thread keeps what it found (m_replayReading).
  bool FindPostingAccount(const CStringW& code, int& row, int32_t& bClass);
  // A Transactions or Budget row during a change: its copy with the derived
  // cells, its record, and whether it must be written back.
  struct PostingRow;
  // The part of a row change that reads the file and changes only the copy
  // of the stored row: safe on several threads at once while nothing
  // writes into the file.
  // The row is read into the record given.
  void DerivePostingRow(bool budget, bool after, int rowIndex, int column, const Riga& stored,
                        PostingRow& state, TipoMovDoppia& record);
  // What the replay of a recheck sums instead of posting step by step
  // (ContDoppiaHooks.cpp).
  struct RowSums;
  struct ReplaySums;
  // The postings of a read Transactions or Budget row that is not ignored.
  // With sums (the replay's): see PostBothSidesTogether.
  void PostTransactionRecord(const TipoMovDoppia& record, bool budget, bool after,
                             RowSums* sums = nullptr);
  // For a posting record of the replay (each step goes to a batch that adds
  // whole units): the debit and credit sides posted as PostDebitAccount and
  // PostCreditAccount would post them, except that what they post to the
  // Balance of the Totals rows and to the debit-credit difference is added
  // to the row's sums, which the replay adds up and posts in one step per
  // Totals row (and one for the difference) before any step that may post
  // there otherwise and at its end. Every amount and sum is a plain number
  // of whole units, so the cells get the same values; a Totals row has no
  // other field the batch writes, so the order of its step is free. False,
  // with nothing posted, when a side posts no amount or an amount that is
  // not plain.
  bool PostBothSidesTogether(const TipoMovDoppia& record, bool add, RowSums& sums);
  // The replay's sums posted to the batch and emptied.
  void PostReplaySums(ReplaySums& sums);
  // The rest, in row order: messages, the row written back with its
  // notices, the postings (the messages and postings taken down by
  // DerivePostingRow when asked, else made from the record).
  void ApplyPostingRow(BDTabDati* table, bool budget, bool after, int rowIndex,
                       PostingRow& state, const TipoMovDoppia* record,
                       ReplaySums* sums = nullptr);
  // Every row of Transactions or Budget replayed as a whole-row change,
  // as OnRowChanged does, the rows derived on several threads ahead of the
  // rows applied (ContBase::ReplayRows). False when the change guard stops
  // at a row (stoppedAt).
  bool ReplayPostingRows(BDTabDati* table, int32_t& stoppedAt);
  // The same for the count rows from first on. A recheck stops where a pop
  // reports a held-back change; for rows just inserted only a refused push
  // stops.
  bool ReplayPostingRows(BDTabDati* table, int32_t first, int32_t count, bool recheck,
                         int32_t& stoppedAt);
  bool DispatchRowChange(bool after, int tableId, int row, int column);
  // Before (after false) and after a write of an account's currency cell:
  // false, named, with the currency put back, when rows or an opening in
  // its currency use the account.
  bool KeepsCurrencyOfBookedAccount(bool after, int rowIndex);
  // An account added (an import, whole rows inserted, its code typed onto a
  // row no transaction used) keeps the currency the transactions that name
  // it are written in, refused as KeepsCurrencyOfBookedAccount refuses.
  bool KeepsCurrencyOfNewAccount(int32_t rowIndex, const Riga& added) override;
  // What KeepsCurrencyOfNewAccount reads of the transactions for each code a
  // debit or credit cell may name, read in one pass while a RowsReadOnce
  // lives: the rows that name it, up to the first row it could not read, and
  // the currencies they are written in, in the order they first come.
  struct CurrenciesOfCode {
    int32_t rows = 0;
    bool stopped = false;
    std::vector<CStringW> currencies;
  };
  const std::unordered_map<std::u16string, CurrenciesOfCode>& CurrenciesOfCodes();
  void ForgetRowsReadOnce() override;
  std::unique_ptr<std::unordered_map<std::u16string, CurrenciesOfCode>> m_currenciesOfCodes;
  void OnPostingRowChange(BDTabDati* table, bool budget, bool after, int rowIndex, int column);
  CStringW TransactionCurrency(const Riga& row, const TipoMovDoppia& record) const;
  bool PostAccountSide(const TipoMovDoppia::Account& account, const CStringW& amount,
                       const CStringW& amountCurrency, bool add, int mode);
  bool PostCostCenter(const TipoMovDoppia& record, int which, bool add, int mode);
  bool PostCurrencySide(const CStringWBase& amount, int tableId, int row, bool add, int mode,
                        bool credit);
  std::unique_ptr<BDTabDati> CreateTransactionsLikeTable(int tableId, unsigned nameId,
                                                         int displayGroup, bool forBudget) const;

  void ShowAccountRowState(BDTabDati* table, int rowIndex, int column, InfoPaneWriter& out);
  void ShowTransactionRowState(BDTabDati* table, int tableId, int rowIndex, int column,
                               InfoPaneWriter& out);
  // Code, description, amount and balance of the account named by the code
  // (also in its currency when foreign); nothing for another code.
  void ShowAccountLine(const CStringW& code, const CStringW& amount, const CStringW& amountCurrency,
                       InfoPaneWriter& out);
  // The card's title, headers and opening row; the account's row or -1.
  void PrepareCardHeader(SchedaConto_Parametri& params, int& accountRow);
  void BuildAccountCardRows(SchedaConto_Parametri& params);
  // The card row of transaction i when it moves the card's code (debit,
  // credit or VAT account), appended to the card; groupFirst and
  // groupContra are the open group of one-sided rows at row i.
  void AddAccountCardRow(const SchedaConto_Parametri& params, const TipoCampoConParti& splitter, int32_t i,
                         TipoMovDoppia& record, int32_t groupFirst, const CStringW& groupContra);
  void BuildCostCenterCardRows(SchedaConto_Parametri& params, int column);
  // Sort, balances, carry-forward and totals rows, the balance check.
  void FinishAccountCard(SchedaConto_Parametri& params, int accountRow);

  bool m_currency2RateLoaded = false;
  // Between BeginAccountCards and EndAccountCards: per account code the
  // transactions that move it (in their order), per transaction the first
  // row of its group of one-sided rows (-1 outside one) and per group its
  // contra text.
  struct CardIndex {
    // The cards read the rows of the book, which nothing changes until
    // the last card is made: each posting account is looked up once.
    std::unique_ptr<ParallelRowReading> reading;
    std::unordered_map<std::u16string, std::vector<int32_t>> rowsByCode;
    std::vector<int32_t> groupFirst;
    std::unordered_map<int32_t, CStringW> groupContra;
  };
  std::unique_ptr<CardIndex> m_cardIndex;
  // While the replay of a recheck reads rows (a number no other replay
  // has; 0 otherwise): the Accounts table and its index do not change
  // meanwhile, so each reading thread keeps the accounts it found.
  uint64_t m_replayReading = 0;
  // While a replay reads its rows: a row it changes that lies in a pool's
  // chunk is made anew in the reading thread's pool and replaces the
  // stored row when applied (PostingRow::anew).
  bool m_storeRowsAnew = false;
};

// Registers the maker of double-entry kind objects with the kind factory.
void InstallDoubleEntryKind();
// Installs what the cash-book kind's conversions need of this kind (done by
// InstallDoubleEntryKind).
void InstallDoubleEntryConversion();
