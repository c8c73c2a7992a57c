// MT940 bank statements: the statement lines and descriptions as a table of
// lines and the rows they give, statement files shaped as banks write them
// (SWIFT blocks, several statements, CR LF, Latin-1 letters) imported into
// a double-entry book, and the errors of a file that cannot be read or
// holds no movement.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../doubleentry/test_book_generator.h"
#include "accounting/AccountingIds.h"
#include "document/StoriaUndo.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/TextFile.h"
#include "importexport/ImportMt940.h"
#include "importexport/ImportaBase.h"
#include "shell/StringIds.h"
#include "test_import_support.h"

namespace {

using importtest::Utf8;
using importtest::W;

// The records of the statement text as "date|description|income|expenses",
// after checking that the first one is the receipt header.
std::vector<std::string> Mt940Records(const std::string& text, bool* any = nullptr) {
  ListaContCampo list;
  const bool found = ReadMt940Text(W(text), list);
  if (any != nullptr) *any = found;
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const ContCampo& record = *list.GetAt(i);
    std::string line;
    for (int field = 1; field <= 4; ++field) {
      if (field > 1) line += '|';
      line += Utf8(record.GetField(field));
    }
    if (i == 0) {
      EXPECT_EQ(line, "Date|Description|Income|Expenses");
      continue;
    }
    out.push_back(line);
  }
  return out;
}

TEST(Mt940Lines, StatementLineGivesDateAndAmount) {
  const struct {
    const char* line;
    const char* row;
  } cases[] = {
      {":61:2401050105C1234,5NTRFNONREF//B4A05", "20240105||1234.50|"},
      {":61:240105C1234,56NTRFNONREF", "20240105||1234.56|"},
      // A January value date with a December entry date is last year's.
      {":61:2401021231D50,NMSCNONREF", "20231231|||50.00"},
      // The entry date's month and day are taken.
      {":61:2403290402D7,10NDDTNONREF", "20240402|||7.10"},
      {":61:240105RC10,00NTRFNONREF", "20240105|||10.00"},
      {":61:240105RD10,00NTRFNONREF", "20240105||10.00|"},
      // A funds code letter after the mark is skipped.
      {":61:240105CR99,99NTRFNONREF", "20240105||99.99|"},
      {":61:240105DD8,NCHGNONREF", "20240105|||8.00"},
      // A December value date with a January entry date is next year's.
      {":61:2312300102D100,00NMSCNONREF", "20240102|||100.00"},
      {":61:2312311231D100,00NMSCNONREF", "20231231|||100.00"},
      // Decimals beyond the second are kept as written, unless zero.
      {":61:240105C0,005NTRF", "20240105||0.005|"},
      {":61:240105C1,2340NTRF", "20240105||1.234|"},
      {":61:240105C1,2500NTRF", "20240105||1.25|"},
      // A "." is not a decimal mark: there is no amount.
      {":61:240105D1.234,00NTRF", "20240105|||"},
      {":61:240105C0,00NTRF", "20240105|||"},
      {":61:240231C5,00NTRF", "||5.00|"},
      {":61:2A0105C5,00NTRF", "||5.00|"},
      {":61:24", "|||"},
      {":61:", "|||"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Mt940Records(std::string(":20:REF\n") + c.line + "\n"), (std::vector<std::string>{c.row})) << c.line;
  }
}

// The faults of a statement text as "line N" (a statement line without date
// or amount) or "statement S: opening|movements|closing".
std::vector<std::string> Mt940Faults(const std::string& text) {
  ListaContCampo list;
  std::vector<Mt940Fault> faults;
  ReadMt940Text(W(text), list, &faults);
  const auto amount = [](const Decimal& value) {
    CStringW text;
    text.SetDecimal(value, 2, RoundCommercial, true);
    return Utf8(text);
  };
  std::vector<std::string> out;
  for (const Mt940Fault& fault : faults) {
    if (fault.kind == Mt940Fault::kLineUnread) {
      out.push_back("line " + std::to_string(fault.line));
    } else if (fault.kind == Mt940Fault::kBalanceUnread) {
      out.push_back("balance line " + std::to_string(fault.line));
    } else if (fault.kind == Mt940Fault::kCut) {
      out.push_back("cut " + Utf8(fault.statement));
    } else if (fault.kind == Mt940Fault::kAfterClosing) {
      out.push_back("after closing line " + std::to_string(fault.line));
    } else if (fault.kind == Mt940Fault::kGap) {
      out.push_back("gap " + Utf8(fault.statement) + " after " + Utf8(fault.before) + ": " + amount(fault.opening) +
                    "|" + amount(fault.closing));
    } else if (fault.kind == Mt940Fault::kCurrencyChanged) {
      out.push_back("currency " + Utf8(fault.statement) + ": " + Utf8(fault.openingCurrency) + "|" +
                    Utf8(fault.closingCurrency));
    } else if (fault.kind == Mt940Fault::kNotContinued) {
      out.push_back("not continued " + Utf8(fault.statement) + ": " + amount(fault.opening) + "|" +
                    amount(fault.closing));
    } else {
      out.push_back("statement " + Utf8(fault.statement) + ": " + amount(fault.opening) + "|" +
                    amount(fault.movements) + "|" + amount(fault.closing));
    }
  }
  return out;
}

// The statement line as banks write it: blanks where the entry date is left
// out, marks of one or two letters with or without funds code, an amount
// that goes on in the next line.
TEST(Mt940Lines, StatementLinesAsBanksWriteThem) {
  const struct {
    const char* text;
    const char* row;
  } cases[] = {
      {":61:240312    DD212,39NDDTNONREF", "20240312|||212.39"},
      {":61:240312  D212,39NDDTNONREF", "20240312|||212.39"},
      {":61:2403120313 C15,NTRFNONREF", "20240313||15.00|"},
      {":61:240312    RDR45,00NCHGNONREF", "20240312||45.00|"},
      {":61:240312RCE7,5NCHGNONREF", "20240312|||7.50"},
      // The amount, or a part of it, in the line after the tag's line.
      {":61:2403120312C\n1234,56NTRFNONREF//B4A05", "20240312||1234.56|"},
      {":61:2403120312D12\n34,56NTRFNONREF", "20240312|||1234.56"},
      {":61:240312    \nRD1,00NTRF\n/OCMT/EUR1,00/", "20240312||1.00|"},
  };
  for (const auto& c : cases) {
    std::string text = std::string(":20:REF\n") + c.text + "\n:86:\n";
    EXPECT_EQ(Mt940Records(text), (std::vector<std::string>{c.row})) << c.text;
    EXPECT_EQ(Mt940Faults(text), std::vector<std::string>{}) << c.text;
  }
}

// A statement line that gives no date or no amount is a fault (the line's
// number); so is a statement whose balances do not agree with its
// movements.
TEST(Mt940Lines, LinesWithoutDateOrAmountAndBalancesThatDoNotAgree) {
  EXPECT_EQ(Mt940Faults(":20:REF\n:61:240231C5,00NTRF\n"), std::vector<std::string>{"line 2"});
  EXPECT_EQ(Mt940Faults(":20:REF\n:61:2A0105C5,00NTRF\n"), std::vector<std::string>{"line 2"});
  EXPECT_EQ(Mt940Faults(":20:REF\n:61:240105CNTRFNONREF\n:61:24\n:61:\n:61:240105C1,NTRF\n"),
            (std::vector<std::string>{"line 2", "line 3", "line 4"}));
  // A mark that is neither "C" nor "D", and an amount that does not begin
  // with a digit, give no amount.
  EXPECT_EQ(Mt940Faults(":61:240105X5,00NTRF\n:61:240105C,50NTRF\n"), (std::vector<std::string>{"line 1", "line 2"}));
  // An amount holds its decimal comma and nothing after its decimals but
  // the transaction type: a download cut inside the amount, thousands
  // marks.
  EXPECT_EQ(Mt940Faults(":61:2401050105D12"), std::vector<std::string>{"line 1"});
  EXPECT_EQ(Mt940Faults(":61:240105D1.234,50NTRF\n:61:240105D1,234.50NTRF\n:61:240105D1,2,3NTRF\n"
                        ":61:240105D1'234,50NTRF\n:61:240105D12/NTRF\n"),
            (std::vector<std::string>{"line 1", "line 2", "line 3", "line 4", "line 5"}));
  // An entry date that does not exist is no date either.
  EXPECT_EQ(Mt940Faults(":61:2401051345C1,NTRF\n"), std::vector<std::string>{"line 1"});

  const std::string agreeing =
      ":20:A\n:28C:7/1\n:60F:C240101EUR100,00\n:61:240102D30,NTRF\n:61:240103RD5,NCHG\n"
      ":61:240104C0,50NTRF\n:62F:C240104EUR75,50\n";
  EXPECT_EQ(Mt940Faults(agreeing), std::vector<std::string>{});
  // Pages of one statement: each page's own balances.
  EXPECT_EQ(Mt940Faults(":20:A\n:60F:D240101EUR10,\n:61:240102C30,NTRF\n:62M:C240102EUR20,\n"
                        ":20:A\n:60M:C240102EUR20,\n:61:240103RC5,NCHG\n:62F:C240103EUR15,\n"),
            std::vector<std::string>{});
  EXPECT_EQ(Mt940Faults(":20:A\n:28C:7/1\n:60F:C240101EUR100,00\n:61:240102D30,NTRF\n:62F:C240104EUR75,50\n"),
            std::vector<std::string>{"statement 7/1: 100.00|-30.00|75.50"});
  // Without a statement number the statement is named by its place.
  EXPECT_EQ(Mt940Faults(agreeing + ":20:B\n:60F:C240104EUR75,50\n:61:240105C1,NTRF\n:62F:D240105EUR76,50\n"),
            std::vector<std::string>{"statement 2: 75.50|1.00|-76.50"});
}

// A statement opened by its opening balance ends with its closing balance
// before the next ":20:" (or opening balance) or the end: one without is a
// file cut short, however its lines read. An interim report (MT942) has no
// balances and is checked line by line.
TEST(Mt940Lines, StatementsCutShortAndBalancesWithoutCurrency) {
  const std::string head = ":20:A\n:25:123\n:28C:5/1\n:60F:C240101EUR100,00\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> faults;
  } cases[] = {
      {"cut inside the last amount", head + ":61:2401020102D12", {"line 5", "cut 5/1"}},
      {"cut after a whole movement", head + ":61:2401020102D12,00NTRF\n:86:RENT\n", {"cut 5/1"}},
      {"cut before the next statement",
       head + ":61:240102D12,00NTRF\n:20:B\n:60F:C240102EUR88,00\n:62F:C240102EUR88,00\n", {"cut 5/1"}},
      {"an opening balance of its own", head + ":60M:C240101EUR100,00\n:62F:C240101EUR100,00\n", {"cut 5/1"}},
      {"a closing balance cut short", head + ":61:240102D12,00NTRF\n:62F:C240102EUR8", {"balance line 6"}},
      {"a balance with a thousands mark", head + ":61:240102D12,00NTRF\n:62F:C240102EUR8.8,00\n",
       {"balance line 6"}},
      {"an opening balance that cannot be read", ":20:A\n:60F:C240101EUR\n:62F:C240101EUR0,\n",
       {"balance line 2"}},
      {"whole", head + ":61:240102D12,00NTRF\n:62F:C240102EUR88,00\n", {}},
      {"an interim report without balances", ":20:A\n:25:123\n:13D:2401021200+0100\n:61:240102D1.234,50NTRF\n",
       {"line 4"}},
      {"an interim report whole", ":20:A\n:25:123\n:61:240102D1234,50NTRF\n:90D:1EUR1234,50\n", {}},
      // Without a currency code the amount follows the date: the balances
      // agree (three letters only are a currency).
      {"balances without currency",
       ":20:A\n:60F:C020314100000,00\n:61:0203150315C5000,00NTRF\n:62F:C020315105000,00\n", {}},
      {"without currency, not agreeing",
       ":20:A\n:60F:C020314100000,00\n:61:0203150315C5000,00NTRF\n:62F:C020315105000,01\n",
       {"statement 1: 100000.00|5000.00|105000.01"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Mt940Faults(c.text), c.faults) << c.name;
}

// A movement after its statement's closing balance was booked outside the
// balance check, and a part's opening balance (":60M:") that is not the
// closing balance (":62M:") of the part before passed: both are faults.
TEST(Mt940Lines, MovementsOutsideTheBalancesAndPartsThatDoNotFollowOn) {
  const std::string whole = ":20:A\n:28C:7/1\n:60F:C240101EUR100,00\n:61:240102D30,NTRF\n:62F:C240102EUR70,00\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> faults;
  } cases[] = {
      {"a movement after the closing balance", whole + ":61:240103C500,NTRF\n:86:EXTRA\n",
       {"after closing line 6"}},
      {"after the closing and the available balances", whole + ":64:C240102EUR70,00\n:61:240103C5,NTRF\n",
       {"after closing line 7"}},
      {"the next statement's movements are its own",
       whole + ":20:B\n:60F:C240102EUR70,00\n:61:240103C5,NTRF\n:62F:C240103EUR75,00\n", {}},
      {"parts that follow on",
       ":20:A\n:60F:D240101EUR10,\n:61:240102C30,NTRF\n:62M:C240102EUR20,\n"
       ":20:A\n:60M:C240102EUR20,\n:61:240103RC5,NCHG\n:62F:C240103EUR15,\n",
       {}},
      {"a part that does not follow on",
       ":20:A\n:28C:9/1\n:60F:D240101EUR10,\n:61:240102C30,NTRF\n:62M:C240102EUR20,\n"
       ":20:A\n:28C:9/2\n:60M:C240102EUR25,\n:61:240103RC5,NCHG\n:62F:C240103EUR20,\n",
       {"not continued 9/2: 25.00|20.00"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Mt940Faults(c.text), c.faults) << c.name;
}

// Statements of one account follow on: each opens with the closing balance
// of the one before it, and a statement's balances are in one currency. A
// gap (a statement missing between two) or a closing balance in another
// currency would book movements the balances do not vouch for.
TEST(Mt940Lines, StatementsThatDoNotFollowOnOrChangeCurrency) {
  const std::string five = ":20:A\n:25:X/1\n:28C:5/1\n:60F:C240101EUR1000,00\n:61:240102D100,NTRF\n:62F:C240102EUR900,00\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> faults;
  } cases[] = {
      {"statement 6 missing", five + ":20:B\n:25:X/1\n:28C:7/1\n:60F:C240103EUR1000,00\n:61:240104C5,NTRF\n"
                                     ":62F:C240104EUR1005,00\n",
       {"gap 7/1 after 5/1: 1000.00|900.00"}},
      {"statements that follow on", five + ":20:B\n:25:X/1\n:28C:6/1\n:60F:C240103EUR900,00\n:61:240104C5,NTRF\n"
                                           ":62F:C240104EUR905,00\n",
       {}},
      {"another account opens with its own balance",
       five + ":20:B\n:25:Y/2\n:28C:1/1\n:60F:C240103EUR10,00\n:62F:C240104EUR10,00\n", {}},
      {"a closing balance in another currency",
       ":20:A\n:25:X/1\n:28C:5/1\n:60F:C240101EUR0,\n:61:240102C100,NTRF\n:62F:C240102USD100,00\n",
       {"currency 5/1: EUR|USD"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Mt940Faults(c.text), c.faults) << c.name;
}

// What the text says of its statements: their number, accounts, currencies
// and the line of each movement.
TEST(Mt940Lines, StatementsAccountsAndCurrencies) {
  ListaContCampo list;
  Mt940Statements statements;
  ReadMt940Text(W(":20:A\n:25:DE01/1\n:60F:C240101eur1,00\n:61:240102C1,00NTRF\n:62F:C240102EUR2,00\n"
                  ":20:B\n:25:DE01/1 \n:60F:C240102EUR2,00\n:61:240103C1,00NTRF\n:86:X\n:61:240103C1,00NTRF\n"
                  ":62F:C240103USD4,00\n:20:C\n:25:DE02/9\n:60F:C240102105,00\n:62F:C240103105,00\n"),
                list, nullptr, &statements);
  EXPECT_EQ(statements.count, 3);
  std::vector<std::string> accounts;
  for (const CStringW& account : statements.accounts) accounts.push_back(Utf8(account));
  EXPECT_EQ(accounts, (std::vector<std::string>{"DE01/1", "DE02/9"}));
  std::vector<std::string> currencies;
  for (const CStringW& currency : statements.currencies) currencies.push_back(Utf8(currency));
  EXPECT_EQ(currencies, (std::vector<std::string>{"EUR", "USD"}));
  EXPECT_EQ(statements.lines, (std::vector<int>{4, 9, 11}));
}

TEST(Mt940Lines, Utf8IsRecognisedByItsBytes) {
  EXPECT_TRUE(Mt940LooksUtf8("M\xC3\xBCller"));
  EXPECT_TRUE(Mt940LooksUtf8("\xE2\x82\xAC \xF0\x9F\x98\x80"));
  EXPECT_FALSE(Mt940LooksUtf8("Mueller"));         // nothing to tell: ANSI
  EXPECT_FALSE(Mt940LooksUtf8("M\xFCller"));       // Latin-1
  EXPECT_FALSE(Mt940LooksUtf8("\xC0\xAF"));        // overlong
  EXPECT_FALSE(Mt940LooksUtf8("\xED\xA0\x80"));    // a surrogate
  EXPECT_FALSE(Mt940LooksUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
  EXPECT_FALSE(Mt940LooksUtf8("M\xC3"));           // cut inside a character
}

TEST(Mt940Lines, DescriptionsAndTheLinesThatEndAMovement) {
  const std::string line61 = ":61:240105C1,00NTRFNONREF\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
  } cases[] = {
      {"continuation lines", line61 + ":86:FIRST PART \nsecond\nTHIRD\n:62F:C240105EUR1,00\n",
       {"20240105|First Part Second Third|1.00|"}},
      {"two :86: lines", line61 + ":86:GUTSCHRIFT   \n:86:MIETE MAERZ\n", {"20240105|Gutschrift Miete Maerz|1.00|"}},
      {"structured ?-subfields stay in the text", line61 + ":86:166?00GUTSCHRIFT?20INVOICE 42?21ACME AG\n",
       {"20240105|166?00Gutschrift?20Invoice 42?21Acme Ag|1.00|"}},
      {"an empty line ends the description", line61 + ":86:ONE\n\nTWO\n", {"20240105|One|1.00|"}},
      {"a tag line ends the description", line61 + ":86:ONE\n:28C:1/1\nTWO\n", {"20240105|One|1.00|"}},
      {":NS: subfields 15 and 16 left out", line61 + ":NS:01Payment\n02DETAILS\n15Skipped\n16Skipped\n17Fallback\n",
       {"20240105|Payment Details|1.00|"}},
      {":NS: subfield 17 when nothing came before", line61 + ":NS:01\n15Skipped\n17Fallback name\n",
       {"20240105|Fallback Name|1.00|"}},
      {"text without movement is ignored", ":86:ORPHAN\n" + line61, {"20240105||1.00|"}},
      {":62F: ends the movement", line61 + ":62F:C240105EUR1,00\n:86:LATE\n", {"20240105||1.00|"}},
      {":25: ends the movement", line61 + ":25:123\n:86:LATE\n", {"20240105||1.00|"}},
      {"the first :60F: ends the movement", line61 + ":60F:C240101EUR0,\n:86:LATE\n", {"20240105||1.00|"}},
      {"a later :60F: does not", ":60F:C240101EUR0,\n" + line61 + ":60F:C240101EUR0,\n:86:LATE\n",
       {"20240105|Late|1.00|"}},
      // A movement still open at ":65:" is kept, never dropped.
      {":65: keeps the open movement", line61 + ":86:KEPT\n:65:C240106EUR1,00\n:86:LATE\n",
       {"20240105|Kept|1.00|"}},
      {"each :61: ends the one before", line61 + line61 + ":86:SECOND\n", {"20240105||1.00|", "20240105|Second|1.00|"}},
      {"CR LF and LF CR", ":61:240105C1,00\r\n:86:A\r\nB\n\rC\r\n", {"20240105|A B C|1.00|"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Mt940Records(c.text), c.rows) << c.name;
}

TEST(Mt940Lines, TextWithoutStatementLine) {
  bool any = true;
  EXPECT_EQ(Mt940Records(":20:REF\n:25:123\n:60F:C240101EUR0,\n:62F:C240101EUR0,\n", &any),
            std::vector<std::string>{});
  EXPECT_FALSE(any);
  EXPECT_EQ(Mt940Records("", &any), std::vector<std::string>{});
  EXPECT_FALSE(any);
}

// Two statements of one account as a bank exports them: SWIFT header
// blocks, CR LF, Latin-1 text, a reversal, descriptions in ?-subfields
// with continuation lines.
const char kMt940BankExport[] =
    "{1:F01BANKDEFFAXXX0000000000}{2:I940BANKDEFFXXXXN}{4:\r\n"
    ":20:STARTUMS\r\n"
    ":25:10020030/1234567\r\n"
    ":28C:00001/001\r\n"
    ":60F:C231229EUR1000,00\r\n"
    ":61:2401021229D120,50NDDTNONREF//OPS-17\r\n"
    ":86:105?00LASTSCHRIFT?20STROM DEZEMBER?21STADTWERKE M\xDCNCHEN\r\n"
    "?22KUNDE 4711\r\n"
    ":61:240103C2500,NTRFNONREF\r\n"
    ":86:166?00GUTSCHRIFT?20RECHNUNG 2023-118\r\n"
    ":62F:C240103EUR3379,50\r\n"
    "-}\r\n"
    "{1:F01BANKDEFFAXXX0000000000}{2:I940BANKDEFFXXXXN}{4:\r\n"
    ":20:STARTUMS\r\n"
    ":25:10020030/1234567\r\n"
    ":28C:00002/001\r\n"
    ":60F:C240103EUR3379,50\r\n"
    ":61:240104RD30,00NCHGNONREF\r\n"
    ":86:820?00STORNO GEB\xDCHR\r\n"
    ":62F:C240104EUR3409,50\r\n"
    ":64:C240104EUR3409,50\r\n"
    ":65:C240105EUR3409,50\r\n"
    "-}\r\n";

class Mt940ImportTest : public ::testing::Test, public dbltest::DoubleEntryFixture {
 protected:
  Mt940ImportTest() {
    messages.Manager().showDialog = false;
    file = Make(TipoCartella(100, 100, 100));
    EXPECT_NE(file, nullptr);
    dbltest::BuildChart(dbltest::Kind(*file));
    // The statements below are in euros.
    Kind().GetBaseData().DivisaBase = W("EUR");
    file->GetUndoHistory().Clear();
  }

  ContBase& Kind() { return *dynamic_cast<ContBase*>(file->GetAction()); }

  std::string WriteStatement(const std::string& bytes) {
    const std::string path = dir.File("statement.sta");
    savetest::WriteBytes(path, bytes);
    return path;
  }

  std::vector<std::string> TransactionRows() {
    std::vector<std::string> out;
    for (const auto& row : Kind().GetTransactions()->GetRows()) {
      std::string line;
      for (int column : {acc::trans::kDate, acc::trans::kDescription, dbl::trans::kAccountDebit,
                         dbl::trans::kAccountCredit, dbl::trans::kAmount}) {
        if (!line.empty() || column != acc::trans::kDate) line += '|';
        line += Utf8(row->GetField(column));
      }
      out.push_back(line);
    }
    return out;
  }

  importtest::ImportWindowHost window;
  importtest::ScriptedImportDialogs dialogs;
  QulCartella* file = nullptr;
};

TEST_F(Mt940ImportTest, BankExportBecomesTransactionsInOneUndoStep) {
  const std::string path = WriteStatement(kMt940BankExport);
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  ImportaMovimenti importer(Kind(), W(path), true);  // the clipboard flag is not used
  importer.GetParams().utf8 = true;                   // nor the UTF-8 choice
  ASSERT_TRUE(importer.ImportMt940AndInsert());
  EXPECT_EQ(Utf8(dialogs.shownRecord.startDate), "20231229");
  EXPECT_EQ(Utf8(dialogs.shownRecord.endDate), "20240104");
  EXPECT_EQ(dialogs.shownRecord.rowCount, 3);
  EXPECT_EQ(TransactionRows(),
            (std::vector<std::string>{
                "20231229|105?00Lastschrift?20Strom Dezember?21Stadtwerke M\xC3\xBCnchen ?22Kunde 4711||1000|120.50",
                "20240103|166?00Gutschrift?20Rechnung 2023-118|1000||2500.00",
                "20240104|820?00Storno Geb\xC3\xBChr|1000||30.00"}));
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 1u);
  ASSERT_TRUE(file->GetUndoHistory().Undo());
  EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
}

TEST_F(Mt940ImportTest, UnreadableFileOrNoStatementLineImportsNothing) {
  {
    ImportaMovimenti importer(Kind(), W(dir.File("missing.sta")), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgFileNotFound));
    EXPECT_TRUE(messages.Manager().showDialog);
  }
  messages.Manager().Clear(true);
  messages.Manager().showDialog = false;
  {
    // A text that is no statement at all.
    const std::string path = WriteStatement("Date;Amount\r\n2024-01-05;12.50\r\n");
    ImportaMovimenti importer(Kind(), W(path), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgInvalidFormat));
    EXPECT_EQ(messages.Item(0), path);
    EXPECT_TRUE(messages.Manager().showDialog);
  }
  messages.Manager().Clear(true);
  messages.Manager().showDialog = false;
  {
    // A whole statement in which nothing was booked: no fault of the file.
    const std::string path =
        WriteStatement(":20:STARTUMS\r\n:25:10020030/1234567\r\n:60F:C240101EUR0,\r\n:62F:C240101EUR0,\r\n");
    ImportaMovimenti importer(Kind(), W(path), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Id(0), static_cast<int>(StringIds::kMsgMt940NoMovements));
    EXPECT_EQ(messages.Text(0), "The statements hold no movements: nothing to import");
    EXPECT_EQ(messages.Item(0), path);
    EXPECT_TRUE(messages.Manager().showDialog);
  }
  EXPECT_EQ(dialogs.optionsShown, 0);
  EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

// A savings bank: blanks in place of the entry date, a funds code after the
// mark.
const char kMt940Blanks[] =
    ":20:STARTUMSE\r\n"
    ":25:50050201/0123456789\r\n"
    ":28C:00042/001\r\n"
    ":60F:C240311EUR1500,00\r\n"
    ":61:240312    DD212,39NDDTNONREF\r\n"
    ":86:005?00LASTSCHRIFT?20VERSICHERUNG\r\n"
    ":61:240313    CR1000,NTRFNONREF\r\n"
    ":86:051?00GUTSCHRIFT?20HONORAR\r\n"
    ":62F:C240313EUR2287,61\r\n"
    "-\r\n";

// A statement in two pages: an amount in the line after the tag, reversals
// with funds codes.
const char kMt940Pages[] =
    ":20:940S240315\n"
    ":25:NL91ABNA0417164300\n"
    ":28C:15/1\n"
    ":60F:C240314EUR200,00\n"
    ":61:2403150315D\n"
    "45,00NTRFEREF//CUST1\n"
    ":86:/TRTP/SEPA OVERBOEKING/NAME/ACME BV\n"
    ":62M:C240315EUR155,00\n"
    ":20:940S240315\n"
    ":25:NL91ABNA0417164300\n"
    ":28C:15/2\n"
    ":60M:C240315EUR155,00\n"
    ":61:240315RDE45,00NTRFEREF\n"
    ":86:/TRTP/STORNO\n"
    ":61:2403150316RCR10,00NCHGNONREF\n"
    ":86:FEE\n"
    ":62F:C240316EUR190,00\n";

TEST_F(Mt940ImportTest, StatementsOfSeveralBanksBookEveryAmount) {
  const struct {
    const char* name;
    const char* text;
    std::vector<std::string> rows;
  } cases[] = {
      {"blanks for the entry date", kMt940Blanks,
       {"20240312|005?00Lastschrift?20Versicherung||1000|212.39", "20240313|051?00Gutschrift?20Honorar|1000||1000.00"}},
      {"pages and continuation lines", kMt940Pages,
       {"20240315|/Trtp/Sepa Overboeking/Name/Acme Bv||1000|45.00", "20240315|/Trtp/Storno|1000||45.00",
        "20240316|Fee||1000|10.00"}},
  };
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Kind().GetTransactions()->GetRows().RemoveAll();
    ImportaMovimenti importer(Kind(), W(WriteStatement(c.text)), false);
    ASSERT_TRUE(importer.ImportMt940AndInsert());
    EXPECT_EQ(TransactionRows(), c.rows);
    EXPECT_EQ(messages.Count(), 0u);
  }
}

// A statement whose balances do not agree with its movements, or a
// statement line without date or amount: a message naming the file and the
// statement or line, and nothing of the file imported.
TEST_F(Mt940ImportTest, FaultsStopTheWholeFile) {
  std::string mismatch = kMt940Blanks;
  mismatch.replace(mismatch.find("EUR2287,61"), 10, "EUR2287,62");
  std::string noAmount = kMt940Blanks;
  noAmount.replace(noAmount.find("CR1000,"), 7, "CR");
  std::string noDate = kMt940Pages;
  noDate.replace(noDate.find("2403150316RCR"), 13, "2403150231RCR");
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> texts;
  } cases[] = {
      {"balances", mismatch,
       {"Statement 00042/001: opening balance 1500.00 and the movements 787.61 do not give the closing balance "
        "2287.62; nothing of the file was imported"}},
      {"no amount", noAmount,
       {"Line 7: a statement line without a date or an amount; nothing of the file was imported"}},
      {"an entry date that does not exist", noDate,
       {"Line 15: a statement line without a date or an amount; nothing of the file was imported"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Manager().Clear(true);
    messages.Manager().showDialog = false;
    const std::string path = WriteStatement(c.text);
    ImportaMovimenti importer(Kind(), W(path), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    std::vector<std::string> texts;
    for (size_t n = 0; n < messages.Count(); ++n) {
      EXPECT_EQ(messages.Item(n), path);
      texts.push_back(messages.Text(n));
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_TRUE(messages.Manager().showDialog);
  }
  EXPECT_EQ(dialogs.optionsShown, 0);
  EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

// Files that would book something other than the bank's movements: each is
// refused whole with messages naming the file and the line, statement,
// account or currency.
// A control character (ESC) in a description: the movement's row was
// refused by the description's column and the rest of a balanced statement
// went in, the import answering true. The statement is refused whole,
// naming the movement's line.
TEST_F(Mt940ImportTest, AMovementTheTableRefusesRefusesTheStatement) {
  const std::string text = ":20:S\r\n:25:10020030/1234567\r\n:60F:C240311EUR100,00\r\n:61:240312C10,00NTRF\r\n"
                           ":86:SALE\x1b" "1\r\n:61:240313D5,00NTRF\r\n:86:FEE\r\n:62F:C240313EUR105,00\r\n";
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  const std::string path = WriteStatement(text);
  ImportaMovimenti importer(Kind(), W(path), false);
  EXPECT_FALSE(importer.ImportMt940AndInsert());
  EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
  std::vector<std::string> texts;
  for (size_t n = 0; n < messages.Count(); ++n) texts.push_back(messages.Text(n));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(messages.At(0)->line, 4);
  EXPECT_EQ(texts[0], "A control character the column cannot hold: the row was not imported");
  EXPECT_EQ(texts[1], "Not imported, rows refused: 1");
}

TEST_F(Mt940ImportTest, FilesThatCannotBeBookedAsTheBankWroteThemAreRefused) {
  const std::string head = ":20:STARTUMS\r\n:25:10020030/1234567\r\n:28C:00042/001\r\n:60F:C240311EUR1500,00\r\n";
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> texts;
  } cases[] = {
      // A download cut inside the last amount (it was "123,45").
      {"cut inside the last amount", head + ":61:2403120312D12",
       {"Line 5: a statement line without a date or an amount; nothing of the file was imported",
        "Statement 00042/001 has no closing balance: the file is cut short; nothing of the file was imported"}},
      {"cut after the last movement", head + ":61:2403120312D123,45NTRFNONREF\r\n:86:MIETE\r\n",
       {"Statement 00042/001 has no closing balance: the file is cut short; nothing of the file was imported"}},
      // An interim report has no balances: its amounts must be whole.
      {"an interim report with a thousands mark",
       ":20:STARTUMS\r\n:25:10020030/1234567\r\n:13D:2403121200+0100\r\n:61:2403120312D1.234,50NTRFNONREF\r\n",
       {"Line 4: a statement line without a date or an amount; nothing of the file was imported"}},
      {"a statement in another currency",
       ":20:S\r\n:25:US/1\r\n:60F:C240311USD0,00\r\n:61:240312C250,00NTRF\r\n:62F:C240312USD250,00\r\n",
       {"The statement is in USD, the account 1000 in EUR; nothing of the file was imported"}},
      {"statements of two bank accounts",
       head + ":61:240312C100,00NTRF\r\n:62F:C240312EUR1600,00\r\n:20:SPAR\r\n:25:10020030/7654321\r\n"
              ":60F:C240311EUR0,\r\n:61:240312C1900,00NTRF\r\n:62F:C240312EUR1900,00\r\n",
       {"The file holds statements of several bank accounts (10020030/1234567, 10020030/7654321); import the "
        "statements of one account at a time; nothing of the file was imported"}},
      {"a movement after the closing balance",
       head + ":61:240312C100,00NTRF\r\n:62F:C240312EUR1600,00\r\n:61:240313C50,00NTRF\r\n",
       {"Line 7: a statement line after the closing balance of its statement; nothing of the file was imported"}},
      {"a part that does not follow on",
       head + ":61:240312C100,00NTRF\r\n:62M:C240312EUR1600,00\r\n:20:STARTUMS\r\n:25:10020030/1234567\r\n"
              ":28C:00042/002\r\n:60M:C240312EUR1650,00\r\n:61:240313C50,00NTRF\r\n:62F:C240313EUR1700,00\r\n",
       {"Statement 00042/002: the opening balance 1650.00 is not the closing balance 1600.00 of the part before; "
        "nothing of the file was imported"}},
      // The balance check passes on 1.244; the book's amounts have two
      // decimals. Each amount is named as the file wrote it.
      {"three decimals",
       ":20:KW\r\n:25:KW/1\r\n:60F:C240311EUR0,000\r\n:61:240312C0,005NTRF\r\n:61:240312C0,005NTRF\r\n"
       ":61:240312C1,234NTRF\r\n:62F:C240312EUR1,244\r\n",
       {"Line 4: the amount 0,005 has more decimals than the book's amounts (2); nothing of the file was imported",
        "Line 5: the amount 0,005 has more decimals than the book's amounts (2); nothing of the file was imported",
        "Line 6: the amount 1,234 has more decimals than the book's amounts (2); nothing of the file was imported"}},
  };
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.Manager().Clear(true);
    messages.Manager().showDialog = false;
    const std::string path = WriteStatement(c.text);
    ImportaMovimenti importer(Kind(), W(path), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    std::vector<std::string> texts;
    for (size_t n = 0; n < messages.Count(); ++n) {
      EXPECT_EQ(messages.Item(n), path);
      texts.push_back(messages.Text(n));
    }
    EXPECT_EQ(texts, c.texts);
    EXPECT_TRUE(messages.Manager().showDialog);
    EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
  }
  EXPECT_EQ(file->GetUndoHistory().GetUndoCount(), 0u);
}

// What the bank wrote goes in as written: a booking in January of a
// December payment in the new year, balances without currency code, a
// three-decimal amount whose decimals are zero, a statement in the
// account's own currency of a multi-currency book.
TEST_F(Mt940ImportTest, YearEndsBalancesWithoutCurrencyAndTheAccountsCurrency) {
  const std::string text =
      ":20:STARTUMS\r\n:25:10020030/1234567\r\n:28C:1/1\r\n:60F:C231229100000,00\r\n"
      ":61:2312300102D100,00NDDTNONREF\r\n:86:KARTENZAHLUNG\r\n"
      ":61:2401021231C5100,000NTRFNONREF\r\n:86:ZINSEN\r\n"
      ":62F:C240102105000,00\r\n";
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  ImportaMovimenti importer(Kind(), W(WriteStatement(text)), false);
  ASSERT_TRUE(importer.ImportMt940AndInsert());
  EXPECT_EQ(TransactionRows(), (std::vector<std::string>{"20240102|Kartenzahlung||1000|100.00",
                                                          "20231231|Zinsen|1000||5100.00"}));
  EXPECT_EQ(messages.Count(), 0u);

  // The book's base currency is CHF: a statement in euros goes into an
  // account kept in euros, never into one kept in francs.
  Kind().GetBaseData().DivisaBase = W("CHF");
  Kind().GetTransactions()->GetRows().RemoveAll();
  const std::string euros = ":20:S\r\n:25:X/1\r\n:60F:C240311EUR0,\r\n:61:240312C250,00NTRF\r\n:62F:C240312EUR250,00\r\n";
  {
    ImportaMovimenti again(Kind(), W(WriteStatement(euros)), false);
    EXPECT_FALSE(again.ImportMt940AndInsert());
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Text(0), "The statement is in EUR, the account 1000 in CHF; nothing of the file was imported");
    EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
  }
}

// A description longer than its column: the row goes in with the column's
// length, and the message names the line and what was cut off. A file in
// UTF-8 without byte-order mark is read as UTF-8.
TEST_F(Mt940ImportTest, LongDescriptionsAreReportedAndUtf8IsRead) {
  std::string remittance;
  for (int i = 0; i < 30; ++i) remittance += "RECHNUNG" + std::to_string(10 + i) + " ";
  const std::string text = ":20:S\n:25:X/1\n:60F:C240311EUR0,\n:61:240312C1,00NTRF\n:86:" + remittance.substr(0, 60) +
                           "\n" + remittance.substr(60) + "\n:61:240312C2,00NTRF\n:86:HERR M\xC3\x9CLLER\n"
                           ":62F:C240312EUR3,00\n";
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  ImportaMovimenti importer(Kind(), W(WriteStatement(text)), false);
  ASSERT_TRUE(importer.ImportMt940AndInsert());
  const std::vector<std::string> rows = TransactionRows();
  ASSERT_EQ(rows.size(), 2u);
  std::string whole;
  {
    ListaContCampo list;
    ReadMt940Text(W(text), list);
    whole = Utf8(list.GetAt(1)->GetField(2));
  }
  ASSERT_GT(whole.size(), 256u);
  EXPECT_EQ(rows[0], "20240312|" + whole.substr(0, 256) + "|1000||1.00");
  EXPECT_EQ(rows[1], "20240312|Herr M\xC3\xBCller|1000||2.00");
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0), "Line 4: the description is longer than the 256 characters of its column; cut off: " +
                                  whole.substr(256));
}

// The import names a gap between two statements, a change of currency and
// a statement in a currency the book does not name; a book whose amounts
// have no decimals takes whole amounts written with a bare comma and names
// the count of its decimals when it refuses one, and the amount as the file
// wrote it.
TEST_F(Mt940ImportTest, GapsCurrenciesAndWholeAmountBooks) {
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  const auto refusal = [&](const std::string& text) {
    messages.Manager().Clear(true);
    ImportaMovimenti importer(Kind(), W(WriteStatement(text)), false);
    EXPECT_FALSE(importer.ImportMt940AndInsert());
    EXPECT_EQ(Kind().GetTransactions()->GetRowCount(), 0);
    std::vector<std::string> texts;
    for (size_t n = 0; n < messages.Count(); ++n) texts.push_back(messages.Text(n));
    return texts;
  };
  const std::string five = ":20:A\n:25:X/1\n:28C:5/1\n:60F:C240101EUR1000,00\n:61:240102D100,NTRF\n:62F:C240102EUR900,00\n";
  EXPECT_EQ(refusal(five + ":20:B\n:25:X/1\n:28C:7/1\n:60F:C240103EUR1000,00\n:61:240104C5,NTRF\n"
                           ":62F:C240104EUR1005,00\n"),
            (std::vector<std::string>{"Statement 7/1: the opening balance 1000.00 is not the closing balance 900.00 of "
                                      "statement 5/1 before it; nothing of the file was imported"}));
  EXPECT_EQ(refusal(":20:A\n:25:X/1\n:28C:5/1\n:60F:C240101EUR0,\n:61:240102C100,NTRF\n:62F:C240102USD100,00\n"),
            (std::vector<std::string>{"Statement 5/1: the opening balance is in EUR and the closing balance in USD; "
                                      "nothing of the file was imported"}));
  Kind().GetBaseData().DivisaBase.Empty();
  EXPECT_EQ(refusal(":20:S\n:25:US/1\n:60F:C240311USD0,00\n:61:240312C250,00NTRF\n:62F:C240312USD250,00\n"),
            (std::vector<std::string>{"The statement is in USD and the book has no basic currency: set it in File > "
                                      "File and accounting properties; nothing of the file was imported"}));
}

TEST_F(Mt940ImportTest, WholeAmountBookTakesAmountsWithoutDecimals) {
  app.Settings().DecimalAmount = 0;
  QulCartella* whole = Make(TipoCartella(100, 100, 100));
  ASSERT_NE(whole, nullptr);
  dbltest::BuildChart(dbltest::Kind(*whole));
  ContBase& kind = *dynamic_cast<ContBase*>(whole->GetAction());
  kind.GetBaseData().DivisaBase = W("JPY");
  dialogs.editOptions = [](Dlg_ImportaMov_Parametri& options) { options.account = W("1000"); };
  {
    ImportaMovimenti importer(kind, W(WriteStatement(":20:S\n:25:J/1\n:60F:C240311JPY0,\n:61:240312D1500,NTRF\n"
                                                    ":61:240312C2000,00NTRF\n:62F:C240312JPY500,\n")),
                              false);
    ASSERT_TRUE(importer.ImportMt940AndInsert());
  }
  std::vector<std::string> amounts;
  for (const auto& row : kind.GetTransactions()->GetRows()) amounts.push_back(Utf8(row->GetField(dbl::trans::kAmount)));
  EXPECT_EQ(amounts, (std::vector<std::string>{"1500", "2000"}));
  EXPECT_EQ(messages.Count(), 0u);

  messages.Manager().Clear(true);
  ImportaMovimenti importer(kind, W(WriteStatement(":20:S\n:25:J/1\n:60F:C240311JPY0,\n:61:240312D1500,5NTRF\n"
                                                  ":62F:D240312JPY1500,5\n")),
                            false);
  EXPECT_FALSE(importer.ImportMt940AndInsert());
  ASSERT_EQ(messages.Count(), 1u);
  EXPECT_EQ(messages.Text(0),
            "Line 4: the amount 1500,5 has more decimals than the book's amounts (0); nothing of the file was imported");
  EXPECT_EQ(kind.GetTransactions()->GetRowCount(), 2);
}

TEST_F(Mt940ImportTest, UnicodeFileWithByteOrderMark) {
  const std::string path = WriteStatement("\xEF\xBB\xBF:61:240105C1,00\n:86:CAF\xC3\x89 CR\xC3\x88ME\n");
  ImportaMovimenti importer(Kind(), W(path), false);
  ASSERT_TRUE(importer.ImportMt940());
  // A movement needs the account it goes to (a row on no account is refused).
  importer.GetParams().account = W("1000");
  ASSERT_TRUE(importer.FinishReceipts(false));
  EXPECT_EQ(TransactionRows(), (std::vector<std::string>{"20240105|Caf\xC3\xA9 Cr\xC3\xA8me|1000||1.00"}));
}

}  // namespace
