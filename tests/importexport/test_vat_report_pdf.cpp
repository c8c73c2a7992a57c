// The VAT report of a book whose VAT code has a long description, printed
// to PDF as the program prints the report's views: the total rows show
// their whole descriptions, as drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../doubleentry/test_doubleentry_support.h"
#include "../report/test_pdf_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/RiassuntoIva.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/TipoVisteList.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/TipoFile.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvertTo_Parametri.h"
#include "reportparams/RiassuntoIva_Parametri.h"

using namespace dbltest;

namespace {

namespace trans = acc::trans;

const char kLongDescription[] = "USt 19% Verkauf Inland Normalsatz";

// Whether the printed text holds every word of the description, whole and
// in order (a description may wrap onto the lines below its first one,
// beside the amounts of its row).
bool HoldsWords(const std::string& text, const std::string& description) {
  size_t at = 0;
  size_t start = 0;
  while (start < description.size()) {
    size_t end = description.find(' ', start);
    if (end == std::string::npos) end = description.size();
    const std::string word = description.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    // The next place where the word stands whole (not the start of a
    // longer word such as "Totals").
    for (at = text.find(word, at); at != std::string::npos; at = text.find(word, at + 1)) {
      const size_t after = at + word.size();
      if (after >= text.size() || text[after] == ' ' || text[after] == '\n') break;
    }
    if (at == std::string::npos) return false;
    at += word.size();
  }
  return true;
}

class VatReportPdfTest : public ::testing::Test, public DoubleEntryFixture {
 protected:
  ContDoppia& MakeBook() {
    file = Make(TipoCartella(100, 110, 100));
    EXPECT_NE(file, nullptr);
    ContDoppia& kind = Kind(*file);
    kind.GetBaseData().DataInizio = W("20260101");
    kind.GetBaseData().DataFine = W("20261231");
    RigaList& accounts = kind.GetAccounts()->GetRows();
    accounts.RemoveAll();
    for (const auto& [account, description] : {std::pair{"1000", "Cash"}, std::pair{"2200", "VAT"},
                                                std::pair{"3000", "Sales"}, std::pair{"4000", "Purchases"}}) {
      accounts.AppendRow(MakeRow({{dbl::account::kAccount, account},
                                  {dbl::account::kDescription, description},
                                  {dbl::account::kBClass, account[0] < '3' ? "1" : "3"}}),
                         true);
    }
    RigaList& codes = kind.GetVatCodes()->GetRows();
    codes.RemoveAll();
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V19"}, {acc::vatcode::kDescription, kLongDescription},
                             {acc::vatcode::kVatRate, "19"}, {acc::vatcode::kIsDue, "1"},
                             {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    codes.AppendRow(MakeRow({{acc::vatcode::kVatCode, "V7"}, {acc::vatcode::kDescription, "Vorsteuer 7%"},
                             {acc::vatcode::kVatRate, "7"}, {acc::vatcode::kVatAccount, "2200"}}),
                    true);
    RigaList& transactions = kind.GetTransactions()->GetRows();
    transactions.RemoveAll();
    transactions.AppendRow(MakeRow({{dbl::trans::kDate, "20260110"}, {trans::kDescription, "Sale"},
                                    {dbl::trans::kAccountDebit, "1000"}, {dbl::trans::kAccountCredit, "3000"},
                                    {dbl::trans::kAmount, "119.00"}, {trans::kVatCode, "V19"}}),
                           true);
    transactions.AppendRow(MakeRow({{dbl::trans::kDate, "20260112"}, {trans::kDescription, "Purchase"},
                                    {dbl::trans::kAccountDebit, "4000"}, {dbl::trans::kAccountCredit, "1000"},
                                    {dbl::trans::kAmount, "107.00"}, {trans::kVatCode, "V7"}}),
                           true);
    kind.RecheckAll();
    return kind;
  }

  // The report's view printed to a PDF, as its text laid out on the page.
  std::string PrintedText(ContDoppia& kind, int viewId, const std::string& name) {
    ConvertTo_Parametri options(5);
    options.conCopertina = false;
    ConvToPdf converter(options);
    ExportText unused;
    EXPECT_TRUE(converter.ConvertTable(unused, kind.GetVatReport(), viewId));
    const std::string path = dir.Path() + "/" + name;
    TipoFile out(W(path));
    EXPECT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
    EXPECT_TRUE(converter.ConvertToFile(out, file));
    EXPECT_TRUE(out.Close());
    return pdftest::PdfLayoutText(path);
  }

  QulCartella* file = nullptr;
};

TEST_F(VatReportPdfTest, TotalRowsShowTheirWholeDescriptions) {
  ContDoppia& kind = MakeBook();
  RiassuntoIva summary(kind, RiassuntoIva_Parametri(), CStringW());
  ASSERT_TRUE(summary.Build());
  const BDTabDati& report = *kind.GetVatReport();
  const std::vector<std::string> totals = {std::string("Total code: V19 ") + kLongDescription,
                                           "Overall total (Recoverable - Due):"};
  for (const std::string& total : totals) {
    bool present = false;
    for (int32_t i = 0; i < report.GetRowCount(); ++i) {
      present = present || Utf8(report.GetRows().GetAt(i)->GetField(trans::kDescription)) == total;
    }
    EXPECT_TRUE(present) << total;
  }
  // Every view of the report (the lines view the program opens, the totals
  // view and the others), printed with the layout's own column widths and
  // with the widths as on screen.
  TipoVisteList& views = kind.GetVatReport()->GetViews();
  ASSERT_GE(views.CountShownViews(), 2);
  for (bool asOnScreen : {false, true}) {
    for (int n = 0; n < views.CountShownViews(); ++n) {
      const int viewId = views.GetViewIdByPosition(n, true);
      SCOPED_TRACE(std::to_string(viewId) + (asOnScreen ? " as on screen" : ""));
      views.FindView(viewId)->GetPageSetup().SetFlag(DefTabStampa::kAsOnScreen, asOnScreen);
      const std::string text =
          PrintedText(kind, viewId, "vat" + std::to_string(viewId) + (asOnScreen ? "s" : "") + ".pdf");
      for (const std::string& total : totals) {
        EXPECT_TRUE(HoldsWords(text, total)) << total << "\n" << text;
      }
    }
  }
}

}  // namespace
