// Help on the option pages: each page shows its own topic with the sheet's
// caption and its title as the keyword.
#include <QApplication>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell_ui/test_shell_ui_support.h"
#include "platform/sys/MessageBoxIds.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/DatiStileReport.h"
#include "reportparams/ui/Dlg_ReportStile.h"
#include "reportparams/ui/PP_SelezionaDaLista.h"
#include "reportparams/ui/PP_SelezionaPeriodo.h"
#include "reportparams/ui/PP_SelezionaSuddivisionePeriodo.h"
#include "shell/ui/TLPropertySheet.h"
#include "test_page_support.h"

namespace {

// Builds one property sheet with four option pages and runs it modally. A callback scheduled
// before Execute selects the pages one after the other and sends the sheet's help command for
// each. HelpRequests records the address that would be opened, so the collected topics can be
// compared in page order once the run has ended.
TEST(OptionPageHelp, EachPageShowsItsTopic) {
  HelpRequests help;
  ContiPerPeriodo_Parametri params;
  DatiStileReport style;
  style.RegisterBuiltInStyles();
  TLPropertySheet sheet(nullptr, CStringW(u"Report"));
  auto* period = new PP_SelezionaPeriodo(&sheet, &params.period);
  // Two pages get their topic from the caller; the subdivision and style pages are given none here
  // and still show 2312 and 2306.
  period->helpTopic = 2290;
  auto* list = new PP_SelezionaDaLista(&sheet);
  list->helpTopic = 2291;
  new PP_SelezionaSuddivisionePeriodo(&sheet, &params, nullptr, nullptr);
  new Dlg_ReportStile(&sheet, &style, CStringW(u"Style"));
  std::vector<std::string> topics;
  const auto timer = Soon([&] {
    for (int index = 0; index < sheet.GetPageCount(); ++index) {
      // A page that cannot be selected adds an entry of its own, so the comparison fails.
      if (!sheet.SelectPage(index)) topics.push_back("not shown");
      sheet.EvCommand(TLPropertySheet::kHelpButton, nullptr, 0);
      topics.push_back(help.LastTopic());
    }
    sheet.EvCommand(IDCANCEL, nullptr, 0);
  });
  EXPECT_EQ(sheet.Execute(), IDCANCEL);
  EXPECT_EQ(topics, (std::vector<std::string>{"2290?hds=Report+-+Period", "2291?hds=Report+-+Select",
                                              "2312?hds=Report+-+Subdivision", "2306?hds=Report+-+Style"}));
}

}  // namespace
