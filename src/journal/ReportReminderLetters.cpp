// The document of a payment reminder run: the page heading with the
// company's address, the footer with the print date, the summary of the
// reminders sent and one letter per account.

#include <string>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactions.h"
#include "journal/ReportReminder.h"
#include "journal/ReportReminderOptions.h"
#include "journal/StyleReminder.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "report/NodeTestVisitor.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TableCellNode.h"
#include "report/TableNode.h"
#include "report/TableRowNode.h"
#include "report/TextNode.h"
#include "reportparams/MarginiStampa.h"
#include "shell/StatusProgress.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;
namespace trans = acc::trans;

// Returns a copy of the text, so the result outlives a temporary such as the one DateText returns
// in LetterText(DateText(m_today)).
std::u16string LetterText(const CStringWBase& text) { return std::u16string(text.View()); }

// Builds the letters of one run; lives as long as BuildReport.
class ReminderLetterWriter {
 public:
  // The writer keeps references to the options, rows and accounts and copies only today's date, so
  // those three must stay alive while it is in use. conta may be null; the initial values of the
  // decimals, the rounding and the currency flag then stand.
  ReminderLetterWriter(ContBase* conta, const ReportReminderOptions& options, const RigaList& rows,
                       const JournalCodeMap<CStringW>& accounts, const CStringW& today)
      : m_conta(conta), m_options(options), m_rows(rows), m_accounts(accounts), m_today(today) {
    if (m_conta != nullptr) {
      const DecimalFormat format = m_conta->GetFileAmountFormat();
      m_decimals = format.decimals;
      m_rounding = format.rounding;
      m_singleCurrency = !m_conta->GetBaseData().ConMultiDivisa;
    }
  }

  void AddPageHeading(Report::DocumentNode& document) const;
  void AddPageFooter(Report::DocumentNode& document) const;
  void AddSummary(Report::DocumentNode& document) const;
  void AddLetters(Report::DocumentNode& document) const;

 private:
  // Running totals of one account in the summary: balance in the account's currency, baseBalance
  // in the base currency, and currency the code printed between the two.
  struct Sums {
    CStringW balance;
    CStringW baseBalance;
    CStringW currency;
  };

  // The string lookup of the accounting's file takes precedence; GetResString serves when there is
  // no accounting or it has no file.
  CStringW Label(unsigned id) const {
    QulCartella* file = m_conta != nullptr ? m_conta->GetFile() : nullptr;
    return file != nullptr ? file->LoadString(id) : GetResString(id);
  }
  // "<level>. Reminder", or empty for an empty level.
  CStringW LevelText(const CStringW& level) const {
    if (level.IsEmpty()) return CStringW();
    CStringW text = Label(StringIds::kReminderLevel);
    text.ReplaceAll(CStringW(u"@1"), level);
    return text;
  }
  static CStringW DateText(const CStringW& date) {
    // The date is formatted in place, so this works on a copy and the caller's value keeps its
    // form. An empty date stays empty and prints as an empty cell.
    CStringW text(date);
    if (text.HasText()) text.FormatDateLocaleLongYear();
    return text;
  }
  // An amount in the account's currency. A file without foreign currencies
  // leaves those journal fields empty: its accounts are all kept in the
  // base currency, whose amounts stand in for them.
  CStringW InAccountCurrency(const Riga& row, int currencyField, int baseField) const {
    return row.GetField(m_singleCurrency ? baseField : currencyField);
  }
  void Add(CStringW& sum, const CStringW& amount) const {
    // Skipping empty amounts leaves a total empty when none of its rows has an amount, so
    // AddAmountCell prints the empty-amount text for it instead of a number.
    if (amount.HasText()) sum.AddNumber(amount, m_decimals, m_rounding);
  }
  // An entry in the selection decides, whether true or false; stampaEstratto decides for an
  // invoice without one. With stampaEstratto set, an invoice marked false is left out of the
  // letter, while one without an entry appears in the letter although IsChosen rejects it and the
  // summary omits it.
  bool IsShown(const CStringW& account, const CStringW& invoice) const {
    const auto found = m_options.selection.find(ReminderSelectionKey(account, invoice));
    if (found != m_options.selection.end()) return found->second;
    return m_options.stampaEstratto;
  }
  bool IsChosen(const CStringW& account, const CStringW& invoice) const {
    return m_options.IsChosen(account, invoice);
  }

  Report::TableCellNode* AddAmountCell(Report::TableRowNode& row, const CStringW& amount,
                                       const char16_t* extraClass = nullptr) const;
  void AddPartialTotal(Report::TableNode& table, Sums& sums) const;
  void AddAddress(Report::DocumentNode& document, const CStringW& account) const;
  void AddPlaceAndDate(Report::DocumentNode& document) const;
  void AddLetter(Report::DocumentNode& document, const CStringW& account, ProgressPass& progress) const;

  ContBase* m_conta;
  const ReportReminderOptions& m_options;
  const RigaList& m_rows;
  const JournalCodeMap<CStringW>& m_accounts;
  CStringW m_today;
  int m_decimals = 2;
  int m_rounding = 3;
  bool m_singleCurrency = false;
};

// A cell of class "amount": the amount with thousands separators ("negative"
// as well below zero), or the text of an empty amount with the class "zero".
Report::TableCellNode* ReminderLetterWriter::AddAmountCell(Report::TableRowNode& row, const CStringW& amount,
                                                           const char16_t* extraClass) const {
  std::u16string classes = u"amount";
  CStringW text;
  if (amount.HasText()) {
    // The separators go into a copy, because callers add the same amount to their totals
    // afterwards and need it as a plain number.
    text = amount;
    text.InsertThousands();
    if (amount.GetAt(0) == u'-') classes += u" negative";
  } else {
    text = m_options.ccTesti.GetField(ReportReminderOptions::kEmptyAmount);
    classes += u" zero";
  }
  if (extraClass != nullptr) {
    // The extra class comes last: a total of "-1234.50" with extraClass "total" gets the classes
    // "amount negative total", an empty one "amount zero total".
    classes += u' ';
    classes += extraClass;
  }
  return row.AddCell(LetterText(text), classes);
}

void ReminderLetterWriter::AddPageHeading(Report::DocumentNode& document) const {
  const DatiBaseConta* data = m_conta != nullptr ? &m_conta->GetBaseData() : nullptr;
  // Taking a pointer to member lets one lambda read any text field of the base data, trimmed on
  // both sides, and give an empty text when there is no accounting.
  const auto value = [&](const CStringW DatiBaseConta::*member) {
    CStringW text = data != nullptr ? data->*member : CStringW();
    text.TrimCharBoth(u' ');
    return LetterText(text);
  };
  auto* table = new Report::TableNode(u"header");
  document.AddToPageHeader(table);
  table->SetTestSection(u"heading");
  table->AddColumn();
  table->AddColumn();
  Report::TableRowNode* row = table->AddRow();
  Report::TableCellNode* left = row->AddCell();
  left->AddClass(u"header_left");
  Report::TableCellNode* right = row->AddCell();
  right->AddClass(u"header_right");
  const auto line = [](Report::TableCellNode* cell, const std::u16string& text, const char16_t* classes) {
    cell->AddParagraph()->AddText(text, classes);
  };
  // An empty field still adds its paragraph, so the heading keeps five lines on the left and three
  // on the right whatever the user has filled in.
  line(left, value(&DatiBaseConta::csAddressName), u"header1");
  line(left, value(&DatiBaseConta::csAddressCompany), u"header1");
  line(left, value(&DatiBaseConta::csAddressStreet1), u"header2");
  line(left, value(&DatiBaseConta::csAddressStreet2), u"header2");
  CStringW place = data != nullptr ? data->csAddressZip : CStringW();
  place.TrimCharBoth(u' ');
  // The space is added only after a zip code: "3000" and "Bern" give "3000 Bern". With no city the
  // trim further down removes it again.
  if (place.HasText()) place.AppendChar(u' ');
  if (data != nullptr) {
    CStringW city = data->csAddressCity;
    city.TrimCharBoth(u' ');
    place.Append(city);
  }
  place.TrimCharBoth(u' ');
  line(left, LetterText(place), u"header2");
  line(right, value(&DatiBaseConta::csAddressPhone), u"header3");
  line(right, value(&DatiBaseConta::csAddressFax), u"header3");
  line(right, value(&DatiBaseConta::csAddressEmail), u"header3");
}

void ReminderLetterWriter::AddPageFooter(Report::DocumentNode& document) const {
  auto* box = new Report::ParagraphNode();
  box->AddClass(u"leftbox");
  document.AddToPageFooter(box);
  auto* date = new Report::ParagraphNode();
  date->AddClass(u"printdate");
  date->AddText(LetterText(DateText(m_today)));
  document.AddToPageFooter(date);
}

void ReminderLetterWriter::AddPartialTotal(Report::TableNode& table, Sums& sums) const {
  Report::TableRowNode* row = table.AddRow(u"partial_total");
  // The cells must fill the six columns of the summary table: two spanned, then balance, currency,
  // base balance and an empty status cell.
  row->AddCell(u"", nullptr, 2);
  AddAmountCell(*row, sums.balance, u"partial_total")->SetTestNode(u"partial_balance");
  row->AddCell(LetterText(sums.currency), u"description");
  AddAmountCell(*row, sums.baseBalance, u"partial_total")->SetTestNode(u"partial_base_balance");
  row->AddCell();
  // Clears both sums so that the next account starts from nothing. The currency can stay, since
  // AddSummary sets it again with each detail row before the next partial total.
  sums.balance.Empty();
  sums.baseBalance.Empty();
}

void ReminderLetterWriter::AddSummary(Report::DocumentNode& document) const {
  Report::SectionNode* section = document.AddSection();
  section->SetTestSection(u"summary");
  section->AddParagraph(LetterText(Label(StringIds::kReminderSummaryTitle)), u"title2")->SetTestNode(u"title");
  auto* table = new Report::TableNode();
  section->AppendChild(table);
  for (int i = 0; i < 6; ++i) table->AddColumn();
  Report::TableRowNode* header = table->AddHeaderRow();
  CStringW baseBalance = Label(StringIds::kReminderColBaseBalance);
  // The column title holds the placeholder @1 for the code of the base currency; without
  // accounting it is replaced by nothing.
  baseBalance.ReplaceAll(CStringW(u"@1"), m_conta != nullptr ? m_conta->GetBaseData().DivisaBase : CStringW());
  header->AddCell(LetterText(Label(StringIds::kReminderColDate)), u"date");
  header->AddCell(LetterText(Label(StringIds::kReminderColInvoiceNumber)), u"amount");
  header->AddCell(LetterText(Label(StringIds::kReminderColBalance)), u"amount");
  header->AddCell(LetterText(Label(StringIds::kReminderColCurrency)), u"description");
  header->AddCell(LetterText(baseBalance), u"amount");
  header->AddCell(LetterText(Label(StringIds::kReminderColStatus)), u"description");

  Sums sums;
  CStringW grandTotal;
  CStringW previousAccount;
  bool anyAccount = false;
  int counter = 0;
  {
    // One step is counted per row, before the filter below, so the pass reaches its full count
    // even when rows are skipped.
    ProgressPass progress(m_rows.GetCount(), 0);
    for (const auto& row : m_rows) {
      progress.Step();
      const CStringW account = row->GetField(kAccount);
      const CStringW invoice = row->GetField(trans::kDocPayed);
      // Rows without an invoice are the account totals. Adding them too would count the account's
      // invoices twice.
      if (invoice.IsEmpty() || !IsChosen(account, invoice)) continue;
      // A group starts where the account differs from that of the previous chosen row, which
      // relies on the rows being sorted by account; unsorted rows would open the same account
      // several times. The flag marks the first group, so an empty account code is not mistaken
      // for the start.
      if (!anyAccount || !(account == previousAccount)) {
        if (anyAccount) AddPartialTotal(*table, sums);
        anyAccount = true;
        previousAccount = account;
        ++counter;
        CStringW text;
        // The groups are numbered from 1 in printing order, so the first heading reads like "1)
        // 1100 Smith" for account 1100 with the description Smith.
        text.SetInt(counter, true);
        text.Append(u") ");
        text.Append(account);
        text.AppendChar(u' ');
        text.Append(row->GetField(kAccountDescription));
        Report::TableRowNode* group = table->AddRow();
        group->AddCell(LetterText(text), u"group", 6)->SetTestNode(u"group");
      }
      Report::TableRowNode* detail = table->AddRow();
      detail->SetTestSection(LetterText(invoice));
      detail->AddCell(LetterText(DateText(row->GetField(trans::kDate))), u"date");
      detail->AddCell(LetterText(invoice), u"amount");
      const CStringW balance = InAccountCurrency(*row, kBalanceCurrency, kBalance);
      AddAmountCell(*detail, balance)->SetTestNode(u"balance");
      Add(sums.balance, balance);
      // The partial total prints the currency of the account's last detail row, which suits all of
      // them as long as an account has one currency.
      sums.currency = row->GetField(kAccountCurrency);
      detail->AddCell(LetterText(sums.currency), u"description");
      const CStringW base = row->GetField(kBalance);
      AddAmountCell(*detail, base)->SetTestNode(u"base_balance");
      Add(sums.baseBalance, base);
      // The grand total adds base currency amounts only, because the accounts may be kept in
      // different currencies whose balances cannot be summed.
      Add(grandTotal, base);
      detail->AddCell(LetterText(LevelText(row->GetField(kInvoiceLastReminder))), u"description")
          ->SetTestNode(u"level");
    }
  }
  // The loop writes a partial total only when the next account begins, so the last account's total
  // has to be written here.
  AddPartialTotal(*table, sums);
  Report::TableRowNode* total = table->AddRow(u"total");
  // The label spans date, invoice, balance and currency, which puts the grand total under the base
  // balance column.
  total->AddCell(LetterText(Label(StringIds::kReminderGrandTotal)), std::u16string(), 4);
  AddAmountCell(*total, grandTotal, u"total")->SetTestNode(u"total");
  total->AddCell();
}

// Needs a non-null m_conta, which AddLetter ensures. The section is added before the lookups, so
// an account that is not found still gets an empty address section in its letter.
void ReminderLetterWriter::AddAddress(Report::DocumentNode& document, const CStringW& account) const {
  Report::SectionNode* section = document.AddSection(u"address");
  int tableId = 0;
  int rowIndex = -1;
  if (!m_conta->FindAccount(account, tableId, rowIndex) || rowIndex < 0) return;
  BDTabDati* table = m_conta->GetAccountTable(tableId);
  const Riga* row = table != nullptr ? table->GetRows().GetAt(rowIndex) : nullptr;
  if (row == nullptr) return;
  namespace address = acc::account;
  const std::pair<int, const char16_t*> lines[] = {{address::kSalutation, nullptr},
                                                   {address::kName, u"name"},
                                                   {address::kCompany, nullptr},
                                                   {address::kAddress1, nullptr},
                                                   {address::kAddress2, nullptr}};
  // Empty address fields add no paragraph, so the lines close up, unlike in the page heading.
  for (const auto& [field, classes] : lines) {
    const CStringW text = row->GetField(field);
    if (text.HasText()) section->AddParagraph(LetterText(text).c_str(), classes);
  }
  // Builds the last address line from its parts: "CH", "3000" and "Bern" give "CH-3000 Bern", and
  // without a country it is "3000 Bern".
  CStringW place = row->GetField(address::kCountry);
  if (place.HasText()) place.AppendChar(u'-');
  place.Append(row->GetField(address::kZip));
  if (place.HasText()) place.AppendChar(u' ');
  place.Append(row->GetField(address::kTown));
  if (place.HasText()) section->AddParagraph(LetterText(place));
}

// Writes the sender's place and today's date, such as "3000 Bern, " followed by the date, or the
// date alone when zip and city are both empty. Like AddAddress it needs a non-null m_conta.
void ReminderLetterWriter::AddPlaceAndDate(Report::DocumentNode& document) const {
  const DatiBaseConta& data = m_conta->GetBaseData();
  CStringW text = data.csAddressZip;
  if (text.HasText()) text.AppendChar(u' ');
  text.Append(data.csAddressCity);
  if (text.HasText()) text.Append(u", ");
  text.Append(DateText(m_today));
  document.AddParagraph(LetterText(text), u"date")->SetTestNode(u"date");
}

void ReminderLetterWriter::AddLetter(Report::DocumentNode& document, const CStringW& account,
                                     ProgressPass& progress) const {
  // The break goes before the letter, so each one starts on a new page and the first is parted
  // from the summary.
  document.AddPageBreak();
  // This test also guarantees that m_conta is not null, which the two calls below depend on. In
  // other accounting files the letter begins directly with its title.
  const bool doubleEntry = m_conta != nullptr && m_conta->AsContDoppia() != nullptr;
  if (doubleEntry) AddAddress(document, account);
  if (doubleEntry) AddPlaceAndDate(document);

  // The letter takes its tone from the highest level among the rows it shows, including invoices
  // shown through stampaEstratto without being chosen. Shown invoices at levels 1 and 3 give the
  // texts of level 3.
  int level = 0;
  for (const auto& row : m_rows) {
    if (!row->FieldEquals(kAccount, account) || !IsShown(account, row->GetField(trans::kDocPayed))) continue;
    const int rowLevel = row->GetField(kInvoiceLastReminder).ToInt();
    if (rowLevel > level) level = rowLevel;
  }
  // Levels 0 and 1 share the first pair of texts, and anything above 2 uses the third.
  int titleKey = ReportReminderOptions::kTitleLevel1;
  if (level == 2) titleKey = ReportReminderOptions::kTitleLevel2;
  if (level > 2) titleKey = ReportReminderOptions::kTitleLevel3;
  document.AddParagraph(LetterText(m_options.ccTesti.GetField(titleKey)), u"title")->SetTestNode(u"title");
  // Relies on TextKey placing each body directly after its title: level 2 takes title 3 and body
  // 4. Renumbering the keys would break this pairing.
  document.AddParagraph(LetterText(m_options.ccTesti.GetField(titleKey + 1)))->SetTestNode(u"text");

  auto* table = new Report::TableNode(u"details");
  document.AppendChild(table);
  for (int i = 0; i < 7; ++i) table->AddColumn();
  Report::TableRowNode* header = table->AddHeaderRow();
  header->AddCell(LetterText(Label(StringIds::kReminderColInvoice)), u"description");
  header->AddCell(LetterText(Label(StringIds::kReminderColDate)), u"description");
  header->AddCell(LetterText(Label(StringIds::kReminderColAmount)), u"amount");
  header->AddCell(LetterText(Label(StringIds::kReminderColPayments)), u"amount");
  header->AddCell(LetterText(Label(StringIds::kReminderColBalance)), u"amount");
  header->AddCell(LetterText(Label(StringIds::kReminderColCurrency)), u"description");
  header->AddCell(LetterText(Label(StringIds::kReminderColSituation)), u"description");

  CStringW debit;
  CStringW credit;
  CStringW balance;
  for (const auto& row : m_rows) {
    // Steps for every row, also those of other accounts, because AddLetters sized the pass as rows
    // times accounts.
    progress.Step();
    const CStringW invoice = row->GetField(trans::kDocPayed);
    if (!row->FieldEquals(kAccount, account) || invoice.IsEmpty() || !IsShown(account, invoice)) continue;
    Report::TableRowNode* detail = table->AddRow();
    detail->SetTestSection(LetterText(invoice));
    detail->AddCell(LetterText(invoice), u"description");
    detail->AddCell(LetterText(DateText(row->GetField(trans::kDate))), u"description");
    const CStringW rowDebit = InAccountCurrency(*row, kDebitCurrency, kDebit);
    const CStringW rowCredit = InAccountCurrency(*row, kCreditCurrency, kCredit);
    const CStringW rowBalance = InAccountCurrency(*row, kBalanceCurrency, kBalance);
    AddAmountCell(*detail, rowDebit)->SetTestNode(u"amount");
    AddAmountCell(*detail, rowCredit)->SetTestNode(u"payments");
    AddAmountCell(*detail, rowBalance)->SetTestNode(u"balance");
    Add(debit, rowDebit);
    Add(credit, rowCredit);
    Add(balance, rowBalance);
    detail->AddCell(LetterText(row->GetField(kAccountCurrency)), u"description");
    detail->AddCell(LetterText(LevelText(row->GetField(kInvoiceLastReminder))), u"description")
        ->SetTestNode(u"level");
  }
  Report::TableRowNode* total = table->AddRow(u"total");
  // The spans of two on either side of the three amounts fill the seven columns, so each total
  // stands under its own column.
  total->AddCell(u"", nullptr, 2);
  AddAmountCell(*total, debit, u"total")->SetTestNode(u"total_amount");
  AddAmountCell(*total, credit, u"total")->SetTestNode(u"total_payments");
  AddAmountCell(*total, balance, u"total")->SetTestNode(u"total_balance");
  total->AddCell(u"", nullptr, 2);

  document.AddParagraph(LetterText(m_options.ccTesti.GetField(ReportReminderOptions::kClosing)), u"closure");
}

void ReminderLetterWriter::AddLetters(Report::DocumentNode& document) const {
  // Each letter runs through all rows once in its table loop, so 40 rows and 3 accounts make 120
  // steps.
  ProgressPass progress(m_rows.GetCount() * static_cast<int>(m_accounts.size()), 0);
  for (const auto& entry : m_accounts) {
    const CStringW& account = entry.first;
    // Each letter's nodes carry the account as their test section.
    const size_t first = document.GetChildren().size();
    AddLetter(document, account, progress);
    const auto& children = document.GetChildren();
    // Starts at the child count taken before the letter was added, so the summary and earlier
    // letters keep their own test sections.
    for (size_t i = first; i < children.size(); ++i) {
      if (auto* node = dynamic_cast<Report::BaseNode*>(children[i])) {
        node->SetTestSection(u"letter_" + LetterText(account));
      }
    }
  }
}

}  // namespace

void ReportReminder::BuildReminderStyle(Report::CssStyleSheet* sheet, const MarginiStampa& margins) {
  if (sheet == nullptr) return;
  const StyleReminder style;
  style.AddPageRule(*sheet, margins);
  style.AddRules(*sheet);
}

bool ReportReminder::BuildReport(Report::DocumentNode* document, Report::CssStyleSheet* sheet) {
  // Cleared before the checks below, so a call that returns early does not leave the values of an
  // earlier document behind.
  m_testOutput.clear();
  if (document == nullptr || m_options == nullptr) return true;
  document->SetTestSection(u"ReportReminder");
  BuildReminderStyle(sheet, m_options->ccMargini);
  // The heading, footer and letters must agree on one date, so it is fetched once and handed to
  // the writer.
  const CStringW today = m_journal != nullptr ? m_journal->Today() : GetTodayText();
  const ReminderLetterWriter writer(m_conta, *m_options, m_rows, m_accounts, today);
  if (m_options->stampaIntestazionePagina) writer.AddPageHeading(*document);
  writer.AddPageFooter(*document);
  if (m_options->stampaTabellaRiassuntiva) writer.AddSummary(*document);
  writer.AddLetters(*document);
  Report::NodeTestVisitor visitor;
  // The visit has to come after everything is added, since it collects the test values from the
  // finished node tree.
  document->Accept(visitor);
  m_testOutput = visitor.GetCollected();
  return true;
}
