// Data units: names, flags, the modified flag and the file, properties, the
// view state kept in the file's settings, change notices to the views, and
// the show-position record.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ResString.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/ParamShowDataUnit.h"
#include "document/QulCartella.h"
#include "document/QulDataUnit.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "../common/TestText.h"

namespace {

using testtext::Utf8;
using testtext::W;

// The least a concrete unit needs for these tests: answering false to IsTable leaves the base
// class's own behaviour to be checked, with no rows or columns involved.
class Unit : public QulDataUnit {
 public:
  Unit(QulCartella* file, int32_t id) : QulDataUnit(file, id) {}
  bool IsTable() const override { return false; }
};

// German (7) and English (9) texts of three test entries.
bool TestTexts(ResModule, unsigned id, unsigned language, CStringW& text) {
  // Language 7 alone gets the German text and any other number gets the English one, so a lookup
  // in a language not listed here still finds a text.
  const bool german = language == 7;
  switch (id) {
    // The semicolons split the entry into name, title and long title. The space in "Konten Plan"
    // is there on purpose: the test expects it to be gone from the name, as "KontenPlan".
    case 9001: text = W(german ? "Konten Plan;Kontenplan;Alle Konten" : "Chart of accounts;Accounts;All accounts"); return true;
    case 9002: text = W(german ? "Wechselkurse" : "Exchange rates"); return true;
    default: return false;
  }
}

// The units' open file, with its settings table and no kind.
class QulDataUnitTest : public ::testing::Test {
 protected:
  // Settings() dereferences the settings table without a check, so it must exist before a test
  // body runs.
  void SetUp() override { ASSERT_TRUE(file.CreateSettingsTable()); }

  // The settings records, as "key/section/name" = value.
  std::map<std::string, std::string> Settings() const {
    // A map orders the records by key, so a comparison does not depend on the order in which they
    // were stored. Two rows with the same key would collapse into one, the later value winning.
    std::map<std::string, std::string> values;
    for (const auto& row : file.GetSettingsTable()->GetRows()) {
      values[Utf8(row->GetField(RigaList::kKeyPart1)) + "/" + Utf8(row->GetField(RigaList::kKeyPart2)) + "/" +
             Utf8(row->GetField(RigaList::kKeyPart3))] = Utf8(row->GetField(RigaList::kValueField));
    }
    return values;
  }

  // As a fixture member the file outlives the units made in the test bodies, which keep a pointer
  // to it.
  QulCartella file{DatiNuovaCartella()};
};

// A view that records notices and answers its position when active.
class View : public IDataUnitObserver {
 public:
  // The notice is recorded as "code,value1,value2" before the callback runs, so it counts even
  // when the callback takes this view off the unit.
  void OnUnitNotice(QulDataUnit&, int code, int value1, int value2) override {
    notices.push_back(std::to_string(code) + "," + std::to_string(value1) + "," + std::to_string(value2));
    // Most tests set no callback, and calling an empty std::function throws.
    if (onNotice) onNotice();
  }
  void OnUnitDestroyed(QulDataUnit&) override { ++destroyed; }
  // An inactive view returns false and leaves the three outputs alone. An active one gives the
  // fixed position 1000, 12, 3, which the view-state test then looks for in the settings.
  bool GetActivePosition(const QulDataUnit&, int& viewId, int& row, int& column) const override {
    if (!active) return false;
    viewId = 1000;
    row = 12;
    column = 3;
    return true;
  }
  std::vector<std::string> notices;
  // Lets a test change the unit's observer list in the middle of a notice.
  std::function<void()> onNotice;
  // A counter and not a flag, so that a view told twice would be noticed.
  int destroyed = 0;
  bool active = false;
};

TEST_F(QulDataUnitTest, ANewUnitHasNoNamesAndOnlyNoticesEnabled) {
  Unit unit(&file, 103);
  EXPECT_EQ(unit.GetFile(), &file);
  EXPECT_EQ(unit.GetId(), 103);
  EXPECT_TRUE(unit.GetName().IsEmpty());
  EXPECT_TRUE(unit.GetXmlName().IsEmpty());
  EXPECT_TRUE(unit.GetTitle().IsEmpty());
  EXPECT_TRUE(unit.GetLongTitle().IsEmpty());
  EXPECT_FALSE(unit.IsSaved());
  EXPECT_FALSE(unit.HasKindFlag());
  EXPECT_FALSE(unit.IsModified());
  EXPECT_FALSE(unit.IsShown());
  EXPECT_FALSE(unit.IsProtected());
  EXPECT_TRUE(unit.IsNotifyEnabled());
  EXPECT_EQ(unit.GetStructureGroupId(), 0);
  EXPECT_EQ(unit.GetSourceTableId(), 0);
  EXPECT_EQ(unit.GetMemorizedSourceId(), 0);
  EXPECT_EQ(unit.GetDisplayGroup(), 0);
  EXPECT_TRUE(unit.GetProperties().IsEmpty());
  EXPECT_EQ(unit.GetAction(), nullptr);  // the file has no kind
  // Unit does not override MergeFrom, so this is the base answer: a refusal, even for the unit
  // itself.
  EXPECT_FALSE(unit.MergeFrom(unit, true));
}

// A unit hands its modified state on to the file when it is saved, has the kind flag or has id
// 1001. Ids 1000 and 1001 behave differently although neither is marked as saved here.
TEST_F(QulDataUnitTest, OnlySavedFlaggedOrTextUnitsMarkTheFile) {
  struct Case {
    const char* name;
    int32_t id;
    bool saved;
    bool kindFlag;
    bool marksFile;
  } cases[] = {
      {"neither", 103, false, false, false},
      {"saved", 103, true, false, true},
      {"kind flag", 103, false, true, true},
      {"memorized texts", 1001, false, false, true},
      {"temporary table", 1000, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is shared by the cases, and a unit never clears the file's flag. Without this reset
    // a case that marks the file would carry over into the next.
    file.SetModified(false);
    Unit unit(&file, c.id);
    unit.SetSaved(c.saved);
    unit.SetKindFlag(c.kindFlag);
    unit.SetModified(true);
    EXPECT_TRUE(unit.IsModified());
    EXPECT_EQ(file.IsModified(), c.marksFile);
    unit.SetModified(false);
    EXPECT_FALSE(unit.IsModified());
    EXPECT_EQ(file.IsModified(), c.marksFile);  // clearing never touches the file
  }
}

TEST_F(QulDataUnitTest, NamesTitlesAndIdentifierForms) {
  Unit unit(&file, 105);
  unit.SetName(W("Exchange rates"));
  EXPECT_EQ(Utf8(unit.GetName()), "Exchange rates");
  EXPECT_EQ(Utf8(unit.GetXmlName()), "ExchangeRates");
  EXPECT_EQ(Utf8(unit.GetTitle()), "Exchange rates");  // no title: the name
  unit.SetName(W("Cambi"));
  EXPECT_EQ(Utf8(unit.GetXmlName()), "ExchangeRates");  // kept once set
  unit.SetTitle(W("Rates of exchange"));
  EXPECT_EQ(Utf8(unit.GetTitle()), "Rates of exchange");
  // A name set explicitly replaces the kept one, but is still brought into identifier form: "vat
  // codes (old)" loses its spaces, gets capitals and has the bracket turned into an underscore,
  // giving "VatCodes_Old".
  unit.SetXmlName(W("vat codes (old)"));
  EXPECT_EQ(Utf8(unit.GetXmlName()), "VatCodes_Old");
}

TEST_F(QulDataUnitTest, NamesFromTheStringTableInTheFilesLanguage) {
  ScopedInstall<ResStringProvider> texts(&TestTexts);
  // The language must be set before the names are read, since SetNamesFromResource picks the texts
  // at the moment of the call.
  file.GetProperties().LangID_current = 7;
  Unit unit(&file, 100);
  unit.SetNamesFromResource(9001);
  EXPECT_EQ(Utf8(unit.GetName()), "KontenPlan");
  // The XML name comes from the English text even in a German file, so it stays the same whatever
  // language the file is in.
  EXPECT_EQ(Utf8(unit.GetXmlName()), "ChartOfAccounts");
  EXPECT_EQ(Utf8(unit.GetTitle()), "Kontenplan");
  EXPECT_EQ(Utf8(unit.GetLongTitle()), "Alle Konten");

  unit.SetNamesFromResource(0);  // changes nothing
  EXPECT_EQ(Utf8(unit.GetName()), "KontenPlan");
  EXPECT_EQ(Utf8(unit.GetLongTitle()), "Alle Konten");

  // Unlike SetName, reading from the string table replaces an XML name already set:
  // ChartOfAccounts becomes ExchangeRates. The long title is emptied, because the entry has no
  // third part and the old one would not fit the new name.
  unit.SetNamesFromResource(9002);  // no second part: the first is the title
  EXPECT_EQ(Utf8(unit.GetName()), "Wechselkurse");
  EXPECT_EQ(Utf8(unit.GetXmlName()), "ExchangeRates");
  EXPECT_EQ(Utf8(unit.GetTitle()), "Wechselkurse");
  EXPECT_EQ(Utf8(unit.GetLongTitle()), "");
}

TEST_F(QulDataUnitTest, ACopyTakesNamesFlagsAndPropertiesButNotTheTitles) {
  Unit unit(&file, 110);
  unit.SetName(W("VatCodes"));
  unit.SetTitle(W("VAT codes"));
  unit.SetLongTitle(W("All VAT codes"));
  unit.SetSaved(true);
  unit.SetShown(true);
  unit.SetProtected(true);
  unit.SetStructureGroupId(3);
  unit.SetSourceTableId(103);
  unit.SetMemorizedSourceId(101);
  unit.SetDisplayGroup(6);
  EXPECT_EQ(unit.SetProperty(5, W("five")), 0);
  View view;
  unit.AddObserver(&view);

  Unit copy(unit);
  EXPECT_EQ(copy.GetId(), 110);
  EXPECT_EQ(Utf8(copy.GetName()), "VatCodes");
  EXPECT_EQ(Utf8(copy.GetXmlName()), "VatCodes");
  // The title "VAT codes" was not copied, so GetTitle falls back to the name.
  EXPECT_EQ(Utf8(copy.GetTitle()), "VatCodes");
  EXPECT_TRUE(copy.GetLongTitle().IsEmpty());
  EXPECT_TRUE(copy.IsSaved());
  EXPECT_TRUE(copy.IsShown());
  EXPECT_FALSE(copy.IsProtected());
  EXPECT_EQ(copy.GetStructureGroupId(), 3);
  EXPECT_EQ(copy.GetSourceTableId(), 103);
  EXPECT_EQ(copy.GetMemorizedSourceId(), 101);
  EXPECT_EQ(copy.GetDisplayGroup(), 6);
  EXPECT_EQ(Utf8(copy.GetProperty(5)), "five");
  // Views register with one unit; the copy starts with none and sends the original's views
  // nothing.
  EXPECT_EQ(copy.GetObserverCount(), 0u);

  Unit other(&file, 111);
  other.SetProperty(7, W("seven"));
  // Assign replaces the whole set of properties and does not merge: 7 arrives and 5 is gone.
  EXPECT_TRUE(unit.Assign(other));
  EXPECT_EQ(Utf8(unit.GetProperty(7)), "seven");
  EXPECT_TRUE(unit.GetProperty(5).IsEmpty());
  EXPECT_EQ(Utf8(unit.GetName()), "VatCodes");  // only the properties
  // The view is declared after the unit and so is destroyed before it. Left registered, it would
  // be called by the unit's destructor when it no longer exists.
  unit.RemoveObserver(&view);
}

TEST_F(QulDataUnitTest, AViewStateNeverStoredOpensAtTheStart) {
  Unit unit(&file, 103);
  EXPECT_EQ(Utf8(unit.GetSettingsKey()), "TABELLA_103");
  const ParamShowDataUnit position = unit.LoadViewState();
  EXPECT_EQ(position.table, 103);
  // A state that was never stored reads as zeros, not as the -1 that a fresh ParamShowDataUnit
  // holds for view, row and column.
  EXPECT_EQ(position.view, 0);
  EXPECT_EQ(position.row, 0);
  EXPECT_EQ(position.column, 0);
  EXPECT_EQ(position.columnId, 0);
  EXPECT_TRUE(position.activate);
}

TEST_F(QulDataUnitTest, OnlyTheViewInTheActiveWindowStoresItsPosition) {
  Unit unit(&file, 103);
  unit.SaveViewState();  // no view at all
  View inactive;
  unit.AddObserver(&inactive);
  unit.SaveViewState();  // the active window shows another table
  EXPECT_TRUE(Settings().empty());

  View active;
  active.active = true;
  // The active view is registered second, so saving has to look past the inactive one to find a
  // position.
  unit.AddObserver(&active);
  unit.SaveViewState();
  // Three records are written, as decimal text under the unit's settings key. The table number is
  // not among them, as the key already carries it.
  EXPECT_EQ(Settings(), (std::map<std::string, std::string>{{"TABELLA_103/PARAMSHOWDATAUNIT/col", "3"},
                                                            {"TABELLA_103/PARAMSHOWDATAUNIT/riga", "12"},
                                                            {"TABELLA_103/PARAMSHOWDATAUNIT/vista", "1000"}}));
  const ParamShowDataUnit position = unit.LoadViewState();
  EXPECT_EQ(position.view, 1000);
  EXPECT_EQ(position.row, 12);
  EXPECT_EQ(position.column, 3);
  unit.RemoveObserver(&inactive);
  unit.RemoveObserver(&active);
}

TEST_F(QulDataUnitTest, AUnitWithoutAFileHasNoKindMarksNothingAndReadsZero) {
  Unit unit(nullptr, 103);
  EXPECT_EQ(unit.GetAction(), nullptr);
  EXPECT_EQ(unit.GetFileLanguage(), 0u);
  // Saved units mark their file, so this makes SetModified meet the null file; the unit's own flag
  // must still be set.
  unit.SetSaved(true);
  unit.SetModified(true);
  EXPECT_TRUE(unit.IsModified());
  View active;
  active.active = true;
  unit.AddObserver(&active);
  unit.SaveViewState();  // nowhere to store it
  // The active view offered 1000, 12, 3, but without a file nothing was kept and the position
  // reads as zeros.
  const ParamShowDataUnit position = unit.LoadViewState();
  EXPECT_EQ(position.view, 0);
  EXPECT_EQ(position.row, 0);
  EXPECT_EQ(position.column, 0);
  unit.RemoveObserver(&active);
}

TEST_F(QulDataUnitTest, NoticesReachEveryViewWhileEnabled) {
  Unit unit(&file, 103);
  View first;
  View second;
  unit.AddObserver(&first);
  unit.AddObserver(&second);
  unit.AddObserver(&first);  // once only
  EXPECT_EQ(unit.GetObserverCount(), 2u);
  unit.NotifyViews(4, 5, 3);
  unit.SetNotifyEnabled(false);
  // A notice sent while notices are off is dropped, not queued: "10,0,0" does not turn up after
  // they are enabled again.
  unit.NotifyViews(10, 0, 0);
  unit.SetNotifyEnabled(true);
  unit.RemoveObserver(&second);
  unit.NotifyViews(1, 2, 1011);
  EXPECT_EQ(first.notices, (std::vector<std::string>{"4,5,3", "1,2,1011"}));
  EXPECT_EQ(second.notices, (std::vector<std::string>{"4,5,3"}));
  unit.RemoveObserver(&first);
}

TEST_F(QulDataUnitTest, AViewMayLeaveWhileANoticeIsSent) {
  Unit unit(&file, 103);
  View first;
  View second;
  View late;
  // The callback runs inside NotifyViews and changes the list being walked. The walk must skip a
  // view removed before its turn, which may already be destroyed, and must not reach one added
  // meanwhile.
  first.onNotice = [&] {
    unit.RemoveObserver(&first);
    unit.RemoveObserver(&second);
    unit.AddObserver(&late);
  };
  // The order matters: first has to be told before second for its callback to remove second in
  // time.
  unit.AddObserver(&first);
  unit.AddObserver(&second);
  unit.NotifyViews(10, 0, 0);
  EXPECT_EQ(first.notices.size(), 1u);
  EXPECT_TRUE(second.notices.empty());  // removed before its turn
  EXPECT_TRUE(late.notices.empty());    // added during the notice
  EXPECT_EQ(unit.GetObserverCount(), 1u);
  unit.NotifyViews(5, 1, 0);
  EXPECT_EQ(late.notices, (std::vector<std::string>{"5,1,0"}));
  unit.RemoveObserver(&late);
}

TEST_F(QulDataUnitTest, DestroyingTheUnitTellsEveryViewFirst) {
  // Declared outside the block so that the views outlive the unit and can be examined after its
  // destruction.
  View first;
  View second;
  {
    Unit unit(&file, 103);
    unit.AddObserver(&first);
    unit.AddObserver(&second);
  }
  EXPECT_EQ(first.destroyed, 1);
  EXPECT_EQ(second.destroyed, 1);
}

TEST(ParamShowDataUnit, DefaultsAndPositions) {
  const ParamShowDataUnit defaults;
  EXPECT_EQ(defaults.table, 0);
  EXPECT_EQ(defaults.columnId, 0);
  // In view, row and column 0 is a real position, so -1 marks "not given". For the column id 0
  // itself means none.
  EXPECT_EQ(defaults.view, -1);
  EXPECT_EQ(defaults.row, -1);
  EXPECT_EQ(defaults.column, -1);
  EXPECT_TRUE(defaults.activate);
  EXPECT_FALSE(defaults.HasPosition());

  struct Case {
    const char* name;
    // A pointer to member lets one loop set a single field on a fresh record, which shows that
    // each of the four is enough by itself.
    int32_t ParamShowDataUnit::*field;
    int32_t value;
  } cases[] = {
      {"view", &ParamShowDataUnit::view, 0},
      {"row", &ParamShowDataUnit::row, 4},
      {"column", &ParamShowDataUnit::column, 2},
      {"column id", &ParamShowDataUnit::columnId, 1011},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParamShowDataUnit position;
    position.*c.field = c.value;
    EXPECT_TRUE(position.HasPosition());
  }
  ParamShowDataUnit table;
  table.table = 103;  // a table alone is no position
  EXPECT_FALSE(table.HasPosition());

  ParamShowDataUnit at;
  // Both fields start away from their defaults so that the call below is seen to reset them.
  at.columnId = 1011;
  at.activate = false;
  at.ParamShowDataUnitAt(103, 1000, 7, 2);
  EXPECT_EQ(at.table, 103);
  EXPECT_EQ(at.view, 1000);
  EXPECT_EQ(at.row, 7);
  EXPECT_EQ(at.column, 2);
  EXPECT_EQ(at.columnId, 0);
  EXPECT_TRUE(at.activate);
}

}  // namespace
