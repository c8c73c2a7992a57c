#pragma once
// ContCassa: the file kind of the two simple accounting kinds, income and
// expense accounting (group 110) and the cash book (group 130). Books are
// kept as income and expenses against categories instead of debit and
// credit accounts. A cash book keeps exactly one account, the cash account
// of its protected Accounts table; an income-and-expense file keeps any
// number of accounts.
//
// The constructor settles the kind flags of the base data from the file
// kind (VAT, second currency at a fixed rate, income and expense) before
// any setting of the file is loaded; CreateTables builds the tables of a
// new file (ContCassaTables.cpp).
//
// Errors: nothing throws; a missing cash-account row answers -1 or empty.

#include <memory>
#include <string_view>
#include <vector>

#include "accounting/ContBase.h"
#include "document/TipoCartella.h"

class ColonnaList;
class ListaContCampo;
class ProspettoParam;
class RunningBalance;
class StruTotaliGruppi;
class TipoContiCassa;
class TipoMovCassa;

// The fixed file types (version 100).
TipoCartella& SetFileTypeDoubleEntry(TipoCartella& type);
TipoCartella& SetFileTypeDoubleEntryVat(TipoCartella& type);
TipoCartella& SetFileTypeDoubleEntryMultiCurrency(TipoCartella& type);
TipoCartella& SetFileTypeDoubleEntryMultiCurrencyVat(TipoCartella& type);
TipoCartella& SetFileTypeCashBook(TipoCartella& type);
TipoCartella& SetFileTypeCashBookVat(TipoCartella& type);
TipoCartella& SetFileTypeCashBookCurrency2(TipoCartella& type);
TipoCartella& SetFileTypeCashBookVatCurrency2(TipoCartella& type);
TipoCartella& SetFileTypeIncomeExpense(TipoCartella& type);
TipoCartella& SetFileTypeIncomeExpenseVat(TipoCartella& type);
TipoCartella& SetFileTypeIncomeExpenseCurrency2(TipoCartella& type);
TipoCartella& SetFileTypeIncomeExpenseVatCurrency2(TipoCartella& type);

// Column ids of the cash-book kind's Transactions, Budget and AccountCard.
namespace acc::cash {
inline constexpr int kCategory = 1350;
inline constexpr int kIncome = 1351;
inline constexpr int kExpenses = 1352;
inline constexpr int kBalance = 1353;
inline constexpr int kAccountAmountField = 1354;   // signed, kept by the row hooks
inline constexpr int kCategoryAmountField = 1355;  // signed, kept by the row hooks
inline constexpr int kAmountField = 1359;          // income positive, expenses negative
inline constexpr int kCategoryDes = 1356;
inline constexpr int kAccount = 1357;
inline constexpr int kAccountDes = 1358;
inline constexpr int kAmountCurrency2 = 1360;
inline constexpr int kBalanceCurrency2 = 1361;
// Accounts and Categories.
inline constexpr int kCategory2 = 1350;
inline constexpr int kVatNumber = 1040;
inline constexpr int kBudgetDifference = 1036;
inline constexpr int kPriorDifference = 1038;
inline constexpr int kOpeningCurrency2 = 1055;
inline constexpr int kIncomeCurrency2 = 1056;
inline constexpr int kExpensesCurrency2 = 1057;
inline constexpr int kBalanceCurrency2Account = 1058;
}  // namespace acc::cash

class ContCassa : public ContBase {
 public:
  // The mark in field 2 of the cash account's row.
  static constexpr const char16_t* kCashAccountMark = u"ACCOUNT";
  // Protection of the two empty rows around the cash account.
  static constexpr int32_t kFrameRowProtection = 4;

  ContCassa(QulCartella* file, const TipoCartella& type, const DatiNuovaCartella& params);
  ~ContCassa() override;

  // --- The kind and its row records ---
  ContCassa* AsContCassa() override { return this; }
  // A TipoContiCassa, a TipoMovCassa.
  std::unique_ptr<TipoContiBase> MakeAccountRowRecord() const override;
  std::unique_ptr<TipoMovBase> MakeTransactionRowRecord() const override;
  // The readers below for a TipoContiCassa or TipoMovCassa; any other
  // record is reset and the answer is false.
  bool ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row,
                      TipoContiBase& record) override;
  bool ReadTransactionRow(int rowIndex, const Riga& row, TipoMovBase& record) override;
  bool ReadMoneyRow(int rowIndex, const Riga& row, MoneyRow& out) override;

  // --- Hooks of QulAction ---
  bool CreateTables() override;
  // The incremental totals: before a change of a transaction its amounts
  // are taken out of the totals, after it the new ones are put in
  // (ContCassaTotals.cpp). The change guard refuses a change that is
  // already being handled.
  bool OnCellChanging(int table, int row, int column) override;
  bool OnCellChanged(int table, int row, int column) override;
  int GetMenuId(int n) override;
  int GetMenuTitleId(int n) override;

  // --- The cash account of a cash book ---
  // The Accounts row marked "ACCOUNT" in field 2, or -1.
  int FindCashAccountRow() const;
  CStringW GetCashAccountField(int column) const;
  CStringW GetCashAccountCode() const;

  // Nets the row's income and expenses into at most one of them as the
  // view shows them; false (row unchanged) when the view shows neither.
  bool NetIncomeExpense(Riga& row, const CStringWBase& income, const CStringWBase& expenses,
                        bool viewHasIncome, bool viewHasExpenses) const;

  // --- Commands, imported rows, F6, smart fill, merge (ContCassaCommands.cpp) ---
  // The kind's command table, then the accounting base's.
  bool Find(OWL::TEventInfo& info) override;
  // An imported Transactions row of a VAT file takes its category's VAT code.
  void CompleteRow(int table, Riga& row) override;
  // An empty VatCode (1111) of a transaction row becomes its category's
  // VatCode (1042); true when the row changed.
  bool CompleteVatCodeFromCategory(Riga& row);
  // The common F6 actions, then the move of an amount between Income and
  // Expenses; true when an action ran.
  bool ExecuteContextAction(ContextActionRequest& request) override;
  ContextActionInfo GetContextActionInfo(int table, int row, int column) override;
  // Completion of the Account and Category code columns, by segment.
  bool HasSmartFill(int table, int row, int column) override;
  void FillSmartList(int table, int row, int column, const CStringW& typed, int caret,
                     bool filter, ListaContCampo& list) override;
  // The chosen code goes into the segment under the caret; answers the new
  // caret, at the end of that segment.
  int CompleteText(int table, int row, int column, CStringW& text, int& caret,
                   const CStringW& typed) override;
  bool IsSpecialChar(int table, int row, int column, char16_t character) override;
  // The other cash book's cash account is taken over; data this kind does
  // not carry is removed; then everything is rechecked.
  bool OnFileMerged(QulCartella* other) override;
  // The lines of the "File info" table: base data, second currency, the
  // difference, the tables and the lock (ContCassaInfo.cpp).
  void AddFileInfo(FileInfoBuilder& builder) override;

  // --- Reading and checking rows (ContCassaRows.cpp) ---
  // An Accounts or Categories row; a code also present in the other table
  // of the pair is a duplicate too. True.
  bool ReadAccountRow(BDTabDati* table, int rowIndex, const Riga& row, TipoContiCassa& record);
  bool ReportAccountRowMessages(BDTabDati* table, const TipoContiCassa& record);
  // Every row's message level from its record; with report also the
  // messages.
  void RereadAccountRows(BDTabDati* table, bool report);
  // A Transactions or Budget row. True.
  bool ReadTransactionRow(int rowIndex, const Riga& row, TipoMovCassa& record);
  // On the table given (Transactions when null).
  bool ReportTransactionRowMessages(const TipoMovCassa& record, BDTabDati* table = nullptr);
  // Income minus expenses with the file's amount format; the negated
  // expenses or the income alone; empty when both are empty.
  CStringW SignedAmount(const CStringWBase& income, const CStringWBase& expenses) const;
  void SignedAmount(std::u16string_view income, std::u16string_view expenses,
                    CStringW& result) const;
  // The row's amount (1359), account and category amounts (1354, 1355) and
  // VAT contra account (1123), with the VAT split in a VAT file; true when
  // they were written.
  bool ComputeDerivedAmounts(Riga& row);
  // The common computed columns, then AccountAmount (1400) and
  // CategoryAmount (1401); true when anything changed.
  bool WriteComputedColumns(Riga& row, const TipoMovCassa& record) const;
  void AddComputedColumns(RowCellWrites& writes, const TipoMovCassa& record) const;

  // --- Converting into a new file (ContCassaConvert.cpp) ---
  // Command 2234: a new file of any of the twelve accounting types, made
  // from this one, shown in a window; a double-entry result has its
  // balances compared with this file's. Null when none was made.
  QulCartella* ConvertToNewFile() override;
  // A new cash book or income-and-expense file with this file's settings
  // and rows adapted to its kind; null when none was made.
  QulCartella* CreateConvertedFile(const DatiNuovaCartella& params, bool ask);
  // A new income-and-expense file made from the double-entry file of the
  // kind given: its accounts split into accounts and categories, every
  // transaction turned into Account, Category and Income or Expenses.
  static QulCartella* CreateFromDoubleEntry(ContBase& doubleEntry, const DatiNuovaCartella& params,
                                            bool ask);
  // On the new file: the double-entry file's VAT codes, accounts and
  // transactions taken over. True.
  bool TakeOverDoubleEntryRows(ContBase& doubleEntry);
  // The kind of a double-entry account for the conversion: the BClass when
  // not 0; else 3 when the code is one of this file's categories, 1 when one
  // of its accounts, 0 when empty or not found.
  int ClassifyDoubleEntryAccount(const CStringWBase& code, int bClass) const;
  // The amounts of Accounts, Categories and Transactions written again with
  // the file's decimals and rounding.
  void ReformatAmountColumns();
  // Account (1357) removed from every transaction.
  void RemoveTransactionAccounts();
  // The old cash book's cash account into Account of every transaction
  // with Income, Expenses or a Category.
  void SetCashAccountInTransactions(const ContCassa& oldCashBook);
  // Every transaction unprotected, field 2 removed, Income and Expenses
  // netted into one of them.
  void ResetTransactionRows();

  // --- Running totals (ContCassaTotals.cpp) ---
  void OnAccountRowChange(bool after, BDTabDati* table, int row, int column);
  void OnTransactionRowChange(bool after, int row, int column);
  // The record's amounts on the account, the category, the cost centres and
  // the VAT account (add false: taken out), and into DifferenzaMovimenti.
  void PostTransactionTotals(const TipoMovCassa& record, bool add);
  // A Budget row: its derived amounts and checks; it posts nothing.
  void OnBudgetRowChange(bool after, int row, int column);
  // The work of both: the row's derived cells, checks and postings.
  void UpdateMovementRow(BDTabDati* table, bool after, int row, int column);
  // Every Transactions or Budget row through its after hook, as a recheck
  // does: the rows are derived on up to recheckThreads threads, ahead of
  // the rows stored, reported and posted in row order under the change
  // guard (ContBase::ReplayRows). False, with the row, when the guard
  // refused a row.
  // With a balance, the amount each row books on the cash account is taken
  // down in it.
  bool ReplayMovementRows(BDTabDati* table, int32_t& stoppedAt,
                          RunningBalance* balance = nullptr);
  // The computed columns and the descriptions of a read row; true when
  // anything changed.
  bool RefreshRowCells(Riga& row, const TipoMovCassa& record) const;

  // --- Recalculation and recheck (ContCassaRecalc.cpp) ---
  // F9: the cash running balance, the group totals of Categories and
  // Accounts, the account rows reread.
  void Recalculate() override;
  // F9 without progress and messages, when totals are due and allowed now.
  void UpdatePendingTotals(bool now) override;
  // Shift+F9: every total rebuilt from the rows through the row hooks.
  void RecheckAll() override;
  bool CheckTransactionRows() override;
  void ComputeProbableGroups(ComputedColumns& columns) override;
  // Balance (1353) of every Transactions row of a cash book: the running
  // sum from the cash account's Opening.
  void RecalculateCashBalance(bool report);
  void RecomputeRunningBalance() override { RecalculateCashBalance(false); }
  // The same from the amounts a replay of every row took down, the rows
  // written on up to recheckThreads threads.
  void WriteCashBalances(RunningBalance& balance);
  // With reports a group code carried by two rows is reported (F9 and
  // Shift+F9); the automatic update runs without.
  void RecalculateGroupTotals(BDTabDati* table, const StruTotaliGruppi* extra = nullptr,
                              bool reports = false);
  void ComputeCurrency2Columns(BDTabDati* table);
  void AddDefaultSumColumns(StruTotaliGruppi& totals) const;
  // The groups of rows that do not balance, reported; true when one was.
  bool CmdSearchTransactionDifference();

  // --- Account cards and period movements (ContCassaCards.cpp) ---
  BDTabDati* BuildAccountCard(SchedaConto_Parametri& params) override;
  void AccumulatePeriodMovements(const DatiSelezionaPeriodo& period, int segmentLevel,
                                 const CStringWBase& segment, bool report) override;

  // --- Result table of the accounting report (ContCassaReportTable.cpp) ---
  // The result table of one source (100 Accounts or 101 Categories): without
  // a period and subdivision, table 151 or 152 made or emptied with the
  // source's columns, views and rows, second attribute the source id;
  // otherwise the statement tables computed for the record's period (the
  // document's modified state kept), their sum columns given to the
  // totaliser, and the source's computed table. Null for another source or
  // without the source table.
  BDTabDati* MakeAccountingReportTable(int sourceTableId, ProspettoParam& record,
                                       StruTotaliGruppi& totals);

  // --- Rows of the accounting report (ContCassaReport.cpp) ---
  // What the accounting report's options decide about the rows kept.
  struct ReportRowChoice {
    int groupingColumn = 0;                     // the column naming an account's group
    bool zeroBalance = false;                   // also rows without balance
    bool excludeGroupsWithoutAccounts = false;  // a group only with a kept member
    bool withoutMovement = false;
    bool onlyTotals = false;
  };
  // The keep mark of a report row ("1" keeps it).
  static constexpr int kReportKeepColumn = 1019;
  // Sets the keep mark of the rows of each kind asked: rows that hold only
  // a description, rows with a code, group rows (a group and no code), and
  // the other rows.
  void MarkReportRows(BDTabDati* table, bool descriptionRows, bool codeRows, bool groupRows,
                      bool otherRows);
  // Marks the rows the choice keeps (last row first), their groups through
  // the group totals, the empty rows beside kept rows, then removes every
  // row left unmarked.
  void SelectAccountingReportRows(BDTabDati* table, const ReportRowChoice& choice);
  // The kind's steps on a report table the statements made from Accounts
  // or Categories: the keep marks cleared, the title rows and (unless
  // groups need a kept account) the group rows marked, the rest selected,
  // view 1 current. The accounts or categories that no total of the table
  // adds up (their Gr names a group the table does not have, or they have
  // no Gr in a table whose groups lead to one total, or in a report of the
  // group totals only, where no line would show them) are taken out of the
  // lines, where they would sit among the lines of a total that does not
  // count them or, with the group totals only, be in no line at all;
  // those with an amount (in the table's own columns or in the computed
  // ones of a period, computed) or that the options keep without one are
  // named under the lines, after an empty row, one row each whose
  // description says which and why (9522, 9523), as the double-entry
  // report names them.
  void BuildAccountingReportTable(BDTabDati* table, const ReportRowChoice& choice,
                                  const std::vector<int>& computed = {});
  // Every row of the report tables protected; the active window shows them,
  // the Categories report first when visibleTableId is 100, else the
  // Accounts report first (the table shown last comes to the front).
  void ShowAccountingReportTables(BDTabDati* accountsReport, BDTabDati* categoriesReport,
                                  int visibleTableId);

  // --- Year end (ContCassaYearEnd.cpp) ---
  // Command 5015: a copy of the file becomes next year's file: no
  // transactions but one empty row, Prior = the old Balance everywhere and,
  // in Accounts, Opening = the old Balance; it is rechecked and, with an
  // active window, its favourites move on a year and its properties are
  // shown. The new year passes the money check (MoneyCheck), which names
  // each total or balance that differs. A copy that cannot be made or is
  // of another kind is reported. Null when no new file was made.
  QulCartella* CmdCreateNewYear();
  // On the new year's copy: Balance, Opening and Prior removed from every
  // row; a coded row gets Prior = its old Balance and, with alsoOpening,
  // Opening = its old Balance.
  void CarryBalancesToNewYear(BDTabDati* table, bool alsoOpening);
  // Command 5016: Prior (and the Accounts' Opening) taken again from last
  // year's file, one undo step "Update opening balances". False when
  // nothing was changed (cancelled, not opened, refused), and when the money
  // check (MoneyCheck) names a total or balance that differs.
  bool CmdUpdateOpeningBalances();
  // Prior removed from every row of this file's table (Opening emptied in
  // Accounts), then each coded row of last year's table with a Balance
  // sets them on the row of its code here; a code not found here is
  // reported (5658).
  void TakeOverOpeningBalances(ContCassa& lastYear, int tableId);

  // --- Information pane (ContCassaInfo.cpp) ---
  void OnCurrentCellChanged(int table, int row, int column) override;

  // --- Tables of a new file (ContCassaTables.cpp) ---
  void BuildAccountsColumns(ColonnaList& view, int tableId) const;
  std::unique_ptr<BDTabDati> CreateAccountsTable(int tableId) const;
  void BuildTransactionsColumns(ColonnaList& view, bool withBalance, bool withCurrency2,
                                bool forBudget) const;
  std::unique_ptr<BDTabDati> CreateTransactionsTable() const;
  std::unique_ptr<BDTabDati> CreateBudgetTable() const;
  std::unique_ptr<BDTabDati> CreateAccountCardTable() const;
  void BuildVatReportColumns(ColonnaList& view) const;

 private:
  // A row derived (on a copy, where the file is only read) and what
  // applying it takes (ContCassaTotals.cpp).
  // The row is read into the record given; applying needs the record
  // unless the derivation took its messages and postings down.
  struct MovementRow;
  void DeriveMovementRow(bool budget, bool after, int rowIndex, int column, const Riga& stored,
                         MovementRow& state, TipoMovCassa& record);
  void ApplyMovementRow(BDTabDati* table, bool budget, bool after, int rowIndex,
                        MovementRow& state, const TipoMovCassa* record);
  static const OWL::TResponseTable& Responses();
  // The cash account's code and where it is found in Accounts while a
  // replay reads every row (looked up once), else null.
  struct CashAccountLookup {
    CStringW code;
    bool found = false;
    int row = -1;
  };
  const CashAccountLookup* m_cashAccount = nullptr;
  void CmKindCommand(unsigned id);
  void CmSearchDifference();
  // Whether the column is one of the code columns with smart fill.
  bool IsCodeColumn(int table, int column) const;
};

// Installs the maker of the cash-book kind with the file-kind factory.
void InstallCashBookKind();
