/*
 * Turns the rows of Accounts into a printable balance sheet and profit and loss statement, one
 * table per class. Build guards the period columns and hands over to BuildWithPeriodColumns, which
 * copies the rows, turns signs, adds up the classes, derives the results, sets the percentages and
 * only then writes the tables. Each step reads what the one before left in m_rows and m_totals, so
 * their order is fixed. Amounts travel as text fields keyed by column id and become Decimal only
 * for arithmetic. A refused question sets m_cancelled, which silences later questions and keeps
 * the class tables out of the document.
 */
#include "statements/ReportBilancio.h"

#include <algorithm>
#include <string>

#include "accounting/TipoContiBase.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/TipoContiDoppia.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/LocaleInfo.h"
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
#include "reportparams/StyleTable.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "statements/ReportBilancioOpzioni.h"
#include "statements/StatementIds.h"

namespace {

constexpr int kAccount = 1011;
constexpr int kDescription = 1012;
constexpr int kBClass = 1013;
constexpr int kBalance = 1025;
// Debit and credit are never printed or added up here; they only tell whether an account with an
// empty balance had movements.
constexpr int kDebit = 1026;
constexpr int kCredit = 1027;
constexpr int kPeriodEnd = 1033;
constexpr int kPeriodTotal = 1034;
constexpr int kPrior = 1037;
constexpr int kCurrency = 1050;
constexpr int kBalanceCurrency = 1052;
constexpr int kPeriodEndCurrency = 1238;
constexpr int kPeriodTotalCurrency = 1239;
// Zero-based, so this is the third row of Totals.
constexpr int kTotalsResultRow = 2;
// Classes 7 to 9 are totalled and get percentages like the others, but have no entry in
// kClassTables and so are not printed.
constexpr int kMaxClass = 9;
constexpr int kPercentLimit = 1000;

// The columns that are added up. The currency columns are left out because accounts in different
// currencies have no meaningful common sum.
constexpr int kResultColumns[] = {kBalance, kPeriodEnd, kPeriodTotal, kPrior};
// The currency columns are turned too, so that the foreign amount under a description has the same
// sign sense as the amount beside it.
constexpr int kInvertedColumns[] = {kBalance, kPeriodEnd, kPeriodTotal, kPrior, kBalanceCurrency,
                                    kPeriodEndCurrency, kPeriodTotalCurrency};

// The six printed classes: flag, title and total keys of the texts, layout.
struct ClassTable {
  int rowClass;
  // A pointer to the option's member, so that one loop can test the print flag of whichever class
  // it is at.
  bool ReportBilancioOpzioni::*printed;
  int titleKey;
  int totalKey;
  const char16_t* layout;
};
// The entry of a class is found at index rowClass - 1, so the entries must stay in class order
// without gaps. Their order is also the order of printing.
const ClassTable kClassTables[] = {
    {1, &ReportBilancioOpzioni::stampaAttivi, 1, 2, u"layout-bil"},
    {2, &ReportBilancioOpzioni::stampaPassivi, 3, 4, u"layout-bil"},
    {3, &ReportBilancioOpzioni::stampaCosti, 5, 6, u"layout-ce"},
    {4, &ReportBilancioOpzioni::stampaRicavi, 7, 8, u"layout-ce"},
    {5, &ReportBilancioOpzioni::stampaFuoriBilancioAttivi, 14, 15, u"layout-bil"},
    {6, &ReportBilancioOpzioni::stampaFuoriBilancioPassivi, 16, 17, u"layout-bil"},
};

std::u16string BilancioU16(const CStringWBase& text) { return std::u16string(text.View()); }

bool IsProfitLossClass(int rowClass) { return rowClass == 3 || rowClass == 4; }

// A leading minus toggled; an empty amount stays empty.
void ToggleSign(Riga& row, int column) {
  // Works on the text instead of a number, so the digits and decimals stay as they are: "-500.00"
  // becomes "500.00" and back.
  CStringW text = row.GetField(column);
  if (text.IsEmpty()) return;
  if (text.GetAt(0) == u'-') {
    text.DeleteFirst();
  } else {
    text.Insert(CStringW(u"-"), 0);
  }
  row.SetField(column, text);
}

// Gives 0 for an empty amount, so a missing result counts as neither profit nor loss in
// ResultTitle.
int SignOf(const CStringW& amount) {
  if (amount.IsEmpty()) return 0;
  return Decimal::FromText(amount).Sign();
}

// The period columns of Accounts go back to no period on every way out.
class PeriodColumnsReset {
 public:
  explicit PeriodColumnsReset(ContDoppia* kind) : m_kind(kind) {}
  // Runs on each return from Build, and also when an exception unwinds through it.
  ~PeriodColumnsReset() {
    if (m_kind) m_kind->ResetPeriodColumns();
  }
  // A copy would reset the columns a second time, possibly while the build still needs them.
  PeriodColumnsReset(const PeriodColumnsReset&) = delete;
  PeriodColumnsReset& operator=(const PeriodColumnsReset&) = delete;

 private:
  ContDoppia* m_kind;
};

}  // namespace

ReportBilancio::ReportBilancio(ContDoppia* kind, ReportBilancioOpzioni* options)
    : m_kind(kind), m_options(options) {}

ReportBilancio::~ReportBilancio() = default;

bool ReportBilancio::HasPeriod() const { return m_options->period.specified; }

bool ReportBilancio::ShowsPrevious() const { return m_options->ShowsPreviousYear(); }

// A balance-sheet class shows a position at the end of the period, a profit and loss class what
// arose during it. With a period, class 1 therefore reads column 1033 and class 3 column 1034.
int ReportBilancio::AmountColumn(int rowClass) const {
  if (!HasPeriod()) return kBalance;
  return IsProfitLossClass(rowClass) ? kPeriodTotal : kPeriodEnd;
}

int ReportBilancio::CurrencyColumn(int rowClass) const {
  if (!HasPeriod()) return kBalanceCurrency;
  return IsProfitLossClass(rowClass) ? kPeriodTotalCurrency : kPeriodEndCurrency;
}

CStringW ReportBilancio::Text(int key) const { return m_options->GetText(key); }

bool ReportBilancio::Build(Report::DocumentNode* document, Report::CssStyleSheet* sheet,
                           const MarginiStampa& margins) {
  // The style sheet may be null, as ApplyStyle then does nothing; the document, the file kind and
  // the options are required.
  if (m_kind == nullptr || m_options == nullptr || document == nullptr) return false;
  // This clears the flag in the caller's options record, so it stays off after the build.
  if (!m_kind->GetBaseData().ConMultiDivisa) m_options->conImportiInDivisa = false;
  // The period columns are computed for the build only.
  PeriodColumnsReset reset(m_kind);
  // Must come after the reset guard is set up, so that a failure inside still restores the
  // columns.
  return BuildWithPeriodColumns(document, sheet, margins);
}

bool ReportBilancio::BuildWithPeriodColumns(Report::DocumentNode* document,
                                            Report::CssStyleSheet* sheet,
                                            const MarginiStampa& margins) {
  BDTabDati* accounts = m_kind->GetAccounts();
  if (accounts == nullptr) return false;
  // Has to precede the copy below: the period amounts are written to Accounts, and m_rows would
  // otherwise lack them.
  if (HasPeriod()) m_kind->CalculatePeriodColumnsDefault(m_options->period, false);
  // Signs and percentages are written to this copy, so the rows of Accounts keep their own values.
  m_rows.Assign(accounts->GetRows());
  // The totals are built by adding to what is there, so a second Build on the same object must
  // start from empty records.
  for (ContCampo& record : m_totals) record.Empty();
  m_cancelled = false;

  document->SetTestSection(u"ReportBilancio");
  ApplyStyle(sheet, margins);
  AddPageHeader(document);
  AddPageFooter(document);
  if (m_options->conPaginaIniziale) AddCoverPage(document);

  InvertSignsAndTotal();
  ComputeResults();
  CheckTotalsTable();
  ComputePercentages();
  // ComputePercentages changes no total, so a difference accepted at the first check is asked
  // about again here.
  CheckTotalsTable();
  // The steps above run on after a refusal, but ask nothing more. The header, footer and cover
  // page are already in the document at this point.
  if (m_cancelled) return false;
  AddClassTables(document);
  return true;
}

// --- Totals and results ---

void ReportBilancio::InvertSignsAndTotal() {
  const DecimalFormat format = m_kind->GetFileAmountFormat();
  TipoContiDoppia record;
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    Riga& row = *m_rows.GetAt(i);
    // The index goes along with the Accounts table, so the copied rows must keep the order and
    // number of the originals.
    m_kind->ReadAccountRow(m_kind->GetAccounts(), i, row, record);
    const int rowClass = row.GetField(kBClass).ToInt();
    const bool plain = record.isAccount && record.code.HasText();
    // Liabilities, revenue and class 6 are held as negative credit amounts and print as positive
    // ones: revenue of -500 becomes 500. In classes 4 and 6 rows that are not plain accounts are
    // turned as well, in class 2 only the accounts.
    if ((plain && rowClass == 2) || rowClass == 4 || rowClass == 6) {
      for (int column : kInvertedColumns) ToggleSign(row, column);
    }
    // Only accounts with a code are added up; other rows of the class would count amounts twice.
    // The range check also keeps the index within the class records, as 10 and above hold the
    // results.
    if (!plain || rowClass < 1 || rowClass > kMaxClass) continue;
    ContCampo& total = m_totals[rowClass];
    for (int column : kResultColumns) {
      // The running total lives in the record as text, so each sum is written back in the file's
      // amount format before the next row is added.
      const Decimal sum = Decimal::FromText(total.GetField(column)) +
                          Decimal::FromText(row.GetField(column));
      CStringW text;
      text.SetDecimal(sum, format);
      total.SetField(column, text);
    }
  }
}

void ReportBilancio::ComputeResults() {
  const DecimalFormat format = m_kind->GetFileAmountFormat();
  // The percentage field is one per record, not one per column, so it is filled only in the pass
  // of the column that prints: this one for the balance sheet, the next for profit and loss.
  const int balanceColumn = AmountColumn(1);
  const int incomeColumn = AmountColumn(3);
  for (int column : kResultColumns) {
    const Decimal assets = Decimal::FromText(m_totals[1].GetField(column));
    const Decimal liabilities = Decimal::FromText(m_totals[2].GetField(column));
    // Liabilities were already turned positive, so a plain difference gives the result. Assets of
    // 1000 and liabilities of 900 give a profit of 100.
    const Decimal d = assets - liabilities;
    CStringW result;
    result.SetDecimal(d, format);
    m_totals[kResultBalance].SetField(column, result);
    int resultRecord = kResultLiabilities;
    CStringW total;
    // A profit goes below the liabilities, and so does a loss if perditaNeiPassivi is set. The
    // total is then that of the assets: with 900 against 1000 the result is -100, and 1000 - 100 =
    // 900.
    if (d.Sign() >= 0 || m_options->perditaNeiPassivi) {
      m_totals[kResultLiabilities].SetField(column, result);
      total = m_totals[1].GetField(column);
    } else {
      // A loss on the assets side is shown without its minus: with assets of 900 and liabilities
      // of 1000, the added 100 brings the assets up to the common total of 1000.
      CStringW absolute;
      absolute.SetDecimal(d.Negated(), format);
      m_totals[kResultAssets].SetField(column, absolute);
      resultRecord = kResultAssets;
      total = m_totals[2].GetField(column);
    }
    // Decided column by column, so a profit this year and a loss last year fill both result
    // records, each in its own column.
    m_totals[kBalanceTotal].SetField(column, total);
    if (column == balanceColumn) {
      ContCampo& record = m_totals[resultRecord];
      record.SetField(kPercentColumn,
                      FormatPercentage(record.GetField(column), total, 1, kPercentLimit));
    }

    // Revenue was turned positive, so revenue less costs is positive for a profit, the same sense
    // as the balance-sheet result it is compared with.
    const Decimal p = Decimal::FromText(m_totals[4].GetField(column)) -
                      Decimal::FromText(m_totals[3].GetField(column));
    CStringW income;
    income.SetDecimal(p, format);
    m_totals[kResultIncome].SetField(column, income);
    if (column == incomeColumn) {
      m_totals[kResultIncome].SetField(
          kPercentColumn, FormatPercentage(income, m_totals[4].GetField(column), 1, kPercentLimit));
    }
  }
  const struct {
    int column;
    bool asked;
    unsigned question;
  } checks[] = {{kBalance, true, StatementIds::kMsgProfitMismatch},
                {kPrior, ShowsPrevious(), StatementIds::kMsgPriorProfitMismatch}};
  for (const auto& check : checks) {
    if (!check.asked) continue;
    // The texts can be compared directly because both results were written with the same amount
    // format. The comparison uses the balance and previous-year columns, not the period columns,
    // even when a period is set.
    if (!(m_totals[kResultBalance].GetField(check.column) ==
          m_totals[kResultIncome].GetField(check.column))) {
      Ask(check.question);
    }
  }
}

void ReportBilancio::CheckTotalsTable() {
  BDTabDati* totals = m_kind->GetTotals();
  // Without a Totals table, or with one too short to have the result row, there is nothing to
  // compare and no question is asked.
  if (totals == nullptr || totals->GetRowCount() <= kTotalsResultRow) return;
  const CStringW stored = totals->GetRows().GetAt(kTotalsResultRow)->GetField(kBalance);
  if (!(m_totals[kResultBalance].GetField(kBalance) == stored)) Ask(StatementIds::kAskTotalsMismatch);
}

void ReportBilancio::Ask(unsigned textId) {
  // After the first refusal the remaining checks still call this, but the user sees no more
  // dialogs.
  if (m_cancelled) return;
  QulCartella* file = m_kind->GetFile();
  const CStringW text = file ? file->LoadString(textId) : GetResString(textId);
  const CStringW caption =
      file ? file->LoadString(StringIds::kProductName) : GetResString(StringIds::kProductName);
  if (GetUserDialogs()->MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    m_cancelled = true;
  }
}

// Needs the turned signs and the finished totals. Classes 1 and 2 are measured against the
// balance-sheet total, which includes the result, the others against their own class: 250 of 1000
// gives one quarter either way.
void ReportBilancio::ComputePercentages() {
  TipoContiDoppia record;
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    Riga& row = *m_rows.GetAt(i);
    m_kind->ReadAccountRow(m_kind->GetAccounts(), i, row, record);
    const int rowClass = row.GetField(kBClass).ToInt();
    if (!record.isAccount || record.code.IsEmpty() || rowClass < 1 || rowClass > kMaxClass) {
      continue;
    }
    const int column = AmountColumn(rowClass);
    const CStringW total = rowClass <= 2 ? m_totals[kBalanceTotal].GetField(column)
                                         : m_totals[rowClass].GetField(column);
    row.SetField(kPercentColumn,
                 FormatPercentage(row.GetField(column), total, 1, kPercentLimit));
  }
}

// --- Class tables ---

void ReportBilancio::AddClassTables(Report::DocumentNode* document) {
  const ReportBilancioOpzioni& o = *m_options;
  const bool twoPerPage = o.dueClassiPerPagina;
  // Tells whether a class table was already written, so that the first one never starts with a
  // page break.
  bool any = false;
  for (const ClassTable& entry : kClassTables) {
    if (!(o.*entry.printed)) continue;
    bool pageBreak = false;
    switch (entry.rowClass) {
      // Liabilities can only follow assets, so a break is needed just when assets were printed and
      // the two do not share a page.
      case 2: pageBreak = o.stampaAttivi && !twoPerPage; break;
      case 3: pageBreak = any; break;
      // Expenses and revenue are a pair. If expenses were printed, only dueClassiPerPagina
      // decides; if not, revenue opens a new page after anything earlier. With assets, liabilities
      // and revenue printed two per page, revenue still starts its own page.
      case 4: pageBreak = (any && !o.stampaCosti) || (o.stampaCosti && !twoPerPage); break;
      case 5: pageBreak = any; break;
      case 6:
        // The same pairing as for revenue, here with class 5 as the first of the pair.
        pageBreak = (any && !o.stampaFuoriBilancioAttivi) ||
                    (o.stampaFuoriBilancioAttivi && !twoPerPage);
        break;
      default: break;
    }
    if (pageBreak) document->AddPageBreak();
    AddClassTable(document, entry.rowClass);
    any = true;
  }
}

void ReportBilancio::AddClassTable(Report::DocumentNode* document, int rowClass) {
  const ClassTable& entry = kClassTables[rowClass - 1];
  auto* table = new Report::TableNode(entry.layout);
  document->AppendChild(table);
  table->SetTestSection(u"class" + std::u16string(1, static_cast<char16_t>(u'0' + rowClass)));
  // All five columns are always created. Those the options leave out are hidden by ApplyStyle
  // through the style sheet, so each row must fill the full width.
  for (const char16_t* column : {u"accountnr", u"description", u"amount balance", u"percentage",
                                 u"amount previous"}) {
    table->AddColumn(column);
  }
  const bool income = IsProfitLossClass(rowClass);
  CStringW current;
  CStringW previous;
  if (income) {
    current = HasPeriod() ? m_options->headingIncomePeriod : m_options->headingIncome;
    previous = m_options->headingIncomePrevious;
  } else {
    current = HasPeriod() ? m_options->headingBalancePeriod : m_options->headingBalance;
    previous = m_options->headingBalancePrevious;
  }
  Report::TableRowNode* header = table->AddHeaderRow();
  header->AddCell(BilancioU16(Text(entry.titleKey)), u"description", 2);
  header->AddCell(BilancioU16(current), u"balance");
  header->AddCell(u"%", u"percentage");
  header->AddCell(BilancioU16(previous), u"previous");

  // The footing check covers one table at a time; lines left from the previous class would spoil
  // its sum.
  m_footing.clear();
  for (int32_t i = 0; i < m_rows.GetCount(); ++i) {
    const Riga& row = *m_rows.GetAt(i);
    if (row.GetField(kAccount).IsEmpty() || row.GetField(kBClass).ToInt() != rowClass) continue;
    AddAccountRow(table, row, rowClass);
  }
  // The result row comes before the total row because the balance-sheet total already includes it.
  if (rowClass == 1) {
    const ContCampo& result = m_totals[kResultAssets];
    AddResultRow(table, result, ResultTitle(result, false));
  } else if (rowClass == 2) {
    const ContCampo& result = m_totals[kResultLiabilities];
    AddResultRow(table, result, ResultTitle(result, true));
  }
  AddTotalRow(table, rowClass);
  if (rowClass == 4) {
    const ContCampo& result = m_totals[kResultIncome];
    const bool shown = result.GetField(AmountColumn(4)).HasText() ||
                       (ShowsPrevious() && result.GetField(kPrior).HasText());
    // The expenses' total is repeated so that the result can be followed on the revenue page. Two
    // classes per page make the repeat unnecessary, and without a result to show it is left out.
    if (shown && !m_options->dueClassiPerPagina) AddTotalRow(table, 3);
    AddResultRow(table, result, ResultTitle(result, false));
  }
  // The class's total is the sum of the accounts and the result printed
  // above it; the result of the profit and loss statement (revenue less
  // the costs' total repeated above it) is no line of a total.
  AssertLinesFootInTestBuild(m_footing, {u"result_income"});
}

void ReportBilancio::AddFootingLine(const std::u16string& node, int level, const CStringW& amount,
                                    const CStringW& prior, const CStringW* percentage, int percentOf) {
  // Level 1 marks a total, level 2 a line that counts towards it, and level 0 a line shown but not
  // counted.
  FootingLine line;
  line.node = u"ReportBilancio " + node;
  line.level = level;
  line.total = level == 1;
  // The current amount comes first and the previous year second; every line of a table must keep
  // this order for the columns to be compared.
  line.amounts = {FootingAmount(amount.View())};
  // The previous year's column prints only when the options ask for it.
  if (ShowsPrevious()) line.amounts.push_back(FootingAmount(prior.View()));
  if (percentage != nullptr) {
    line.percentages = {std::u16string(percentage->View())};
    // The digit is made from a single character, so percentOf must lie between 0 and 9: class 4
    // gives "total_4", the node name that AddTotalRow uses.
    line.percentOf.node = u"ReportBilancio total_" + std::u16string(1, static_cast<char16_t>(u'0' + percentOf));
  }
  m_footing.push_back(std::move(line));
}

void ReportBilancio::AddAccountRow(Report::TableNode* table, const Riga& row, int rowClass) {
  const int column = AmountColumn(rowClass);
  const CStringW amount = row.GetField(column);
  // An account with an empty amount is still printed if zero balances are wanted, if it has a
  // previous-year amount that is shown, or if movements count and its debit or credit is filled.
  const bool printed = amount.HasText() || m_options->conSaldiAZero ||
                       (ShowsPrevious() && row.GetField(kPrior).HasText()) ||
                       (m_options->conMovimentoConto &&
                        (row.GetField(kDebit).HasText() || row.GetField(kCredit).HasText()));
  if (!printed) return;
  std::u16string classes = u"account";
  if (row.textStyle != 0) {
    CStringW style;
    style.SetInt(row.textStyle, true);
    classes += u" rs" + BilancioU16(style);
  }
  Report::TableRowNode* node = table->AddRow(classes);
  const CStringW code = row.GetField(kAccount);
  node->SetTestNode(u"account_" + BilancioU16(code));
  // A cost centre or segment prints in its class for information: the
  // class's total counts the accounts only.
  const bool account = code.HasText() && std::u16string_view(u".,;:").find(code.GetAt(0)) == std::u16string_view::npos;
  // An account's share is of its class's total; a cost centre's line
  // prints none.
  const CStringW percentage = row.GetField(kPercentColumn);
  AddFootingLine(u"account_" + BilancioU16(code), account ? 2 : 0, amount, row.GetField(kPrior),
                 account || percentage.HasText() ? &percentage : nullptr, rowClass);
  node->AddCell(BilancioU16(code), u"accountnr");
  Report::TableCellNode* description = node->AddCell(BilancioU16(row.GetField(kDescription)), u"description");
  if (m_options->conImportiInDivisa) {
    const CStringW currency = row.GetField(kCurrency);
    CStringW foreign = row.GetField(CurrencyColumn(rowClass));
    // An account in the base currency would only repeat the amount of the balance column.
    if (currency.HasText() && !(currency == m_kind->GetBaseData().DivisaBase) && foreign.HasText()) {
      foreign.InsertThousands();
      auto* section = new Report::SectionNode(u"foreign");
      section->AddText(BilancioU16(currency) + u" " + BilancioU16(foreign));
      description->AppendChild(section);
    }
  }
  AddAmountCell(node, amount, u"balance");
  AddPercentCell(node, row.GetField(kPercentColumn));
  AddAmountCell(node, row.GetField(kPrior), u"previous");
}

CStringW ReportBilancio::PeriodSuffix() const {
  if (!HasPeriod()) return CStringW();
  CStringW period = m_options->period.FormatPeriodText(false, m_kind->GetLanguage());
  // The second form is used when the first yields no text, so that the brackets are not left
  // empty.
  if (period.IsEmpty()) period = m_options->period.GetPeriodTextForReader();
  CStringW suffix(u" [");
  suffix.Append(period);
  suffix.AppendChar(u']');
  return suffix;
}

CStringW ReportBilancio::ResultTitle(const ContCampo& record, bool liabilities) const {
  // For the liabilities record this is negative only with perditaNeiPassivi, as ComputeResults
  // otherwise puts a loss into the assets record.
  const int current = SignOf(record.GetField(AmountColumn(liabilities ? 2 : 4)));
  const int previous = ShowsPrevious() ? SignOf(record.GetField(kPrior)) : 0;
  int key = ReportBilancioOpzioni::kTextProfit;
  // Records are told apart by address, and the assets record is only ever filled with a loss.
  if (&record == &m_totals[kResultAssets]) {
    key = ReportBilancioOpzioni::kTextLoss;
  } else if (liabilities) {
    key = current < 0 ? ReportBilancioOpzioni::kTextLoss : ReportBilancioOpzioni::kTextProfit;
    // One title has to serve both years. A result of 100 now and -50 before has signs 1 and -1 and
    // gets the combined title; a zero in just one of the years does so too.
    if (m_options->perditaNeiPassivi && ShowsPrevious() && current != previous) {
      key = ReportBilancioOpzioni::kTextProfitAndLoss;
    }
  } else {
    // Both years are looked at together: only losses give the loss title, a loss beside a profit
    // the combined one, and no loss at all leaves the profit title.
    const bool negative = current < 0 || previous < 0;
    const bool positive = current > 0 || previous > 0;
    if (negative) {
      key = positive ? ReportBilancioOpzioni::kTextProfitAndLoss : ReportBilancioOpzioni::kTextLoss;
    }
  }
  CStringW title = Text(key);
  title.Append(PeriodSuffix());
  return title;
}

void ReportBilancio::AddResultRow(Report::TableNode* table, const ContCampo& record,
                                  const CStringW& title) {
  // The record must be a reference into m_totals. A copy would match neither address and be
  // handled as the liabilities result.
  const bool assetsSide = &record == &m_totals[kResultAssets];
  const bool incomeSide = &record == &m_totals[kResultIncome];
  const int column = AmountColumn(incomeSide ? 4 : 1);
  const CStringW amount = record.GetField(column);
  // This is how the assets table stays without a result row in a profit year: its record was never
  // filled.
  if (amount.IsEmpty() && !(ShowsPrevious() && record.GetField(kPrior).HasText())) return;
  Report::TableRowNode* node = table->AddRow(u"group profit");
  const char16_t* name = incomeSide ? u"result_income" : assetsSide ? u"result_assets" : u"result_liabilities";
  node->SetTestNode(name);
  // The result of the profit and loss statement is a share of the revenue,
  // that of the balance sheet of the side's total.
  const CStringW percentage = record.GetField(kPercentColumn);
  AddFootingLine(name, incomeSide ? 0 : 2, amount, record.GetField(kPrior), &percentage,
                 incomeSide ? 4 : assetsSide ? 1 : 2);
  node->AddCell(BilancioU16(title), u"description", 2);
  AddAmountCell(node, amount, u"balance");
  AddPercentCell(node, record.GetField(kPercentColumn));
  AddAmountCell(node, record.GetField(kPrior), u"previous");
}

void ReportBilancio::AddTotalRow(Report::TableNode* table, int rowClass) {
  const ClassTable& entry = kClassTables[rowClass - 1];
  // Assets and liabilities share the balance-sheet total, so both tables close with the same
  // figure; the other classes print their own sum.
  const ContCampo& record = rowClass <= 2 ? m_totals[kBalanceTotal] : m_totals[rowClass];
  Report::TableRowNode* node = table->AddRow(u"group level1");
  node->SetTestNode(u"total_" + std::u16string(1, static_cast<char16_t>(u'0' + rowClass)));
  AddFootingLine(u"total_" + std::u16string(1, static_cast<char16_t>(u'0' + rowClass)), 1,
                 record.GetField(AmountColumn(rowClass)), record.GetField(kPrior));
  node->AddCell(BilancioU16(Text(entry.totalKey)), u"description", 2);
  AddAmountCell(node, record.GetField(AmountColumn(rowClass)), u"balance");
  node->AddCell(u"", u"percentage");
  AddAmountCell(node, record.GetField(kPrior), u"previous");
}

void ReportBilancio::AddAmountCell(Report::TableRowNode* row, const CStringW& amount,
                                   const char16_t* extra) {
  std::u16string classes = u"amount ";
  classes += extra;
  // An empty amount prints the text chosen in the options for zero, with a class of its own for
  // styling.
  if (amount.IsEmpty()) {
    row->AddCell(BilancioU16(Text(ReportBilancioOpzioni::kTextZero)), classes + u" zero");
    return;
  }
  // The sign is read before the thousands separators go into a separate copy, as the caller's
  // amount must stay in its plain form.
  if (amount.GetAt(0) == u'-') classes += u" negative";
  CStringW text(amount);
  text.InsertThousands();
  row->AddCell(BilancioU16(text), classes);
}

void ReportBilancio::AddPercentCell(Report::TableRowNode* row, const CStringW& percentage) {
  if (percentage.IsEmpty()) {
    row->AddCell(u"", u"percentage zero");
    return;
  }
  std::u16string classes = u"percentage";
  if (percentage.GetAt(0) == u'-') classes += u" negative";
  std::u16string text = BilancioU16(percentage);
  const LocaleInfo* locale = GetAppLocaleInfo();
  const char16_t point = locale ? locale->GetDecimalSeparator() : u'.';
  // Percentages are kept with a point, and only the printed text takes the locale's separator:
  // "12.5" becomes "12,5%" where that is a comma.
  std::replace(text.begin(), text.end(), u'.', point);
  row->AddCell(text + u"%", classes);
}

// --- Page parts and style ---

void ReportBilancio::AddPageHeader(Report::DocumentNode* document) {
  const CStringW& fourth = HasPeriod() ? m_options->header4Period : m_options->header4;
  const struct {
    const CStringW& text;
    const char16_t* classes;
  } headers[] = {{m_options->header1, u"header1"},
                 {m_options->header2, u"header2"},
                 {m_options->header3, u"header3"},
                 {fourth, u"header4"}};
  for (const auto& header : headers) {
    // Empty header texts add no paragraph, unlike the cover page, where the first two are always
    // added.
    if (header.text.HasText()) {
      document->AddToPageHeader(new Report::ParagraphNode(BilancioU16(header.text), header.classes));
    }
  }
}

void ReportBilancio::AddPageFooter(Report::DocumentNode* document) {
  document->AddToPageFooter(new Report::ParagraphNode(u"", u"leftbox"));
  CStringW date;
  if (m_options->conData) {
    date = GetTodayText();
    date.FormatDateLocaleLongYear();
  }
  // Added even with an empty date, so the footer has the same three paragraphs whatever the
  // options say.
  document->AddToPageFooter(new Report::ParagraphNode(BilancioU16(date), u"printdate"));
  auto* pageNumber = new Report::ParagraphNode(u"", u"pagenr");
  if (m_options->conNumeriPagina) pageNumber->AppendChild(new Report::FieldNode(u"page-nr"));
  document->AddToPageFooter(pageNumber);
}

void ReportBilancio::AddCoverPage(Report::DocumentNode* document) {
  Report::SectionNode* cover = document->AddSection(u"title cover-page");
  cover->AddParagraph(BilancioU16(m_options->header1), u"header1");
  cover->AddParagraph(BilancioU16(m_options->header2), u"header2");
  if (m_options->header3.HasText()) cover->AddParagraph(BilancioU16(m_options->header3), u"header3");
  const CStringW& fourth = HasPeriod() ? m_options->header4Period : m_options->header4;
  if (fourth.HasText()) cover->AddParagraph(BilancioU16(fourth), u"header4");
  // AddClassTables puts no break before its first table, so the cover page has to end its page
  // itself.
  document->AddPageBreak();
}

void ReportBilancio::ApplyStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins) {
  if (sheet == nullptr) return;
  const DatiStileReport& style = m_options->style;
  // Without a builder for the selected style, the page rules and the hiding of columns are
  // skipped, but the rules for the rows' own styles below still apply.
  if (const IStyleBuilder* builder = style.GetBuilder(style.selectedStyle)) {
    builder->AddPageRule(*sheet, margins);
    builder->AddRules(*sheet);
    // The orientation changes only for these two values; with another text the page rule stays as
    // the builder made it.
    const std::u16string_view orientation = style.orientation.View();
    if (orientation == u"landscape") {
      builder->SetLandscape(*sheet);
    } else if (orientation == u"portrait") {
      builder->SetPortrait(*sheet);
    }
    builder->SetZoom(*sheet, style.zoom);
    const CStringW& fourth = HasPeriod() ? m_options->header4Period : m_options->header4;
    if (m_options->header1.IsEmpty() && m_options->header2.IsEmpty() &&
        m_options->header3.IsEmpty() && fourth.IsEmpty()) {
      builder->HidePageHeader(*sheet);
    }
    if (!m_options->conData && !m_options->conNumeriPagina) builder->HidePageFooter(*sheet);
    // Hiding works on the class names given to the columns and cells in the class tables, so a
    // name changed there must be changed here as well.
    if (!m_options->conNumeriConto) builder->HideColumn(*sheet, CStringW(u"accountnr"));
    if (!m_options->conPercentuali) builder->HideColumn(*sheet, CStringW(u"percentage"));
    if (!ShowsPrevious()) builder->HideColumn(*sheet, CStringW(u"previous"));
  }
  if (!style.removeBaseFormatting && m_kind->GetAccounts()) {
    StyleTable(&m_kind->GetAccounts()->GetRows()).AddRules(*sheet);
  }
}
