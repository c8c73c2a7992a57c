/*
 * Drives the program settings through their whole cycle: fields are changed in one object, Save
 * writes them to the store, the raw entries are looked at through Text and Names, and a second
 * object loads them again. The constructor supplies the defaults, and Load replaces them with what
 * the store holds. The fixture points the process-wide store at a file in a temporary folder and
 * installs a message manager, where problems with the store are reported. The tests outside the
 * fixture check what needs no store file: text forms, extension filters, key paths, fonts and the
 * workplace identifier.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/DateUtil.h"
#include "foundation/SystemServices.h"
#include "platform/sys/Fonts.h"
#include "platform/sys/SettingsStore.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"

namespace {

// Ends in a backslash because the names of the keys are appended to it directly. The store's own
// keys below also carry the HKEY_CURRENT_USER prefix, which is not part of the root handed to the
// settings.
const CStringW kRoot(u"Software\\Quillosoft\\Quillo\\6.0\\");
const std::string kGeneral = "HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General";
const std::string kRecent = "HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\RecentFileList";
const std::string kBackup = "HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\Autobackup";

// Each test gets its own store file and its own message manager.
class SettingsTest : public ::testing::Test {
 protected:
  // Only the path is chosen here and no file is written; the tests of a fresh profile and of an
  // empty root depend on that.
  void SetUp() override {
    storePath = temp / "config/settings.ini";
    sys::SetUserSettingsFileOverride(storePath);
  }
  // The override is global to the process. Left in place, it would send the next user of the store
  // to a folder that is removed with this fixture.
  void TearDown() override { sys::SetUserSettingsFileOverride(""); }
  std::vector<std::string> Names(const std::string& key) { return sys::UserSettings().ValueNames(key); }
  // Puts the type into the answer as well: a number reads "dword:55" while a string reads as
  // itself, so a value stored with the wrong type fails the comparison. An absent value gives
  // "<missing>".
  std::string Text(const std::string& key, const char* name) {
    sys::SettingsValue value;
    if (!sys::UserSettings().GetValue(key, name, value)) return "<missing>";
    return value.type == sys::SettingsValue::Type::String ? value.text
                                                          : "dword:" + std::to_string(value.number);
  }

  TempFolder temp;
  std::string storePath;
  MsgMgr manager;
  // Must stay below manager: members are destroyed in reverse order, so the manager is uninstalled
  // before it goes.
  ScopedInstall<MsgMgr> installedManager{&manager};
};

// A value equal to its default is not written, except for the five names listed below, which
// appear after each save with a root key.
TEST_F(SettingsTest, FreshProfileHasDefaultsAndSavesOnlyTheAlwaysWrittenValues) {
  ImpostazioniProgramma settings(kRoot);
  settings.Load();
  EXPECT_EQ(settings.MaxUndo, 20);
  EXPECT_EQ(settings.Zoom, 100);
  EXPECT_EQ(settings.LinesInfoWin, 6);
  EXPECT_EQ(settings.Round05Up, 1);
  EXPECT_TRUE(settings.CreateBackup);
  EXPECT_FALSE(settings.SaveAutomatically);
  EXPECT_TRUE(settings.NewFilesWithCostCenters);
  EXPECT_TRUE(settings.DownloadNews);
  EXPECT_FALSE(settings.CaretAlwaysOn);
  EXPECT_EQ(settings.DecimalAmountCurrency, settings.DecimalAmount);
  EXPECT_EQ(settings.SecureFileExt.ToStdUtf8(), "bmp gif html jpg pdf txt");
  EXPECT_EQ(settings.MainWindow, MainWindowPlacement{});
  // The profile had no identifier yet, so Load made one; the constructor alone leaves it empty, as
  // the test with an empty root shows.
  ASSERT_EQ(settings.Workplace.GetLength(), 16u);

  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(Names(kGeneral), (std::vector<std::string>{"ProgramVersionStarted", "DateLastRun",
                                                       "SecureFileExt", "MainWindow", "Workplace"}));
  EXPECT_EQ(Text(kGeneral, "ProgramVersionStarted"), "6.0.8");
  EXPECT_EQ(Text(kGeneral, "DateLastRun"), GetTodayText().ToStdUtf8());
  // Five fields, all zero or false, are each written as nothing, which leaves the four commas
  // between them.
  EXPECT_EQ(Text(kGeneral, "MainWindow"), ",,,,");
  EXPECT_EQ(Text(kGeneral, "Workplace"), settings.Workplace.ToStdUtf8());
  // An empty list still gets its key, only without values in it.
  EXPECT_TRUE(Names(kRecent).empty());
  EXPECT_TRUE(sys::UserSettings().KeyExists(kRecent));
  EXPECT_TRUE(sys::UserSettings().KeyExists(kBackup));
  // A store file that does not exist yet is no error: neither the load nor the save may report
  // anything.
  EXPECT_EQ(manager.GetCount(), 0u);
  // No scratch file is left beside the store.
  EXPECT_FALSE(std::filesystem::exists(storePath + ".saving"));

  // The identifier stays the same at the next start.
  ImpostazioniProgramma again(kRoot);
  again.Load();
  EXPECT_EQ(again.Workplace.ToStdUtf8(), settings.Workplace.ToStdUtf8());
}

// The zoom the tables are drawn with comes from the settings file: a value
// the options dialog would refuse is read as the default, its bounds as
// they are.
TEST_F(SettingsTest, AZoomOutOfRangeIsReadAsTheDefault) {
  // The accepted range is 20 to 300 with both ends included: 19 and 301 fall just outside and read
  // as 100.
  const struct {
    int stored;
    int read;
  } cases[] = {{0, 100}, {-40, 100}, {19, 100}, {20, 20}, {300, 300}, {301, 100}, {5000, 100}, {150, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ImpostazioniProgramma settings(kRoot);
    // Save does not refuse such a value; the range is applied by Load, so an edited settings file
    // is covered too.
    settings.Zoom = c.stored;
    ASSERT_TRUE(settings.Save());
    ImpostazioniProgramma loaded(kRoot);
    loaded.Load();
    EXPECT_EQ(loaded.Zoom, c.read);
  }
}

TEST_F(SettingsTest, ChangedValuesRoundTripAndADefaultAgainDisappears) {
  ImpostazioniProgramma settings(kRoot);
  settings.MaxUndo = 55;
  settings.Zoom = 0;
  settings.LangIDProgram = 16;
  // A negative number must keep its sign through the store.
  settings.SaveInterval = -3;
  settings.CreateBackup = false;
  settings.CaretAlwaysOn = true;
  settings.LastDirectory = CStringW(u"/home/anna/Bücher");
  settings.Help = CStringW(u"local");
  settings.AdsStatistics = CStringW(u"a=1;b=2");
  // The zero position is written as empty fields, giving "1,,,1024,768", and Load must turn them
  // back into zeros.
  settings.MainWindow = MainWindowPlacement{true, 0, 0, 1024, 768};
  settings.Workplace = CStringW(u"ABCDEFGHIJKLMNOP");
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(Text(kGeneral, "MaxUndo"), "dword:55");
  EXPECT_EQ(Text(kGeneral, "CreateBackup"), "dword:0");
  EXPECT_EQ(Text(kGeneral, "CaretAlwaysOn"), "dword:1");
  EXPECT_EQ(Text(kGeneral, "MainWindow"), "1,,,1024,768");

  ImpostazioniProgramma loaded(kRoot);
  loaded.Load();
  EXPECT_EQ(loaded.MaxUndo, 55);
  // A zoom out of the options' range (0 here) is read as the default.
  EXPECT_EQ(loaded.Zoom, 100);
  EXPECT_EQ(loaded.LangIDProgram, 16);
  EXPECT_EQ(loaded.SaveInterval, -3);
  EXPECT_FALSE(loaded.CreateBackup);
  EXPECT_TRUE(loaded.CaretAlwaysOn);
  EXPECT_EQ(loaded.LastDirectory.ToStdUtf8(), "/home/anna/Bücher");
  EXPECT_EQ(loaded.Help.ToStdUtf8(), "local");
  EXPECT_EQ(loaded.AdsStatistics.ToStdUtf8(), "a=1;b=2");
  EXPECT_EQ(loaded.MainWindow, (MainWindowPlacement{true, 0, 0, 1024, 768}));
  EXPECT_EQ(loaded.Workplace.ToStdUtf8(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(loaded.ProgramVersionStarted.ToStdUtf8(), "6.0.8");

  // These three go back to their defaults, so the save has to remove the entries that the earlier
  // save wrote. Without that, the next Load would bring the old values back. CaretAlwaysOn is not
  // touched and must survive the same save.
  loaded.MaxUndo = 20;
  loaded.CreateBackup = true;
  loaded.Help.Empty();
  ASSERT_TRUE(loaded.Save());
  EXPECT_EQ(Text(kGeneral, "MaxUndo"), "<missing>");
  EXPECT_EQ(Text(kGeneral, "CreateBackup"), "<missing>");
  EXPECT_EQ(Text(kGeneral, "Help"), "<missing>");
  EXPECT_EQ(Text(kGeneral, "CaretAlwaysOn"), "dword:1");
}

// A new setting has to be added to the matching loop here and to the list of names, at the place
// where Save writes it, since the comparison covers the order too.
TEST_F(SettingsTest, EveryChangedValueIsWrittenInItsPlaceAndReadBack) {
  ImpostazioniProgramma settings(kRoot);
  const CStringW text(u"x");
  for (CStringW* field : {&settings.FontName, &settings.LastDirectory, &settings.CountryExamples,
                          &settings.DirAtStart, &settings.LastNotifiedAppVersion, &settings.DateLastChannelsUpdate,
                          &settings.DateLastAdsUpdate, &settings.AdsStatistics, &settings.Help}) {
    *field = text;
  }
  settings.SecureFileExt = CStringW(u"pdf");
  settings.Workplace = CStringW(u"ABCDEFGHIJKLMNOP");
  // Each number gets a value of its own, from 1001 for the first field to 1012 for the last, so
  // two entries swapped between fields would be noticed. Zoom gets 1009, which is outside the
  // range Load accepts, and is therefore not among the values compared after loading.
  int value = 1000;
  for (int* field : {&settings.DecimalAmount, &settings.DecimalAmountCurrency, &settings.Round05Up,
                     &settings.LangIDProgram, &settings.LangIDNewFile, &settings.CountryIDNewFile, &settings.MaxUndo,
                     &settings.SaveInterval, &settings.Zoom, &settings.LinesInfoWin, &settings.LimitSmartFill,
                     &settings.DblClickAction}) {
    *field = ++value;
  }
  // The flags are inverted rather than set to true, because some defaults are true already and a
  // value equal to its default would not be written.
  for (bool* field : {&settings.NewFilesWithAddressInTabAccounts, &settings.NewFilesWithCostCenters,
                      &settings.NewFilesWithCurrency2, &settings.CreateBackup, &settings.SaveAutomatically,
                      &settings.SumSelection, &settings.AutoCompleteEdit, &settings.PrintAllBW,
                      &settings.RecentUsedFileList, &settings.CaretAlwaysOn, &settings.SmartListEnabled,
                      &settings.CheckForProgramUpdate, &settings.DownloadNews,
                      &settings.AllowThirdPartiesExternalTools}) {
    *field = !*field;
  }
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(Names(kGeneral),
            (std::vector<std::string>{
                "ProgramVersionStarted", "FontName", "LastDirectory", "DateLastRun", "CountryExamples",
                "DecimalAmount", "DecimalAmountCurrency", "Round05Up", "LangIDProgram", "LangIDNewFile",
                "CountryIDNewFile", "NewFilesWithAddressInTabAccounts", "NewFilesWithCostCenters",
                "NewFilesWithCurrency2", "MaxUndo", "CreateBackup", "SaveAutomatically", "SaveInterval", "Zoom",
                "LinesInfoWin", "SumSelection", "LimitSmartFill", "AutoCompleteEdit", "PrintAllBW",
                "RecentUsedFileList", "SecureFileExt", "DirAtStart", "CaretAlwaysOn", "SmartListEnabled",
                "LastNotifiedAppVersion", "DateLastChannelsUpdate", "DateLastAdsUpdate", "AdsStatistics",
                "CheckForProgramUpdate", "DownloadNews", "AllowThirdPartiesExternalTools", "DblClickAction", "Help",
                "MainWindow", "Workplace"}));
  EXPECT_EQ(Text(kGeneral, "DblClickAction"), "dword:1012");
  EXPECT_EQ(Text(kGeneral, "NewFilesWithCostCenters"), "dword:0");

  ImpostazioniProgramma loaded(kRoot);
  loaded.Load();
  EXPECT_EQ(loaded.FontName, text);
  EXPECT_EQ(loaded.Help, text);
  EXPECT_EQ(loaded.SecureFileExt.ToStdUtf8(), "pdf");
  EXPECT_EQ(loaded.DecimalAmount, 1001);
  EXPECT_EQ(loaded.DblClickAction, 1012);
  EXPECT_FALSE(loaded.NewFilesWithCostCenters);
  EXPECT_TRUE(loaded.AllowThirdPartiesExternalTools);
  EXPECT_EQ(loaded.DateLastRun, GetTodayText());
}

TEST_F(SettingsTest, EmptyRootNeitherReadsNorWrites) {
  ImpostazioniProgramma settings;
  settings.MaxUndo = 3;
  // Without a root key the save counts as a success although nothing is written, and Load leaves
  // the fields as they are.
  EXPECT_TRUE(settings.Save());
  EXPECT_FALSE(std::filesystem::exists(storePath));
  settings.Load();
  EXPECT_EQ(settings.MaxUndo, 3);
  EXPECT_TRUE(settings.Workplace.IsEmpty());
}

// Names are files: the same name again moves to the front, a name in
// another letter case is another file.
TEST_F(SettingsTest, RecentFilesKeepTenMostRecentFirstWithoutDuplicates) {
  // List 0 holds the files and list 1 the backups, each with positions counted from 1. After
  // eleven additions f1 has dropped out, leaving f11 first and f2 last. Adding f5 again only moves
  // it to the front, so f2 stays last. The upper-case name is a new entry and pushes f2 out, which
  // makes f3 the last.
  ImpostazioniProgramma settings(kRoot);
  for (int i = 1; i <= 11; ++i)
    settings.AddRecentFile(0, CStringW::FromAscii(("/books/f" + std::to_string(i) + ".ac2").c_str()));
  EXPECT_EQ(settings.GetRecentFileCount(0), 10u);
  EXPECT_EQ(settings.GetRecentFile(0, 1).ToStdUtf8(), "/books/f11.ac2");
  EXPECT_EQ(settings.GetRecentFile(0, 10).ToStdUtf8(), "/books/f2.ac2");
  settings.AddRecentFile(0, CStringW(u"/books/f5.ac2"));
  EXPECT_EQ(settings.GetRecentFileCount(0), 10u);
  EXPECT_EQ(settings.GetRecentFile(0, 1).ToStdUtf8(), "/books/f5.ac2");
  EXPECT_EQ(settings.GetRecentFile(0, 10).ToStdUtf8(), "/books/f2.ac2");
  settings.AddRecentFile(0, CStringW(u"/BOOKS/F5.AC2"));
  EXPECT_EQ(settings.GetRecentFileCount(0), 10u);
  EXPECT_EQ(settings.GetRecentFile(0, 1).ToStdUtf8(), "/BOOKS/F5.AC2");
  EXPECT_EQ(settings.GetRecentFile(0, 2).ToStdUtf8(), "/books/f5.ac2");
  EXPECT_EQ(settings.GetRecentFile(0, 10).ToStdUtf8(), "/books/f3.ac2");
  // The letter case counts for removal as well, so this call finds nothing and the count stays at
  // 10.
  settings.RemoveRecentFile(0, CStringW(u"/books/F11.ac2"));
  EXPECT_EQ(settings.GetRecentFileCount(0), 10u);
  settings.RemoveRecentFile(0, CStringW(u"/books/f11.ac2"));
  EXPECT_EQ(settings.GetRecentFileCount(0), 9u);
  // Out-of-range questions give nothing.
  EXPECT_TRUE(settings.GetRecentFile(0, 0).IsEmpty());
  EXPECT_TRUE(settings.GetRecentFile(0, 11).IsEmpty());
  EXPECT_TRUE(settings.GetRecentFile(2, 1).IsEmpty());
  // A list that does not exist and an empty name are both ignored without an error.
  settings.AddRecentFile(5, CStringW(u"/x.ac2"));
  settings.AddRecentFile(1, CStringW(u""));
  EXPECT_EQ(settings.GetRecentFileCount(1), 0u);
  // Relative names are made absolute.
  settings.AddRecentFile(1, CStringW(u"sub/../backup.ac2"));
  // The "sub/.." part is resolved from the text of the path; no folder of that name is made by
  // this test.
  const std::string expected = std::filesystem::current_path().string() + "/backup.ac2";
  EXPECT_EQ(settings.GetRecentFile(1, 1).ToStdUtf8(), expected);
}

TEST_F(SettingsTest, RecentListsRoundTripAndAreNotKeptWhenSwitchedOff) {
  ImpostazioniProgramma settings(kRoot);
  settings.AddRecentFile(0, CStringW(u"/books/old.ac2"));
  settings.AddRecentFile(0, CStringW(u"/books/new.ac2"));
  settings.AddRecentFile(1, CStringW(u"/backup/a.ac2"));
  ASSERT_TRUE(settings.Save());
  // File1 is the most recent entry. Load must keep this order; adding the entries one by one from
  // File1 on would turn the list round.
  EXPECT_EQ(Text(kRecent, "File1"), "/books/new.ac2");
  EXPECT_EQ(Text(kRecent, "File2"), "/books/old.ac2");
  EXPECT_EQ(Text(kBackup, "File1"), "/backup/a.ac2");

  ImpostazioniProgramma loaded(kRoot);
  loaded.Load();
  EXPECT_EQ(loaded.GetRecentFile(0, 1).ToStdUtf8(), "/books/new.ac2");
  EXPECT_EQ(loaded.GetRecentFile(0, 2).ToStdUtf8(), "/books/old.ac2");
  EXPECT_EQ(loaded.GetRecentFile(1, 1).ToStdUtf8(), "/backup/a.ac2");

  // The switch concerns only list 0: its stored entries are removed at the save, while the backups
  // in list 1 are kept and loaded again.
  loaded.RecentUsedFileList = false;
  ASSERT_TRUE(loaded.Save());
  EXPECT_TRUE(Names(kRecent).empty());
  EXPECT_EQ(Text(kBackup, "File1"), "/backup/a.ac2");
  ImpostazioniProgramma next(kRoot);
  next.Load();
  EXPECT_FALSE(next.RecentUsedFileList);
  EXPECT_EQ(next.GetRecentFileCount(0), 0u);
  EXPECT_EQ(next.GetRecentFileCount(1), 1u);
}

TEST_F(SettingsTest, DamagedStoreIsReportedReadAsDefaultsAndKeptAsideAtSave) {
  // The key is valid, but its number cannot be read and the last line is no entry at all.
  WriteFile(storePath, "[HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General]\n"
                       "MaxUndo=dword:banana\n\x01\x02 garbage\n");
  ImpostazioniProgramma settings(kRoot);
  settings.Load();
  EXPECT_EQ(settings.MaxUndo, 20);
  ASSERT_GE(manager.GetCount(), 1u);
  // The item of the newest message names the damaged file, so the user can find it.
  EXPECT_EQ(manager.GetMessage(manager.GetCount() - 1)->GetItem().ToStdUtf8(), storePath);
  // The save must not write over the damaged text: that goes to a file with ".damaged" added to
  // its name, and a fresh store takes its place, readable by the next Load.
  settings.MaxUndo = 7;
  ASSERT_TRUE(settings.Save());
  EXPECT_TRUE(std::filesystem::exists(storePath + ".damaged"));
  ImpostazioniProgramma loaded(kRoot);
  loaded.Load();
  EXPECT_EQ(loaded.MaxUndo, 7);
}

// Regression: a link planted at the settings' scratch name
// ("settings.ini.saving") or at the name a damaged store is kept under
// ("settings.ini.damaged"), pointing to a closed book, had the book replaced
// by settings text at the next save of the settings. Those names are the
// program's own: a link there is replaced as a link, never followed; the
// book keeps its bytes and the settings are saved.
TEST_F(SettingsTest, ALinkAtANameTheSettingsChooseLeavesTheFileItNames) {
  struct Case {
    const char* suffix;
    bool damaged;
  };
  const Case cases[] = {{".saving", false}, {".damaged", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    const std::string book = temp / (std::string("book") + c.suffix + ".ac2");
    WriteFile(book, "the user's book\n");
    // The folder has to exist before the link is made, as no save has run yet in the first round.
    std::filesystem::create_directories(temp / "config");
    // Only a damaged store makes the save use the ".damaged" name, so that case needs one; the
    // ".saving" name is used by an ordinary save.
    if (c.damaged) WriteFile(storePath, "[HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General]\n"
                                        "MaxUndo=dword:banana\n\x01\x02 garbage\n");
    ASSERT_EQ(::symlink(book.c_str(), (storePath + c.suffix).c_str()), 0);
    ImpostazioniProgramma settings(kRoot);
    settings.Load();
    settings.MaxUndo = 7;
    EXPECT_TRUE(settings.Save());
    std::ifstream in(book, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "the user's book\n");
    // Holds both when the name is gone and when an ordinary file has taken the place of the link.
    EXPECT_FALSE(std::filesystem::is_symlink(storePath + c.suffix));
    ImpostazioniProgramma loaded(kRoot);
    loaded.Load();
    EXPECT_EQ(loaded.MaxUndo, 7);
    // Both rounds share one folder, so the next one must start without these files. Removing a
    // name that does not exist is no error for std::filesystem::remove.
    std::filesystem::remove(storePath + c.suffix);
    std::filesystem::remove(storePath);
  }
}

// The boxes the manager would show.
class RecordingBox : public IMsgDialog {
 public:
  // Records the text and leaves the bool parameter as it was given.
  int ShowMessage(const TipoMessaggio&, const CStringW& fullText, bool&) override {
    shown.push_back(fullText.ToStdUtf8());
    return 1;
  }
  std::vector<std::string> shown;
};

// Settings that cannot be written are said once in the messages window, with
// the file and the system's reason, never in a box (the program saves them
// on its own initiative, at moments the user did not choose); said again
// only after a save succeeded in between.
TEST_F(SettingsTest, FailedWriteIsSaidOnceWithTheFileAndItsCauseWithoutABox) {
  RecordingBox box;
  // A dialog is connected and boxes are switched on, so an empty record at the end means that the
  // failure itself asked for no box, not that none could appear. The beeper is replaced by one
  // that does nothing.
  manager.SetDialog(&box);
  manager.showDialog = true;
  manager.SetBeeper([] {});
  ImpostazioniProgramma settings(kRoot);
  ASSERT_TRUE(settings.Save());
  // An ordinary file stands where the path needs a folder, so the write fails with "Not a
  // directory" whatever the rights of the user running the test.
  WriteFile(temp / "file", "x");
  const std::string unwritable = temp / "file/settings.ini";  // a folder that cannot exist
  sys::SetUserSettingsFileOverride(unwritable);
  settings.MaxUndo = 9;
  EXPECT_FALSE(settings.Save());
  // The second failure in a row still returns false but adds no message, hence the count of 1.
  EXPECT_FALSE(settings.Save());
  ASSERT_EQ(manager.GetCount(), 1u);
  EXPECT_EQ(manager.GetMessage(0)->GetItem().ToStdUtf8(), unwritable);
  EXPECT_EQ(manager.GetMessage(0)->GetText().ToStdUtf8(),
            "The settings could not be saved in this file (Not a directory); settings changed now last only until "
            "the program ends");
  EXPECT_TRUE(box.shown.empty());
  EXPECT_FALSE(std::filesystem::exists(unwritable));

  // One successful save makes the failure worth telling again: the next one adds the second
  // message.
  sys::SetUserSettingsFileOverride(storePath);
  EXPECT_TRUE(settings.Save());
  sys::SetUserSettingsFileOverride(unwritable);
  EXPECT_FALSE(settings.Save());
  EXPECT_EQ(manager.GetCount(), 2u);
  EXPECT_TRUE(box.shown.empty());
  // The box is a local object and goes before the manager, which belongs to the fixture, so the
  // manager must let go of it here.
  manager.SetDialog(nullptr);
}

// Parse accepts more than Format produces: a missing, empty or unreadable field reads as zero or
// false, and a written "0" is understood, though Format leaves such a field empty.
TEST(MainWindowPlacement, TextFormIgnoresMissingFieldsAndWritesZeroAsNothing) {
  struct Case {
    const char16_t* text;
    MainWindowPlacement expected;
  } cases[] = {
      {u"1,10,20", {true, 10, 20, 0, 0}},
      {u",,,800,600", {false, 0, 0, 800, 600}},
      {u"0,-5,3,100,200", {false, -5, 3, 100, 200}},
      {u"", {}},
      {u"x,,,,", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.text).ToStdUtf8());
    EXPECT_EQ(MainWindowPlacement::Parse(CStringW(c.text)), c.expected);
  }
  EXPECT_EQ((MainWindowPlacement{false, 0, 0, 800, 600}).Format().ToStdUtf8(), ",,,800,600");
  EXPECT_EQ((MainWindowPlacement{true, -1, 2, 3, 4}).Format().ToStdUtf8(), "1,-1,2,3,4");
}

TEST(ImpostazioniProgramma, SecureExtensionsAndTheirFilter) {
  ImpostazioniProgramma settings;
  // Leading dots and the letter case are ignored.
  for (const char16_t* yes : {u"pdf", u".PDF", u"..Txt", u"html"}) {
    SCOPED_TRACE(CStringW(yes).ToStdUtf8());
    EXPECT_TRUE(settings.IsSecureExtension(CStringW(yes)));
  }
  // The whole extension must match: "pd" is only the start of an entry, and a trailing blank is
  // not trimmed away. An empty text or a lone dot matches nothing.
  for (const char16_t* no : {u"pd", u"exe", u"", u".", u"pdf "}) {
    SCOPED_TRACE(CStringW(no).ToStdUtf8());
    EXPECT_FALSE(settings.IsSecureExtension(CStringW(no)));
  }
  // The filter is a row of description and pattern pairs, each part closed by "|", including the
  // last.
  EXPECT_EQ(settings.GetSecureFileFilter().ToStdUtf8(),
            "Files with secure extension (*.bmp;*.gif;*.html;*.jpg;*.pdf;*.txt)|"
            "*.bmp;*.gif;*.html;*.jpg;*.pdf;*.txt|All files (*.*)|*.*|");
  // Blanks before, between and after the entries must not produce empty patterns such as "*.".
  settings.SecureFileExt = CStringW(u"  png   csv ");
  EXPECT_EQ(settings.GetSecureFileFilter().ToStdUtf8(),
            "Files with secure extension (*.png;*.csv)|*.png;*.csv|All files (*.*)|*.*|");
  EXPECT_TRUE(settings.IsSecureExtension(CStringW(u"CSV")));
  EXPECT_FALSE(settings.IsSecureExtension(CStringW(u"pdf")));
}

TEST(ImpostazioniProgramma, KeyPathsAndAssign) {
  ImpostazioniProgramma settings(kRoot);
  // Number 0 is the root itself, 1 to 3 are the keys below it, and any larger number tried here
  // gives an empty path. With true as the second argument the root is left out.
  EXPECT_EQ(settings.GetKeyPath(0).ToStdUtf8(), "Software\\Quillosoft\\Quillo\\6.0\\");
  EXPECT_EQ(settings.GetKeyPath(1).ToStdUtf8(), "Software\\Quillosoft\\Quillo\\6.0\\General");
  EXPECT_EQ(settings.GetKeyPath(2, true).ToStdUtf8(), "Autobackup");
  EXPECT_EQ(settings.GetKeyPath(3).ToStdUtf8(), "Software\\Quillosoft\\Quillo\\6.0\\RecentFileList");
  EXPECT_TRUE(settings.GetKeyPath(4).IsEmpty());
  settings.AddRecentFile(1, CStringW(u"/b.ac2"));
  settings.Zoom = 150;
  ImpostazioniProgramma copy;
  // Takes over the root key and the recent lists along with the plain values.
  copy.Assign(settings);
  EXPECT_EQ(copy.GetRootKey().ToStdUtf8(), settings.GetRootKey().ToStdUtf8());
  EXPECT_EQ(copy.Zoom, 150);
  EXPECT_EQ(copy.GetRecentFile(1, 1).ToStdUtf8(), "/b.ac2");
}

TEST(ImpostazioniProgramma, GlobalSettingsAreReplacedByACopy) {
  ImpostazioniProgramma mine;
  ScopedInstall<ImpostazioniProgramma> installed(&mine);
  ImpostazioniProgramma edited;
  edited.MaxUndo = 77;
  // The values are copied into the installed object, which itself stays in place. A pointer
  // obtained earlier from GetProgramSettings therefore remains valid and sees the new values,
  // while later changes to the edited object have no effect.
  SetProgramSettings(edited);
  EXPECT_EQ(GetProgramSettings(), &mine);
  EXPECT_EQ(mine.MaxUndo, 77);
  edited.MaxUndo = 1;
  EXPECT_EQ(mine.MaxUndo, 77);
}

namespace {

bool HasFont(const CStringW& face) { return !sys::ListFontFamilies(face.ToStdUtf8()).empty(); }

// A desktop whose GUI font is the given one, installed while it lives.
class ScopedDesktopFont : public IDesktopServices {
 public:
  ScopedDesktopFont(const std::string& face, int height) : m_face(face), m_height(height) {}
  // Reports success even when the height is 0, so the settings must cope with a desktop that names
  // a font without a size.
  bool GetGuiFont(CStringW& face, int& height) override {
    face = CStringW::FromStdUtf8(m_face);
    height = m_height;
    return true;
  }

 private:
  std::string m_face;
  int m_height;
  // Kept as the last member: it is installed once the face and the height are set, and taken out
  // before they are destroyed.
  ScopedInstall<IDesktopServices> m_swap{this};
};

}  // namespace

// Regression: the dialog font kept the template's face name, which no Linux
// desktop has, and the grid font fell back to it where Arial and Tahoma are
// missing. Both are now fonts the machine has.
TEST(ImpostazioniProgramma, GuiAndGridFontsAreInstalledFonts) {
  const std::string fallback = sys::DefaultFontFamily();
  if (fallback.empty()) GTEST_SKIP() << "no fonts installed";
  {
    // The font is asked for when the settings are constructed, so in the blocks below the desktop
    // has to be declared first, and each block ends its desktop before the next begins.
    ImpostazioniProgramma settings;  // no desktop: fontconfig's sans-serif family
    EXPECT_EQ(settings.GuiFontFace.ToStdUtf8(), fallback);
    EXPECT_EQ(settings.GuiFontHeight, 9);
    EXPECT_TRUE(HasFont(settings.FontName)) << settings.FontName.ToStdUtf8();
    // Only where both Arial and Tahoma are missing must the grid font be the fallback; otherwise
    // it is enough that the chosen font is installed.
    if (!HasFont(CStringW(u"Arial")) && !HasFont(CStringW(u"Tahoma"))) {
      EXPECT_EQ(settings.FontName.ToStdUtf8(), fallback);
    }
  }
  // The desktop's font, when the machine has it, with its height.
  std::string other;
  // An empty name lists the installed families. The last one that differs from the fallback is
  // used, since the fallback itself could not show that the desktop's choice was followed. With a
  // single family installed this part is left out.
  for (const std::string& family : sys::ListFontFamilies(std::string())) {
    if (family != fallback) other = family;
  }
  if (!other.empty()) {
    ScopedDesktopFont desktop(other, 11);
    ImpostazioniProgramma settings;
    EXPECT_EQ(settings.GuiFontFace.ToStdUtf8(), other);
    EXPECT_EQ(settings.GuiFontHeight, 11);
  }
  // A desktop face the machine lacks: the fallback face at the desktop's
  // size (a 14 pt desktop got 9 pt).
  {
    ScopedDesktopFont desktop("No Such Face On This Machine", 14);
    ImpostazioniProgramma settings;
    EXPECT_EQ(settings.GuiFontFace.ToStdUtf8(), fallback);
    EXPECT_EQ(settings.GuiFontHeight, 14);
  }
  {
    // A height of 0 counts as not given and leaves the default of 9.
    ScopedDesktopFont desktop("No Such Face On This Machine", 0);  // no size given
    ImpostazioniProgramma settings;
    EXPECT_EQ(settings.GuiFontFace.ToStdUtf8(), fallback);
    EXPECT_EQ(settings.GuiFontHeight, 9);
  }
}

// The 8 bytes of the time and two zero bytes make 80 bits, that is 16 characters of 5 bits, taken
// from the lowest bit up. 31 fills the first five bits and gives "7", the last letter of the
// alphabet A-Z, 2-7; 32 sets the sixth bit, so the second character becomes "B".
TEST(MakeWorkplaceId, FileTimeBytesLowestBitsFirstInBase32) {
  EXPECT_EQ(MakeWorkplaceIdFromFileTime(0).ToStdUtf8(), "AAAAAAAAAAAAAAAA");
  EXPECT_EQ(MakeWorkplaceIdFromFileTime(1).ToStdUtf8(), "BAAAAAAAAAAAAAAA");
  EXPECT_EQ(MakeWorkplaceIdFromFileTime(31).ToStdUtf8(), "7AAAAAAAAAAAAAAA");
  EXPECT_EQ(MakeWorkplaceIdFromFileTime(32).ToStdUtf8(), "ABAAAAAAAAAAAAAA");
  const std::string now = MakeWorkplaceId().ToStdUtf8();
  ASSERT_EQ(now.size(), 16u);
  for (char c : now) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7')) << now;
  // The two zero bytes at the end leave the last characters "A".
  EXPECT_EQ(now.substr(13), "AAA");
}

}  // namespace
