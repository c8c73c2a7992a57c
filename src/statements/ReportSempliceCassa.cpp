/*
 * Builds the printed statement in two stages: first a list of rows held in the object, then a
 * document tree and style rules made from that list. With a period selected, the period columns
 * are calculated before any row is read and reset once the build has ended. Accounts and
 * categories are collected together with unfilled closing rows, which ComputeTotals finds by their
 * codes and fills; ComputePercentages then needs the totals stored there, so the order of these
 * steps is fixed. The document stays untouched until the totals stand and the user has not refused
 * to go on.
 */
#include "statements/ReportSempliceCassa.h"

#include <memory>
#include <string>
#include <vector>

#include "accounting/AccountCodes.h"
#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "accounting/cashbook/TipoMovCassa.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/TableHelpers.h"
#include "platform/sys/MessageBoxIds.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "reportparams/IStyleBuilder.h"
#include "reportparams/MarginiStampa.h"
#include "reportparams/StatementFooting.h"
#include "reportparams/StyleTable.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "statements/ReportSempliceOpzioni2.h"
#include "statements/StatementIds.h"

namespace {

namespace account = acc::account;
using Line = ReportSempliceCassa;
using Options = ReportSempliceOpzioni2;

// These codes link rows to one another: an account line names its total in kTotalOf, the total
// line carries the same code in kCode, and ComputeTotals matches the two.
constexpr const char16_t* kTotalAccounts = u"TOT_CONTI";
constexpr const char16_t* kTotalCategories = u"TOT_CAT";
// Result and difference codes stand in kCode alone. No line names them in kTotalOf, so nothing is
// summed into them; ComputeTotals derives their amounts.
constexpr const char16_t* kResultAccounts = u"UTILE_CONTI";
constexpr const char16_t* kResultCategories = u"UTILE_CAT";
constexpr const char16_t* kDifference = u"DIFFERENZA";
constexpr int kSemplicePercentLimit = 1000;
// The percentages of a total line that has a total.
constexpr const char16_t* kWholePercent = u"100.0";

std::u16string SempliceU16(const CStringWBase& text) { return std::u16string(text.View()); }

// The text without a leading minus.
CStringW WithoutMinus(const CStringW& text) {
  CStringW out = text;
  if (out.HasText() && out.GetAt(0) == u'-') out.DeleteFirst();
  return out;
}

// Empty text counts as not negative, so a result of zero, which is stored as empty, takes the
// wording for an increase or a profit.
bool StartsWithMinus(const CStringW& text) { return text.HasText() && text.GetAt(0) == u'-'; }

// The columns of a section's table: the field each shows and its classes.
struct SempliceColumn {
  // Field number in the row list; the cell text is read from it.
  int field;
  // Class names separated by blanks. ApplyStyle hides columns by one of these names, so a renamed
  // class must be changed there too.
  const char16_t* classes;
};
// The order is the print order. Account number and description must stay the first two, since the
// title cell and the closing rows cover them with one cell and the loops over the other cells
// start at index 2. Budget and previous year must stay last, because the accounts table cuts them
// off by its column count.
constexpr SempliceColumn kSempliceColumns[] = {
    {Line::kAccount, u"accountnr"},         {Line::kDescription, u"description"},
    {Line::kAmount1, u"amount opening"},    {Line::kPercent1, u"percentage opening"},
    {Line::kAmount2, u"amount balance"},    {Line::kPercent2, u"percentage balance"},
    {Line::kBudget, u"amount budget"},      {Line::kPrevious, u"amount previous"},
};
// Accounts show the first six columns, categories all eight.
int SempliceColumnCount(int section) { return section == 1 ? 6 : 8; }

// Tells the amounts, which get thousands separators and a text for empty, from the percentages,
// which are printed as they are.
bool IsAmountField(int field) {
  return field == Line::kAmount1 || field == Line::kAmount2 || field == Line::kBudget ||
         field == Line::kPrevious;
}

// The period columns of Accounts and Categories go back to no period on
// every way out of the build.
class SemplicePeriodReset {
 public:
  explicit SemplicePeriodReset(ContCassa* kind) : m_kind(kind) {}
  ~SemplicePeriodReset() {
    if (m_kind != nullptr) m_kind->ResetPeriodColumns();
  }
  // A copy would reset the columns when it is destroyed, possibly while the build still reads
  // them.
  SemplicePeriodReset(const SemplicePeriodReset&) = delete;
  SemplicePeriodReset& operator=(const SemplicePeriodReset&) = delete;

 private:
  ContCassa* m_kind;
};

}  // namespace

// Both pointers are borrowed: the destructor deletes neither, so the file and the options must
// outlive this object.
ReportSempliceCassa::ReportSempliceCassa(ContCassa* kind, ReportSempliceOpzioni2* options)
    : m_kind(kind), m_options(options) {}

ReportSempliceCassa::~ReportSempliceCassa() = default;

// Reads the options without a null check; BuildDocument has tested the pointer before any call
// gets here.
bool ReportSempliceCassa::HasPeriod() const { return m_options->period.specified; }

bool ReportSempliceCassa::BuildDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet) {
  // Must come before the margins are read from the options; the other overload repeats the test
  // for callers that bring their own margins.
  if (m_options == nullptr) return false;
  return BuildDocument(document, sheet, m_options->margins);
}

bool ReportSempliceCassa::BuildDocument(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                                        const MarginiStampa& margins) {
  if (m_kind == nullptr || m_options == nullptr || document == nullptr) return false;
  // The steps below use both tables without testing them again.
  if (m_kind->GetAccounts() == nullptr || m_kind->GetCategories() == nullptr) return false;
  // Declared outside the block on purpose of lifetime: a reset object local to the if would run
  // its destructor at the closing brace and clear the period columns before BuildWithPeriodColumns
  // reads them.
  std::unique_ptr<SemplicePeriodReset> reset;
  if (HasPeriod()) {
    // Computed for the build only; reset whatever the answer.
    reset = std::make_unique<SemplicePeriodReset>(m_kind);
    m_kind->CalculatePeriodColumnsDefault(m_options->period, false);
  }
  return BuildWithPeriodColumns(document, sheet, margins);
}

bool ReportSempliceCassa::BuildWithPeriodColumns(Report::DocumentNode* document,
                                                 Report::CssStyleSheet* sheet,
                                                 const MarginiStampa& margins) {
  // Clears the rows and the flag of an earlier build, so that one object can build more than once
  // without doubling its lines.
  m_rows.RemoveAll();
  m_cancelled = false;
  {
    // The inner block ends this progress pass before the next one starts. The count fits because
    // both loops step once per table row, before they skip any.
    ProgressPass progress(m_kind->GetAccounts()->GetRowCount() + m_kind->GetCategories()->GetRowCount(),
                          StringIds::kTextDataPreparation);
    AddAccountLines();
    AddCategoryLines();
  }
  // False here means that a closing row is missing or that the user refused; m_cancelled tells the
  // two apart.
  if (!ComputeTotals()) return false;
  {
    ProgressPass progress(m_rows.GetCount(), StringIds::kTextDataPreparation);
    ComputePercentages();
  }
  if (m_cancelled) return false;
  document->SetTestSection(u"ReportSempliceCassa");
  // Without a style sheet the document is still built, just without rules.
  if (sheet != nullptr) ApplyStyle(sheet, margins);
  AddPageHeader(document);
  AddPageFooter(document);
  if (m_options->conPaginaIniziale) AddCoverPage(document);
  // Each section table walks the whole row list and steps for lines of the other section too,
  // hence twice the count for the two tables.
  ProgressPass progress(2 * m_rows.GetCount(), StringIds::kTextDataPreparation);
  if (m_options->stampaConti) AddSectionTable(document, 1);
  if (m_options->stampaCategorie) {
    // The break belongs between the tables, so it needs both of them; with the categories alone it
    // would leave an empty page.
    if (m_options->stampaConti && m_options->finePaginaDopoConti) document->AddPageBreak();
    AddSectionTable(document, 2);
  }
  return true;
}

// --- Lines ---

void ReportSempliceCassa::AddAccountLines() {
  const Options& o = *m_options;
  const bool period = HasPeriod();
  // The header must be the first row of its section: AddSectionTable sets up the table's columns
  // when it meets it.
  Riga header;
  header.SetFieldInt(kSection, 1);
  header.SetFieldInt(kKind, kLineHeader);
  header.SetField(kDescription, o.GetText(Options::kTextAccountsTitle));
  header.SetField(kAmount1, o.AccountsHeader1());
  header.SetField(kAmount2, o.AccountsHeader2());
  header.SetField(kPercent1, o.GetText(Options::kTextPercent));
  header.SetField(kPercent2, o.GetText(Options::kTextPercent));
  m_rows.AppendRow(header, true);

  BDTabDati* accounts = m_kind->GetAccounts();
  StatusProgress* progress = GetStatusProgress();
  // One record serves all rows; ReadAccountRow is called for each row before the code is looked
  // at.
  TipoContiCassa record;
  for (int32_t i = 0; i < accounts->GetRowCount(); ++i) {
    progress->Step();
    const Riga& row = *accounts->GetRows().GetAt(i);
    m_kind->ReadAccountRow(accounts, i, row, record);
    // Rows without a code, and rows whose code is of another kind than an account, give no line
    // and so add nothing to the totals.
    if (record.code.IsEmpty() || GetAccountCodeKind(record.code) != acc::code::kAccount) continue;
    // The period columns hold values for this build because BuildDocument had them calculated
    // before.
    const CStringW start = row.GetField(period ? account::kPeriodBegin : account::kOpening);
    const CStringW end = row.GetField(period ? account::kPeriodEnd : account::kBalance);
    const bool moved = row.GetField(account::kDebit).HasText() || row.GetField(account::kCredit).HasText();
    // A line needs a balance at either end unless an option lets it in. An account that starts
    // empty, receives 100.00 and pays out 100.00 ends empty too: it is printed with conSaldiAZero
    // or conMovimentoConto and left out without them, unless its previous year counts. The
    // previous year admits a line just when no period is selected.
    const bool included = end.HasText() || start.HasText() || o.conSaldiAZero ||
                          (o.conSaldoPrecedente && !period && row.GetField(account::kPrior).HasText()) ||
                          (o.conMovimentoConto && moved);
    if (!included) continue;
    Riga line;
    line.SetFieldInt(kSection, 1);
    line.SetFieldInt(kKind, kLineAccount);
    // Makes the line part of the sums; a line without this field is printed but not added.
    line.SetField(kTotalOf, CStringW(kTotalAccounts));
    line.SetField(kAccount, record.code);
    line.SetField(kDescription, row.GetField(account::kDescription));
    line.SetField(kAmount1, start);
    line.SetField(kAmount2, end);
    // Carries the row's style number along, which AddSectionTable turns into a class of the
    // printed row.
    line.textStyle = row.textStyle;
    m_rows.AppendRow(line, true);
  }

  // Total and result are appended without amounts, since the sums need the finished list. Their
  // place after the accounts is their place in print.
  Riga total;
  total.SetFieldInt(kSection, 1);
  total.SetFieldInt(kKind, kLineTotal);
  total.SetField(kCode, CStringW(kTotalAccounts));
  total.SetField(kDescription, o.GetText(Options::kTextAccountsTotal));
  m_rows.AppendRow(total, true);
  // The description is left out here because its wording depends on the sign of the result.
  Riga result;
  result.SetFieldInt(kSection, 1);
  result.SetFieldInt(kKind, kLineResult);
  result.SetField(kCode, CStringW(kResultAccounts));
  m_rows.AppendRow(result, true);
}

void ReportSempliceCassa::AddCategoryLines() {
  const Options& o = *m_options;
  const bool period = HasPeriod();
  Riga header;
  header.SetFieldInt(kSection, 2);
  header.SetFieldInt(kKind, kLineHeader);
  header.SetField(kDescription, o.GetText(Options::kTextCategoriesTitle));
  header.SetField(kAmount1, o.GetText(Options::kTextIncome));
  header.SetField(kPercent1, o.GetText(Options::kTextPercent));
  header.SetField(kAmount2, o.GetText(Options::kTextExpenses));
  header.SetField(kPercent2, o.GetText(Options::kTextPercent));
  header.SetField(kBudget, o.GetText(Options::kTextBudget));
  header.SetField(kPrevious, o.csInt_Cat_Prec);
  m_rows.AppendRow(header, true);

  BDTabDati* categories = m_kind->GetCategories();
  StatusProgress* progress = GetStatusProgress();
  TipoContiCassa record;
  for (int32_t i = 0; i < categories->GetRowCount(); ++i) {
    progress->Step();
    const Riga& row = *categories->GetRows().GetAt(i);
    m_kind->ReadAccountRow(categories, i, row, record);
    if (record.code.IsEmpty() || GetAccountCodeKind(record.code) != acc::code::kAccount) continue;
    // One signed amount per category; the sign decides below between income and expenses.
    const CStringW value = row.GetField(period ? account::kPeriodTotal : account::kBalance);
    const bool moved = row.GetField(account::kDebit).HasText() || row.GetField(account::kCredit).HasText();
    // With a period, a category whose movements cancel out over the year
    // (no Balance) but not within the period still has income or expenses
    // in the period: leaving it out would take them out of the period's
    // result and show them as a difference.
    const bool included = row.GetField(account::kBalance).HasText() || (period && value.HasText()) ||
                          o.conSaldiAZero ||
                          (o.conSaldoPrecedente && !period && row.GetField(account::kPrior).HasText()) ||
                          (o.conMovimentoConto && moved);
    if (!included) continue;
    Riga line;
    line.SetFieldInt(kSection, 2);
    line.SetFieldInt(kKind, kLineAccount);
    line.SetField(kTotalOf, CStringW(kTotalCategories));
    line.SetField(kAccount, record.code);
    line.SetField(kDescription, row.GetField(account::kDescription));
    // Income and expenses share one signed source column. A value of 300.00 goes to the first
    // amount as income; -120.00 goes to the second as 120.00, so both columns add up as positive
    // figures and the result is their difference. An empty value leaves both amounts empty.
    if (StartsWithMinus(value)) {
      line.SetField(kAmount2, WithoutMinus(value));
    } else {
      line.SetField(kAmount1, value);
    }
    // Budget and previous year keep their sign and are not split. Their sums are therefore net
    // figures already: 500.00 and -300.00 give 200.00.
    line.SetField(kBudget, row.GetField(account::kBudget));
    line.SetField(kPrevious, row.GetField(account::kPrior));
    line.textStyle = row.textStyle;
    m_rows.AppendRow(line, true);
  }

  // Listed in print order. The result has no description yet, as ComputeTotals picks it by sign.
  const struct {
    int kind;
    const char16_t* code;
    CStringW description;
  } closing[] = {
      {kLineTotal, kTotalCategories, o.GetText(Options::kTextCategoriesTotal)},
      {kLineResult, kResultCategories, CStringW()},
      {kLineDifference, kDifference, o.GetText(Options::kTextDifference)},
  };
  for (const auto& c : closing) {
    Riga line;
    line.SetFieldInt(kSection, 2);
    line.SetFieldInt(kKind, c.kind);
    line.SetField(kCode, CStringW(c.code));
    if (c.description.HasText()) line.SetField(kDescription, c.description);
    m_rows.AppendRow(line, true);
  }
}

// --- Totals, results and percentages ---

Riga* ReportSempliceCassa::FindLine(const char16_t* code) {
  // Compares with kCode, which just the closing rows carry; header and account lines leave it
  // empty and cannot match a code.
  const CStringW wanted(code);
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    if (m_rows.GetAt(i)->GetField(kCode) == wanted) return m_rows.GetAt(i);
  }
  return nullptr;
}

bool ReportSempliceCassa::AnyTransactionWithCategory() const {
  const BDTabDati* transactions = m_kind->GetTransactions();
  // Without a transactions table the answer is false, which also keeps ComputeTotals from asking
  // its question.
  if (transactions == nullptr) return false;
  for (const auto& row : transactions->GetRows()) {
    if (row->GetField(acc::cash::kCategory).HasText()) return true;
  }
  return false;
}

bool ReportSempliceCassa::ComputeTotals() {
  // The pointers lead into m_rows. Nothing is appended or removed while they are in use, and that
  // must stay so.
  Riga* accountsTotal = FindLine(kTotalAccounts);
  Riga* categoriesTotal = FindLine(kTotalCategories);
  Riga* accountsResult = FindLine(kResultAccounts);
  Riga* categoriesResult = FindLine(kResultCategories);
  Riga* difference = FindLine(kDifference);
  // A missing closing row ends the build without setting the cancelled flag.
  if (accountsTotal == nullptr || categoriesTotal == nullptr || accountsResult == nullptr ||
      categoriesResult == nullptr || difference == nullptr) {
    return false;
  }
  // Each total line takes the sums of the lines that name it.
  for (Riga* total : {accountsTotal, categoriesTotal}) {
    const CStringW code = total->GetField(kCode);
    // Account lines have no budget or previous year, so these two sums are zero for the accounts
    // total.
    for (int field : {kAmount1, kAmount2, kBudget, kPrevious}) {
      Decimal sum;
      for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
        const Riga& line = *m_rows.GetAt(i);
        // The total line has no kTotalOf of its own and so is not added to itself while the loop
        // passes over it.
        if (line.GetField(kTotalOf) == code) sum += Decimal::FromText(line.GetField(field));
      }
      total->SetField(field, m_kind->FormatAmount(sum));
    }
  }

  m_accountsTotal1 = accountsTotal->GetField(kAmount1);
  m_accountsTotal2 = accountsTotal->GetField(kAmount2);
  // Calculated from the formatted totals, so that the result agrees with the figures in print. A
  // start of 1000.00 and an end of 1200.00 give 200.00.
  m_accountsResult = m_kind->FormatAmount(Decimal::FromText(m_accountsTotal2) -
                                          Decimal::FromText(m_accountsTotal1));
  // A zero total is empty text and gets no percentage, as there is nothing to take a share of.
  if (m_accountsTotal1.HasText()) accountsTotal->SetField(kPercent1, CStringW(kWholePercent));
  if (m_accountsTotal2.HasText()) accountsTotal->SetField(kPercent2, CStringW(kWholePercent));

  m_incomeTotal = categoriesTotal->GetField(kAmount1);
  m_expensesTotal = categoriesTotal->GetField(kAmount2);
  m_previousTotal = categoriesTotal->GetField(kPrevious);
  m_budgetTotal = categoriesTotal->GetField(kBudget);
  // Being net figures, these two sums belong beside the profit or loss. They move to the result
  // line further down, and the total line shows the text for an empty amount in their place.
  categoriesTotal->RemoveField(kPrevious);
  categoriesTotal->RemoveField(kBudget);
  m_categoriesResult = m_kind->FormatAmount(Decimal::FromText(m_incomeTotal) -
                                            Decimal::FromText(m_expensesTotal));
  if (m_incomeTotal.HasText()) categoriesTotal->SetField(kPercent1, CStringW(kWholePercent));
  if (m_expensesTotal.HasText()) categoriesTotal->SetField(kPercent2, CStringW(kWholePercent));

  // Emptied first, because a difference left from an earlier build would otherwise print its line
  // again.
  m_difference.Empty();
  // Both texts come from FormatAmount, so equal amounts compare as equal texts. When no
  // transaction has a category, the results may differ without a question, and the difference line
  // stays out of the table.
  if (!(m_accountsResult == m_categoriesResult) && AnyTransactionWithCategory()) {
    // The file's own strings are preferred; without a file the program's resources supply the same
    // ids.
    QulCartella* file = m_kind->GetFile();
    const CStringW text = file != nullptr ? file->LoadString(StatementIds::kAskCashResultsDiffer)
                                          : GetResString(StatementIds::kAskCashResultsDiffer);
    const CStringW caption = file != nullptr ? file->LoadString(StringIds::kProductName)
                                             : GetResString(StringIds::kProductName);
    // Any answer other than Yes cancels, including a dialog closed in another way.
    if (GetUserDialogs()->MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      m_cancelled = true;
      return false;
    }
    // Accounts minus categories: results of 200.00 and 150.00 leave 50.00, a positive figure when
    // the accounts grew by more than the categories explain.
    m_difference = m_kind->FormatAmount(Decimal::FromText(m_accountsResult) -
                                        Decimal::FromText(m_categoriesResult));
  }

  const Options& o = *m_options;
  // The result stands in the second amount column in both sections, so its percentage is a share
  // of the closing total or of the expenses.
  accountsResult->SetField(kAmount2, m_accountsResult);
  accountsResult->SetField(kDescription, o.GetText(StartsWithMinus(m_accountsResult)
                                                       ? Options::kTextEstateDecrease
                                                       : Options::kTextEstateIncrease));
  categoriesResult->SetField(kAmount2, m_categoriesResult);
  categoriesResult->SetField(kDescription, o.GetText(StartsWithMinus(m_categoriesResult)
                                                         ? Options::kTextLoss
                                                         : Options::kTextProfit));
  categoriesResult->SetField(kPrevious, m_previousTotal);
  categoriesResult->SetField(kBudget, m_budgetTotal);
  difference->SetField(kAmount2, m_difference);
  return true;
}

void ReportSempliceCassa::ComputePercentages() {
  StatusProgress* progress = GetStatusProgress();
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    progress->Step();
    Riga& line = *m_rows.GetAt(i);
    const int kind = line.GetFieldInt(kKind);
    // Total lines got their percentages in ComputeTotals, and header lines hold a column title in
    // the same fields, which a calculation would overwrite.
    if (kind != kLineAccount && kind != kLineResult) continue;
    const bool accounts = line.GetFieldInt(kSection) == 1;
    // A share of the total as it prints: under a negative total (an
    // overdrawn estate) the lines' shares still add up to its 100.0.
    const CStringW total1 = accounts ? m_accountsTotal1 : m_incomeTotal;
    // For a result of 200.00 against a closing total of 1200.00 the share is about 16.7; for a
    // category result the base is the expenses total.
    const CStringW total2 = accounts ? m_accountsTotal2 : m_expensesTotal;
    line.SetField(kPercent1, FormatPercentage(line.GetField(kAmount1), total1, 1, kSemplicePercentLimit));
    line.SetField(kPercent2, FormatPercentage(line.GetField(kAmount2), total2, 1, kSemplicePercentLimit));
  }
}

// --- The document ---

void ReportSempliceCassa::AddSectionTable(Report::DocumentNode* document, int section) {
  auto* table = new Report::TableNode();
  document->AppendChild(table);
  table->SetTestSection(section == 1 ? u"accounts" : u"categories");
  const int columns = SempliceColumnCount(section);
  StatusProgress* progress = GetStatusProgress();
  // The lines and totals as printed, for the check of the footing: each
  // total is the sum of the lines above it in the first two amount columns.
  // Each line's percentages are shares of the section's total (the result
  // line's too, which is no line of it).
  std::vector<FootingLine> footing;
  // Found in a pass of its own, because the account lines come before their total line and need
  // its name already.
  std::u16string sectionTotal;
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    const Riga& line = *m_rows.GetAt(i);
    if (line.GetFieldInt(kSection) == section && line.GetFieldInt(kKind) == kLineTotal)
      sectionTotal = u"ReportSempliceCassa " + SempliceU16(line.GetField(kCode));
  }
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    progress->Step();
    const Riga& line = *m_rows.GetAt(i);
    if (line.GetFieldInt(kSection) != section) continue;
    const int kind = line.GetFieldInt(kKind);
    if (kind == kLineAccount || kind == kLineTotal || kind == kLineResult) {
      FootingLine printed;
      // Uses the same account or code text as the test node set on the printed row, so the two can
      // be matched.
      printed.node = kind == kLineAccount ? u"ReportSempliceCassa account_" + SempliceU16(line.GetField(kAccount))
                                          : u"ReportSempliceCassa " + SempliceU16(line.GetField(kCode));
      // The total stands at level 1 above its lines at level 2. The result is neither a sum of
      // lines nor part of one and gets 0.
      printed.level = kind == kLineTotal ? 1 : kind == kLineAccount ? 2 : 0;
      printed.total = kind == kLineTotal;
      printed.amounts = {FootingAmount(line.GetFieldView(kAmount1)), FootingAmount(line.GetFieldView(kAmount2))};
      printed.percentages = {std::u16string(line.GetFieldView(kPercent1)),
                             std::u16string(line.GetFieldView(kPercent2))};
      printed.percentOf.node = sectionTotal;
      footing.push_back(std::move(printed));
    }
    if (kind == kLineHeader) {
      // Adds the columns once, as each section has a single header line.
      for (int c = 0; c < columns; ++c) table->AddColumn(kSempliceColumns[c].classes);
      Report::TableRowNode* header = table->AddHeaderRow();
      // The title covers the account number and description columns, so the remaining headings
      // start at index 2.
      header->AddCell(SempliceU16(line.GetField(kDescription)), u"description", 2);
      for (int c = 2; c < columns; ++c) {
        header->AddCell(SempliceU16(line.GetField(kSempliceColumns[c].field)), kSempliceColumns[c].classes);
      }
      continue;
    }
    if (kind == kLineAccount) {
      std::u16string classes = u"account";
      // Style number 0 adds no class. Style 3, for example, gives the classes "account rs3".
      if (line.textStyle != 0) {
        CStringW style;
        style.SetInt(line.textStyle, true);
        classes += u" rs" + SempliceU16(style);
      }
      Report::TableRowNode* row = table->AddRow(classes);
      row->SetTestNode(u"account_" + SempliceU16(line.GetField(kAccount)));
      for (int c = 0; c < 2; ++c) {
        row->AddCell(SempliceU16(line.GetField(kSempliceColumns[c].field)), kSempliceColumns[c].classes);
      }
      AddLineCells(row, line, true);
      continue;
    }
    // An empty difference means that the results agree or that no question was due; the row is
    // then left out altogether.
    if (kind == kLineDifference && m_difference.IsEmpty()) continue;
    const char16_t* classes = kind == kLineTotal    ? u"group level1"
                              : kind == kLineResult ? u"group profit"
                                                    : u"group should-be-zero";
    Report::TableRowNode* row = table->AddRow(classes);
    row->SetTestNode(SempliceU16(line.GetField(kCode)));
    // Closing rows have no account number, so one cell takes the first two columns and
    // AddLineCells goes on with the third.
    row->AddCell(SempliceU16(line.GetField(kDescription)), u"description", 2);
    AddLineCells(row, line, false);
  }
  AssertLinesFootInTestBuild(footing, {});
}

void ReportSempliceCassa::AddLineCells(Report::TableRowNode* row, const Riga& line, bool body) const {
  // Taken from the line's section, so the cells match the columns set up for that table.
  const int columns = SempliceColumnCount(line.GetFieldInt(kSection));
  for (int c = 2; c < columns; ++c) {
    const SempliceColumn& column = kSempliceColumns[c];
    // Works on a copy: the separators go into the cell, while the stored row keeps the plain
    // decimal text that GetLines hands out.
    CStringW text = line.GetField(column.field);
    if (IsAmountField(column.field)) {
      text.InsertThousands();
      // The previous year of an account line stays empty: the account had
      // none.
      if (text.IsEmpty() && !(body && column.field == kPrevious)) {
        // Applies to each other empty amount, including the budget of a category line and the
        // amounts of closing rows.
        text = m_options->GetText(Options::kTextEmptyAmount);
      }
    }
    row->AddCell(SempliceU16(text), column.classes);
  }
}

void ReportSempliceCassa::AddPageHeader(Report::DocumentNode* document) {
  const Options& o = *m_options;
  // Text and class are paired here, so an empty row is skipped without renumbering the rest: the
  // third text keeps header3 even if the second is empty.
  const struct {
    const CStringW& text;
    const char16_t* classes;
  } headers[] = {{o.csIntestazione1, u"header1"},
                 {o.csIntestazione2, u"header2"},
                 {o.csIntestazione3, u"header3"},
                 {o.Header4(), u"header4"}};
  for (const auto& header : headers) {
    if (header.text.HasText()) {
      document->AddToPageHeader(new Report::ParagraphNode(SempliceU16(header.text), header.classes));
    }
  }
}

void ReportSempliceCassa::AddPageFooter(Report::DocumentNode* document) {
  // The footer gets its three paragraphs in every case; without date or page number they are
  // empty, which keeps left, middle and right parts in the same order.
  document->AddToPageFooter(new Report::ParagraphNode(u"", u"leftbox"));
  CStringW date;
  if (m_options->conData) {
    date = GetTodayText();
    date.FormatDateLocaleLongYear();
  }
  document->AddToPageFooter(new Report::ParagraphNode(SempliceU16(date), u"printdate"));
  auto* pageNumber = new Report::ParagraphNode(u"", u"pagenr");
  // A field node rather than a text, because the number differs from page to page.
  if (m_options->conNumeriPagina) pageNumber->AppendChild(new Report::FieldNode(u"page-nr"));
  document->AddToPageFooter(pageNumber);
}

void ReportSempliceCassa::AddCoverPage(Report::DocumentNode* document) {
  const Options& o = *m_options;
  Report::SectionNode* cover = document->AddSection(u"title cover-page");
  // The first two headings are added even when empty, the third and fourth just with text.
  cover->AddParagraph(SempliceU16(o.csIntestazione1), u"header1");
  cover->AddParagraph(SempliceU16(o.csIntestazione2), u"header2");
  if (o.csIntestazione3.HasText()) cover->AddParagraph(SempliceU16(o.csIntestazione3), u"header3");
  if (o.Header4().HasText()) cover->AddParagraph(SempliceU16(o.Header4()), u"header4");
  // Keeps the first table off the cover page.
  document->AddPageBreak();
}

void ReportSempliceCassa::ApplyStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins) {
  const Options& o = *m_options;
  const DatiStileReport& style = o.style;
  // Without a builder for the selected style, the page, zoom and hiding rules are all left out;
  // the rules for row styles further down do not depend on it.
  if (const IStyleBuilder* builder = style.GetBuilder(style.selectedStyle)) {
    builder->AddPageRule(*sheet, margins);
    builder->AddRules(*sheet);
    if (style.orientation.View() == u"landscape") {
      builder->SetLandscape(*sheet);
    } else {
      builder->SetPortrait(*sheet);
    }
    builder->SetZoom(*sheet, style.zoom);
    // Row 4 as printed: the period form while a period is selected.
    if (o.csIntestazione1.IsEmpty() && o.csIntestazione2.IsEmpty() && o.csIntestazione3.IsEmpty() &&
        o.Header4().IsEmpty()) {
      builder->HidePageHeader(*sheet);
    }
    // The footer is hidden when both its contents are switched off; with one of them on it has to
    // stay.
    if (!o.conData && !o.conNumeriPagina) builder->HidePageFooter(*sheet);
    // Columns are hidden by style rule and not removed: the cells are in the document whatever the
    // options say. The name "percentage" reaches both percentage columns, as both carry that
    // class.
    if (!o.conNumeriConto) builder->HideColumn(*sheet, CStringW(u"accountnr"));
    if (!o.conPercentuali) builder->HideColumn(*sheet, CStringW(u"percentage"));
    // Budget and previous year are figures beside the whole year, so a selected period hides them
    // even if their option is on.
    if (!(o.conBudget && !HasPeriod())) builder->HideColumn(*sheet, CStringW(u"budget"));
    if (!(o.conSaldoPrecedente && !HasPeriod())) builder->HideColumn(*sheet, CStringW(u"previous"));
  }
  // Adds the rules for the row styles of both source tables, whose numbers the account lines carry
  // as rs classes.
  if (!style.removeBaseFormatting) {
    for (BDTabDati* table : {m_kind->GetAccounts(), m_kind->GetCategories()}) {
      if (table != nullptr) StyleTable(&table->GetRows()).AddRules(*sheet);
    }
  }
}
