// The accounting report of every kind written as PDF draws no letter below
// 6 pt: the report as on Accounts, by base class and from an accounting
// report file (the kind of the command "acc_externalreport"), each whole
// and cut into months, and the report file's own layout table. Each is
// exported alone as the table export writes it and read by an outside
// reader, Ghostscript's text device, which gives every drawn span with its
// size as it lands on the page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../report/test_pdf_spans.h"
#include "../report/test_pdf_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/reportfile/ContProsp1.h"
#include "document/DatiNuovaCartella.h"
#include "document/ExportFormat.h"
#include "doubleentry/DoubleEntryIds.h"
#include "foundation/TipoFile.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvertTo_Parametri.h"
#include "importexport/ExportText.h"
#include "reportparams/ProspettoParam.h"
#include "test_accounting_report_support.h"

using namespace dbltest;
using namespace reporttest;

namespace {

using pdftest::DrawnSpan;

class AccountingReportPdfTest : public ::testing::Test, public ReportBookFixture {
 protected:
  // The report file: a layout whose groups the accounts' Gr1 names, with a
  // long description that wraps in its column.
  std::string WriteLayout(QulCartella** kept = nullptr) {
    QulCartella* layout = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(100, 500, 100)), false);
    EXPECT_NE(layout, nullptr);
    if (layout == nullptr) return {};
    auto* kind = dynamic_cast<ContProsp1*>(layout->GetAction());
    EXPECT_NE(kind, nullptr);
    RigaList& rows = kind->GetReportTable()->GetRows();
    rows.RemoveAll();
    const std::vector<std::vector<std::pair<int, const char*>>> lines = {
        {{ContProsp1::kDescription, "Statement of financial position at the end of the year"},
         {ContProsp1::kKeepRows, "1"}},
        {{ContProsp1::kGroup, "L"}, {ContProsp1::kDescription, "Liquid assets"}, {ContProsp1::kGr, "A"}},
        {{ContProsp1::kGroup, "A"}, {ContProsp1::kDescription, "Assets"}, {ContProsp1::kGr, "T"}},
        {{ContProsp1::kGroup, "E"}, {ContProsp1::kDescription, "Equity and long-term liabilities"}, {ContProsp1::kGr, "T"}},
        {{ContProsp1::kGroup, "T"}, {ContProsp1::kDescription, "Total"}},
    };
    for (const auto& line : lines) {
      Riga row;
      for (const auto& [column, text] : line) row.SetField(column, W(text));
      rows.AppendRow(row, true);
    }
    const std::string path = dir.Path() + "/layout.ac2";
    EXPECT_TRUE(layout->SaveAs(W(path), true, false));
    if (kept != nullptr) {
      *kept = layout;
    } else {
      app.Manager().CloseDocument(layout, false);
    }
    return path;
  }

  ContDoppia& MakeGroupedBook() {
    ContDoppia& kind = MakeReportBook();
    const std::pair<const char*, const char*> groupings[] = {{"1000", "L"}, {"1020", "L"}, {"1100", "A"}, {"2800", "E"}};
    for (const auto& [code, group] : groupings) {
      kind.GetAccounts()->GetRows().GetAt(RowOf(code))->SetField(dbl::account::kGr1, W(group));
    }
    return kind;
  }

  // The table written alone as PDF, as the table export writes it; its path.
  std::string ExportAlone(BDTabDati* table, QulCartella* owner, const std::string& name) {
    ConvertTo_Parametri options(ExportFormat::kPdf);
    options.conCopertina = false;
    options.conLayoutPdf = false;
    options.conIndice = false;
    options.useStyleSheet = false;
    ConvToPdf converter(options);
    ExportText unused;
    EXPECT_TRUE(converter.ConvertTable(unused, table, 0));
    const std::string path = dir.Path() + "/" + name + ".pdf";
    TipoFile out(W(path));
    EXPECT_TRUE(out.Open(TipoFile::kModeWriteUpdate, false));
    EXPECT_TRUE(converter.ConvertToFile(out, owner));
    EXPECT_TRUE(out.Close());
    return path;
  }

  // The smallest span of the file is at least 6 pt, and the file shows the
  // text.
  static void ExpectReadable(const std::string& pdf, const std::string& shown) {
    const std::vector<DrawnSpan> spans = pdftest::SpansOfPdf(pdf);
    ASSERT_FALSE(spans.empty());
    const DrawnSpan* smallest = &spans.front();
    std::string all;
    for (const DrawnSpan& drawn : spans) {
      all += drawn.text + "\n";
      if (drawn.points < smallest->points) smallest = &drawn;
    }
    EXPECT_GE(smallest->points, 6.0 - 0.01)
        << "page " << smallest->page << " draws \"" << smallest->text << "\" at " << smallest->points << " pt";
    EXPECT_NE(all.find(shown), std::string::npos) << all;
  }

  ScopedReportFileKind reportKind;
};

TEST_F(AccountingReportPdfTest, EveryKindWholeAndByMonthDrawsNoLetterBelowSixPoints) {
  ContDoppia& kind = MakeGroupedBook();
  const std::string layout = WriteLayout();
  struct Case {
    const char* name;
    int kind;
    const char* shown;
  };
  const Case cases[] = {
      {"as-on-accounts", ProspettoParam::kAsOnAccounts, "Liquid"},
      {"by-class", ProspettoParam::kAccountsByClass, "Cash"},
      {"external", ProspettoParam::kExternalReport, "Equity"},
  };
  for (const Case& one : cases) {
    for (int months : {0, 1}) {
      const std::string name = std::string(one.name) + (months != 0 ? "-by-month" : "");
      SCOPED_TRACE(name);
      ProspettoParam record;
      record.tipoProspetto = one.kind;
      record.csFileProsp = W(layout);
      if (one.kind == ProspettoParam::kExternalReport) record.ncdGRConti = dbl::account::kGr1;
      if (months != 0) {
        record.paramContiPeriodo.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
        record.paramContiPeriodo.frequency = months;
      }
      BDTabDati* result = kind.MakeReportOfKind(acc::table::kAccounts, record);
      ASSERT_NE(result, nullptr);
      ExpectReadable(ExportAlone(result, file, name), one.shown);
    }
  }
}

// The report file itself (the layout the external kind reads) printed as
// its own table.
TEST_F(AccountingReportPdfTest, TheReportFilesLayoutDrawsNoLetterBelowSixPoints) {
  MakeGroupedBook();
  QulCartella* layout = nullptr;
  WriteLayout(&layout);
  ASSERT_NE(layout, nullptr);
  auto* kind = dynamic_cast<ContProsp1*>(layout->GetAction());
  ASSERT_NE(kind, nullptr);
  ExpectReadable(ExportAlone(kind->GetReportTable(), layout, "layout"), "Equity");
  app.Manager().CloseDocument(layout, false);
}

}  // namespace
