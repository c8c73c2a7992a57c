/*
 * Checks how the application's global objects are created, looked up and destroyed. Makers that
 * log each call together with the state of the settings and the message manager stand in for the
 * real ones, so a test can compare the exact order of events as strings. The fixture installs
 * these makers, remembers the default objects and points the settings store at a temporary file. A
 * test then sets the application object, calls CreateAppGlobals and looks at the log and the
 * accessors. The remaining tests cover the last search, the copy zone and the printer description.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../common/ScopedTempHome.h"
#include "shell/AppGlobals.h"
#include "shell/StackNotifyChange.h"
#include "platform/sys/SettingsStore.h"
#include "shell/AppCaret.h"
#include "shell/DatiRicerca.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/StatusProgress.h"

namespace {

// Objects of later layers are stood in for by addresses: the globals never
// look inside them.
int g_uiResources = 0;
int g_styleFonts = 0;
int g_documents = 0;
int g_openViews = 0;
int g_winMgr = 0;
int g_printer = 0;
int g_copyZone = 0;

// What the makers saw, in the order they ran.
std::vector<std::string> g_log;
// The process-wide objects before the test (what the accessors fall back to).
MsgMgr* g_defaultMsgMgr = nullptr;
// SetUp fills this and the message manager pointer again for each test, and State compares the
// accessors' results with them.
ImpostazioniProgramma* g_defaultSettings = nullptr;

// An accessor that still returns the remembered default counts as "none", a different object as
// "made". Before creation with default settings the result is " settings:none MaxUndo:20
// msg:none".
std::string State() {
  std::string state;
  state += GetProgramSettings() == g_defaultSettings ? " settings:none" : " settings:made";
  state += " MaxUndo:" + std::to_string(GetProgramSettings()->MaxUndo);
  state += GetMsgMgr() == g_defaultMsgMgr ? " msg:none" : " msg:made";
  return state;
}

template <class T>
T* Make(int& storage, const char* name) {
  // The entry is logged before the pointer is returned, so it shows the globals as they are while
  // this object is still being made.
  g_log.push_back(std::string("make ") + name + State());
  return reinterpret_cast<T*>(&storage);
}
void Drop(const char* name) { g_log.push_back(std::string("drop ") + name + State()); }

// Each maker pairs a create function with a destroy function. The destroy functions only log,
// because the pointers are addresses of static ints and must not be deleted.
AppGlobalMaker<UiResources> g_uiResourcesMaker{
    [] { return Make<UiResources>(g_uiResources, "UiResources"); }, [](UiResources*) { Drop("UiResources"); }};
AppGlobalMaker<StyleFontCache> g_styleFontCacheMaker{
    [] { return Make<StyleFontCache>(g_styleFonts, "StyleFontCache"); },
    [](StyleFontCache*) { Drop("StyleFontCache"); }};
AppGlobalMaker<ListaCartelle> g_listaCartelleMaker{
    [] { return Make<ListaCartelle>(g_documents, "ListaCartelle"); }, [](ListaCartelle*) { Drop("ListaCartelle"); }};
AppGlobalMaker<OpenViewList> g_openViewListMaker{
    [] { return Make<OpenViewList>(g_openViews, "OpenViewList"); }, [](OpenViewList*) { Drop("OpenViewList"); }};
AppGlobalMaker<QulWinMgr> g_qulWinMgrMaker{[] { return Make<QulWinMgr>(g_winMgr, "QulWinMgr"); },
                                                 [](QulWinMgr*) { Drop("QulWinMgr"); }};

// An application object whose printer can be switched off through hasPrinter. It records the
// recreate flag it is passed, and lastRecreate starts as true so that a later false proves that a
// call passed false.
class FakeApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool recreate) override {
    ++printerRequests;
    lastRecreate = recreate;
    return hasPrinter ? reinterpret_cast<PrinterN*>(&g_printer) : nullptr;
  }
  bool GetPrinterNames(CStringW& deviceName, CStringW& portName) override {
    // Without a printer both output strings are left untouched and only the return value tells the
    // caller.
    if (!hasPrinter) return false;
    deviceName = device;
    portName = port;
    return true;
  }
  bool hasPrinter = true;
  CStringW device = CStringW(u"HP LaserJet 4");
  CStringW port = CStringW(u"LPT1:");
  int printerRequests = 0;
  bool lastRecreate = true;
};

class AppGlobalsTest : public ::testing::Test {
 protected:
  // These are fixture members, so they outlive TearDown and the makers are still installed when it
  // calls DestroyAppGlobals.
  ScopedInstall<AppGlobalMaker<UiResources>> m_uiResources{&g_uiResourcesMaker};
  ScopedInstall<AppGlobalMaker<StyleFontCache>> m_styleFontCache{&g_styleFontCacheMaker};
  ScopedInstall<AppGlobalMaker<ListaCartelle>> m_listaCartelle{&g_listaCartelleMaker};
  ScopedInstall<AppGlobalMaker<OpenViewList>> m_openViewList{&g_openViewListMaker};
  ScopedInstall<AppGlobalMaker<QulWinMgr>> m_winMgr{&g_qulWinMgrMaker};

  void SetUp() override {
    // The log is a global and would otherwise carry entries over from the previous test.
    g_log.clear();
    g_defaultMsgMgr = GetMsgMgr();
    g_defaultSettings = GetProgramSettings();
    // The file does not exist until StoreMaxUndo7 writes it, so tests that skip that step see the
    // default MaxUndo of 20.
    sys::SetUserSettingsFileOverride(temp.Root() + "/settings.ini");
  }
  void TearDown() override {
    // The globals go first, while the application object is still set. Its pointer is then cleared
    // because app is a member and dies with the fixture.
    DestroyAppGlobals();
    SetAppObject(nullptr);
    sys::SetUserSettingsFileOverride("");
  }
  // A settings store whose MaxUndo is 7 (the default is 20).
  void StoreMaxUndo7() {
    ScopedTempHome::WriteFile(temp.Root() + "/settings.ini",
                              "[HKEY_CURRENT_USER\\Software\\Quillosoft\\Quillo\\6.0\\General]\n"
                              "MaxUndo=dword:7\n");
  }

  ScopedTempHome temp;
  FakeApp app;
};

TEST_F(AppGlobalsTest, NothingIsCreatedBeforeTheApplicationObjectExists) {
  // SetUp sets no application object, so creation returns false before a maker runs.
  EXPECT_FALSE(CreateAppGlobals());
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(GetMsgMgr(), g_defaultMsgMgr);
  EXPECT_EQ(GetProgramSettings(), g_defaultSettings);
  EXPECT_EQ(GetUiResources(), nullptr);
}

TEST_F(AppGlobalsTest, CreatesInOrderAndReadsTheSettingsLast) {
  // The value 7 is in the store before creation starts, yet the makers below log 20. That
  // difference shows the settings are loaded only after the makers have run.
  StoreMaxUndo7();
  // These are fetched before creation so that the checks below can tell the new objects from the
  // process defaults.
  StackNotifyChange* defaultGuard = GetStackNotifyChange();
  StatusProgress* defaultProgress = GetStatusProgress();
  AppCaret* defaultCaret = GetAppCaret();
  SetAppObject(&app);

  ASSERT_TRUE(CreateAppGlobals());
  // The settings exist (with defaults) before the other objects; the message
  // manager comes after the window manager; the registry is read at the end.
  const std::vector<std::string> expected = {
      "make UiResources settings:made MaxUndo:20 msg:none",
      "make StyleFontCache settings:made MaxUndo:20 msg:none",
      "make ListaCartelle settings:made MaxUndo:20 msg:none",
      "make OpenViewList settings:made MaxUndo:20 msg:none",
      "make QulWinMgr settings:made MaxUndo:20 msg:none",
  };
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(GetProgramSettings()->MaxUndo, 7);
  EXPECT_EQ(GetProgramSettings()->GetRootKey(), u"Software\\Quillosoft\\Quillo\\6.0\\");
  EXPECT_NE(GetMsgMgr(), g_defaultMsgMgr);
  EXPECT_NE(GetStackNotifyChange(), defaultGuard);
  EXPECT_NE(GetStatusProgress(), defaultProgress);
  EXPECT_NE(GetAppCaret(), defaultCaret);
  EXPECT_EQ(GetUiResources(), reinterpret_cast<UiResources*>(&g_uiResources));
  EXPECT_EQ(GetStyleFontCache(), reinterpret_cast<StyleFontCache*>(&g_styleFonts));
  EXPECT_EQ(GetListaCartelle(), reinterpret_cast<ListaCartelle*>(&g_documents));
  EXPECT_EQ(GetOpenViewList(), reinterpret_cast<OpenViewList*>(&g_openViews));
  EXPECT_EQ(GetQulWinMgr(), reinterpret_cast<QulWinMgr*>(&g_winMgr));
}

TEST_F(AppGlobalsTest, SecondCreateKeepsTheObjectsAndReadsTheSettingsAgain) {
  SetAppObject(&app);
  ASSERT_TRUE(CreateAppGlobals());
  MsgMgr* manager = GetMsgMgr();
  ImpostazioniProgramma* settings = GetProgramSettings();
  // Written only after the first creation, which therefore kept 20. The second call has to load
  // again for the same settings object to show 7.
  StoreMaxUndo7();
  g_log.clear();

  ASSERT_TRUE(CreateAppGlobals());
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(GetMsgMgr(), manager);
  EXPECT_EQ(GetProgramSettings(), settings);
  EXPECT_EQ(settings->MaxUndo, 7);
}

TEST_F(AppGlobalsTest, DestroysInCreationOrderAndFallsBackToTheDefaults) {
  SetAppObject(&app);
  ASSERT_TRUE(CreateAppGlobals());
  SetCopyZone(reinterpret_cast<ZonaCopia*>(&g_copyZone));
  g_log.clear();

  // The expected entries all say "made" for settings and messages, so both must outlive the five
  // objects dropped here.
  DestroyAppGlobals();
  // The document manager still has the message manager (and the settings)
  // while it closes the remaining documents.
  const std::vector<std::string> expected = {
      "drop UiResources settings:made MaxUndo:20 msg:made",
      "drop StyleFontCache settings:made MaxUndo:20 msg:made",
      "drop ListaCartelle settings:made MaxUndo:20 msg:made",
      "drop OpenViewList settings:made MaxUndo:20 msg:made",
      "drop QulWinMgr settings:made MaxUndo:20 msg:made",
  };
  EXPECT_EQ(g_log, expected);
  EXPECT_EQ(GetMsgMgr(), g_defaultMsgMgr);
  EXPECT_EQ(GetProgramSettings(), g_defaultSettings);
  EXPECT_EQ(GetUiResources(), nullptr);
  EXPECT_EQ(GetQulWinMgr(), nullptr);
  EXPECT_EQ(GetCopyZone(), nullptr);
  EXPECT_EQ(GetAppObject(), &app);  // held, not owned

  g_log.clear();
  // A second call finds nothing left to destroy, so no destroy function runs.
  DestroyAppGlobals();
  EXPECT_TRUE(g_log.empty());
}

TEST_F(AppGlobalsTest, SlotsWithoutMakerStayEmpty) {
  // A null maker replaces the fixture's own until the end of this test. CreateAppGlobals still
  // succeeds and the slots with makers are filled as usual.
  ScopedInstall<AppGlobalMaker<UiResources>> noResources(nullptr);
  ScopedInstall<AppGlobalMaker<QulWinMgr>> noWindows(nullptr);
  SetAppObject(&app);
  ASSERT_TRUE(CreateAppGlobals());
  EXPECT_EQ(GetUiResources(), nullptr);
  EXPECT_EQ(GetQulWinMgr(), nullptr);
  EXPECT_NE(GetListaCartelle(), nullptr);
}

TEST_F(AppGlobalsTest, LastSearchIsACopyOrDefaults) {
  EXPECT_TRUE(GetLastSearch().searchText.IsEmpty());  // before any search

  DatiRicerca search(103, true);
  search.searchText = CStringW(u"Rent");
  SetLastSearch(search);
  // Altering the original after SetLastSearch shows that the stored search is a separate copy:
  // "Rent" is still read back.
  search.searchText = CStringW(u"changed afterwards");

  DatiRicerca stored;
  GetLastSearch(stored);
  EXPECT_EQ(stored.searchText, u"Rent");
  EXPECT_EQ(stored.tableId, 103);
  EXPECT_TRUE(stored.replaceMode);

  // CreateAppGlobals was not called in this test, yet the destroy call still resets the last
  // search to an empty text and table 0.
  DestroyAppGlobals();
  EXPECT_TRUE(GetLastSearch().searchText.IsEmpty());
  EXPECT_EQ(GetLastSearch().tableId, 0);
}

TEST_F(AppGlobalsTest, ClearCopyZoneEndsTheZoneOnce) {
  // Static, so that the lambda below can write to it without a capture. The separate assignment
  // resets it if the test is run again in the same process.
  static ZonaCopia* s_cleared = nullptr;
  s_cleared = nullptr;
  ScopedInstall<CopyZoneClearFunction> clear([](ZonaCopia* zone) { s_cleared = zone; });
  // With no zone set the result is false and the installed function is not called.
  EXPECT_FALSE(ClearCopyZone());
  EXPECT_EQ(s_cleared, nullptr);

  ZonaCopia* zone = reinterpret_cast<ZonaCopia*>(&g_copyZone);
  SetCopyZone(zone);
  EXPECT_TRUE(ClearCopyZone());
  EXPECT_EQ(s_cleared, zone);
  EXPECT_EQ(GetCopyZone(), nullptr);
  // The first successful call emptied the slot, so there is nothing left to clear.
  EXPECT_FALSE(ClearCopyZone());
}

TEST_F(AppGlobalsTest, PrinterComesFromTheApplicationObject) {
  // With no application object the printer is null and the description is empty.
  EXPECT_EQ(GetAppPrinter(), nullptr);
  EXPECT_EQ(GetPrinterDescription(), u"");

  SetAppObject(&app);
  EXPECT_EQ(GetAppPrinter(), reinterpret_cast<PrinterN*>(&g_printer));
  EXPECT_FALSE(app.lastRecreate);
  EXPECT_EQ(GetPrinterDescription(), u"HP LaserJet 4, LPT1:");
  // The device and port members keep their texts. The description becomes empty because
  // GetPrinterNames now returns false.
  app.hasPrinter = false;
  EXPECT_EQ(GetAppPrinter(), nullptr);
  EXPECT_EQ(GetPrinterDescription(), u"");
}

// The comma is written only between two non-empty parts: a port alone gives "LPT1:", and two empty
// parts give an empty text.
TEST_F(AppGlobalsTest, PrinterDescriptionForms) {
  struct Case {
    const char16_t* device;
    const char16_t* port;
    const char16_t* expected;
  } cases[] = {
      {u"HP LaserJet 4", u"LPT1:", u"HP LaserJet 4, LPT1:"},
      {u"", u"LPT1:", u"LPT1:"},
      {u"PDF printer", u"", u"PDF printer"},  // no port: no dangling comma
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringW(c.expected).ToStdUtf8());
    EXPECT_EQ(FormatPrinterDescription(CStringW(c.device), CStringW(c.port)), c.expected);
  }
}

}  // namespace
