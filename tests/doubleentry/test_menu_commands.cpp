// Every command on the menus of an accounting file's table window that the
// file or its kind answers either works or is greyed: walking the menus of
// each accounting kind, no enabled command may end in a service that cannot
// carry it out (the commands whose work lives in modules not installed, the
// exports without an exporter). Account cards, the enhanced balance sheets,
// the accounting reports and the import used to be enabled and do nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "document/QulAction.h"
#include "platform/sys/TEventHandler.h"
#include "shell/CommandIds.h"
#include "test_doubleentry_support.h"

using namespace dbltest;

namespace {

// The command ids of the language module's menus, by menu id.
std::map<int, std::vector<unsigned>> MenuItems() {
  std::ifstream in(std::string(QUILLO_RESOURCE_DIR) + "/lang/enu/menus.txt");
  std::map<int, std::vector<unsigned>> menus;
  int menu = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "menu") {
      words >> menu;
    } else if (word == "accelerators") {
      menu = 0;
    } else if (word == "item" && menu != 0) {
      unsigned id = 0;
      if (words >> id) menus[menu].push_back(id);
    }
  }
  return menus;
}

// The command host with none of the modules above installed: it records the
// commands that reach it.
class EmptyCommandHost : public IAccountingCommandHost {
 public:
  EmptyCommandHost() : m_previous(SetAccountingCommandHost(this)) {}
  ~EmptyCommandHost() override { SetAccountingCommandHost(m_previous); }
  void RunCommand(ContBase&, unsigned id) override { reached.push_back(id); }
  std::vector<unsigned> reached;

 private:
  IAccountingCommandHost* m_previous;
};

// The file services with no exporter: they record the exports asked for.
class NoExporterHost : public IQulActionHost {
 public:
  NoExporterHost() : m_previous(SetQulActionHost(this)) {}
  ~NoExporterHost() override { SetQulActionHost(m_previous); }
  std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella*, int format) override {
    asked.push_back(format);
    return nullptr;
  }
  std::vector<int> asked;

 private:
  IQulActionHost* m_previous;
};

// The enabling a table window's menu shows: the kind's enabler, else the
// file's, else enabled when one of them has a handler.
bool Enabled(QulCartella& file, unsigned id) {
  for (OWL::TEventHandler* target : {static_cast<OWL::TEventHandler*>(file.GetAction()),
                                     static_cast<OWL::TEventHandler*>(&file)}) {
    OWL::TCommandEnabler enabler(id);
    if (target->HandleCommandEnable(enabler)) return enabler.IsEnabled();
  }
  return file.GetAction()->HasCommandHandler(id) || file.HasCommandHandler(id);
}

}  // namespace

TEST(MenuCommands, NoEnabledCommandOfTheMenusDoesNothing) {
  DoubleEntryFixture fixture;
  const FileKindMaker previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  InstallCashBookKind();
  const std::map<int, std::vector<unsigned>> menus = MenuItems();
  ASSERT_FALSE(menus.empty());
  struct Kind {
    const char* name;
    TipoCartella type;
    std::vector<int> menus;  // the File menu bar and the kind's own menus
  };
  const Kind kinds[] = {
      {"double entry", TipoCartella(100, 100, 100), {3051, 9010, 9017}},
      {"income and expense", TipoCartella(110, 110, 100), {3051, 7012, 7013}},
      {"cash book", TipoCartella(130, 100, 100), {3051, 7010, 7011}},
  };
  int walked = 0;
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    QulCartella* file = fixture.Make(kind.type);
    ASSERT_NE(file, nullptr);
    for (int menu : kind.menus) {
      ASSERT_EQ(menus.count(menu), 1u) << menu;
      for (unsigned id : menus.at(menu)) {
        if (!Enabled(*file, id)) continue;
        EmptyCommandHost commands;
        NoExporterHost exports;
        if (file->GetAction()->HandleCommand(id) || file->HandleCommand(id)) ++walked;
        EXPECT_TRUE(commands.reached.empty()) << "menu " << menu << ": command " << id << " is enabled but nothing carries it out";
        EXPECT_TRUE(exports.asked.empty()) << "menu " << menu << ": command " << id << " is enabled but has no exporter";
      }
    }
    // With the modules above installed the same commands are enabled again.
    {
      struct FullHost : IAccountingCommandHost {
        bool CanRunCommand(unsigned) override { return true; }
      } full;
      IAccountingCommandHost* previous = SetAccountingCommandHost(&full);
      EXPECT_TRUE(Enabled(*file, CommandIds::kAccountCards));
      EXPECT_TRUE(Enabled(*file, CommandIds::kImportToAccounting));
      SetAccountingCommandHost(previous);
    }
    EXPECT_FALSE(Enabled(*file, CommandIds::kAccountCards));
    EXPECT_FALSE(Enabled(*file, CommandIds::kImportToAccounting));
    EXPECT_FALSE(Enabled(*file, CommandIds::kExportPdf));
  }
  // The walk ran commands of every kind (Recalculate, Recheck, ...).
  EXPECT_GT(walked, 6);
  SetFileKindMaker(FileKindClass::kContCassa, previousCash);
}
