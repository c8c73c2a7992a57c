// The start page: news and highlights from the portal's cache, a local feed
// file or the "More ..." row; links opened only through the portal; the
// minimum size and scrolling; feeds asked for at most once a day; and in
// the running program: the page at start with the recent files, the links
// that open, create and choose files, the status-bar hints and the Tab walk.
#include <QApplication>
#include <QListWidget>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "../document/test_save_support.h"
#include "../shell/test_portal_support.h"
#include "test_main_window_support.h"
#include "test_start_page_support.h"
#include "document/ListaCartelle.h"
#include "platform/owl/TGadgets.h"
#include "platform/owl/TScroller.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/QuilloPortal.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/StartPageWin.h"
#include "shell/ui/pr2MDIChild.h"
#include "../common/TestText.h"

using namespace startpage;

namespace {

using testtext::Text;

// Rows of a list as "title|description|link".
std::vector<std::string> Rows(const InfoBox* box) {
  // The bars are not escaped and an absent field keeps its place, so a title with a link but no
  // description reads as title, two bars, link.
  std::vector<std::string> rows;
  const ItemListBox* list = box->GetList();
  for (int row = 0; row < list->GetCount(); ++row) {
    const ListBoxItem* item = list->GetItem(row);
    rows.push_back(Text(item->GetTitle()) + "|" + Text(item->GetDescription()) + "|" + Text(item->GetLink()));
  }
  return rows;
}

// Takes the date as eight digits and formats it for the locale the test runs in, so no expectation
// is tied to one country's format.
std::string LocaleDate(const char16_t* date) {
  CStringW text(date);
  text.FormatDateLocale();
  return Text(text);
}

// A page of its own in a parent window of the given size, with settings
// that ask the portal for nothing unless the test says so.
struct PageFixture {
  // With create set to false the windows are not built yet, so a test can still change the
  // settings and the page's source of today's date before it calls Create().
  explicit PageFixture(QuilloPortal* portal, int width = 1000, int height = 600, bool create = true)
      : settingsScope(&settings), parent(nullptr) {
    settings.DownloadNews = false;
    parent.Attr.W = width;
    parent.Attr.H = height;
    page = new StartPageWin(&parent, portal);
    page->Attr.W = width;
    page->Attr.H = height;
    if (create) Create();
  }
  // ASSERT_TRUE needs a function that returns void, so it could not stand in the constructor. A
  // failure leaves only this function; the test body still goes on.
  void Create() {
    ASSERT_TRUE(parent.Create());
    WidgetOf(&parent)->show();
    PumpFor(20);
  }
  ~PageFixture() { parent.Destroy(); }

  // Declared above settingsScope, which is given its address, so the settings exist before they
  // are installed and outlive the installation.
  ImpostazioniProgramma settings;
  ScopedInstall<ImpostazioniProgramma> settingsScope;
  OWL::TWindow parent;
  StartPageWin* page = nullptr;
};

// Feed() puts these items ahead of the numbered ones, so they take rows 0 and 1 and Item n lands
// in row n + 1.
const char* const kExtraNews =
    "<item><title>&lt;b&gt;Big&lt;/b&gt; news</title><link>https://www.quillosoft.example/portal/news/big</link>"
    "<description>Body</description><pubDate>Sun, 08 Sep 2002 00:00:01 GMT</pubDate></item>"
    "<item><title>Undated</title><link>https://evil.example/steal</link><description>No date</description></item>";

// A title reacts from two pixels below the top of its row, so a point three pixels down hits it,
// while one on the row's top line would miss.
OWL::TPoint OnTitle(const ItemListBox* list, int row) {
  const OWL::TRect rect = list->GetRowRect(row);
  return OWL::TPoint(rect.left + 2, rect.top + 3);
}

}  // namespace

TEST(StartPage, NewsAndHighlightsComeFromThePortalsCache) {
  TempFolder cache;
  // The cache file is named after the channel, without an extension. It must be written before the
  // fixture builds the page, because the rows are read below with no refresh in between.
  WriteFile(cache.File("news"), Feed(30, kExtraNews));
  WriteFile(cache.File("highlights"),
            "<rss version=\"2.0\"><channel><title>H</title>"
            "<item><title>&lt;i&gt;Tips &amp;amp; tricks&lt;/i&gt;</title>"
            "<link>https://www.quillosoft.example/portal/tips</link></item></channel></rss>");
  QuilloPortal portal(cache.WFile(""));
  PageFixture f(&portal);
  const std::vector<std::string> news = Rows(f.page->GetNewsBox());
  ASSERT_EQ(news.size(), 17u);  // 32 items, 17 rows
  // A title holding markup shows it as text; the item of 00:00:01 has no date, nor has the undated one.
  EXPECT_EQ(news[0], "<b>Big</b> news|Body|https://www.quillosoft.example/portal/news/big");
  EXPECT_EQ(news[1], "Undated|No date|https://evil.example/steal");
  EXPECT_EQ(news[2], "Item 1|" + LocaleDate(u"20020907") + " - Text 1|https://www.quillosoft.example/portal/news/1");
  // Of the 17 rows two go to the extra items, which leaves 15 for the numbered ones: Item 15 is
  // the last shown and Items 16 to 30 are dropped.
  EXPECT_EQ(news[16], "Item 15|" + LocaleDate(u"20020907") + " - Text 15|https://www.quillosoft.example/portal/news/15");
  // Highlights: the title as plain text, also as the tooltip.
  const ItemListBox* highlights = f.page->GetHighlightBox()->GetList();
  ASSERT_EQ(highlights->GetCount(), 1);
  // The ampersand is escaped twice in the file. Parsing the XML undoes one level and leaves a
  // title with italic tags and an ampersand entity; reading that as markup drops the tags and
  // undoes the other level. News titles keep their tags instead.
  EXPECT_EQ(Text(highlights->GetItem(0)->GetTitle()), "Tips & tricks");
  EXPECT_EQ(Text(highlights->GetItem(0)->GetTooltip()), "Tips & tricks");
  EXPECT_FALSE(highlights->GetItem(0)->HasDescription());
  EXPECT_TRUE(f.page->RefreshNews());
  EXPECT_TRUE(f.page->RefreshHighlights());
  EXPECT_EQ(Text(f.page->GetNewsBox()->GetTitle()), "News");
  EXPECT_EQ(Text(f.page->GetHighlightBox()->GetTitle()), "Highlights");
  EXPECT_EQ(Text(f.page->GetFilesBox()->GetTitle()), "Recent files");
}

TEST(StartPage, WithoutCacheOrLocalFileOneMoreRowLinksToTheChannel) {
  TempFolder cache;
  // The news file is absent and this one breaks off inside a title, so two ways of having no
  // usable cache are covered, and both end in the same single row.
  WriteFile(cache.File("highlights"), "<rss version=\"2.0\"><channel><item><title>cut off");  // does not parse
  QuilloPortal portal(cache.WFile(""));
  PageFixture f(&portal);
  EXPECT_EQ(Rows(f.page->GetNewsBox()),
            (std::vector<std::string>{"More ...||https://www.quillosoft.example/portal/channel/news"}));
  EXPECT_EQ(Rows(f.page->GetHighlightBox()),
            (std::vector<std::string>{"More ...||https://www.quillosoft.example/portal/channel/highlights"}));
  // The result tells a feed that was read (true in the test above) from the fallback row (false
  // here), although the list has a row either way.
  EXPECT_FALSE(f.page->RefreshNews());
  EXPECT_FALSE(f.page->RefreshHighlights());
}

TEST(StartPage, WithoutPortalTheFeedListsStayEmpty) {
  PageFixture f(nullptr);
  // Without a portal not even the "More ..." row appears, unlike with a portal whose cache is
  // empty.
  EXPECT_TRUE(Rows(f.page->GetNewsBox()).empty());
  EXPECT_TRUE(Rows(f.page->GetHighlightBox()).empty());
}

TEST(StartPage, TheLocalFeedFileStandsInForAMissingCache) {
  TempFolder resources;
  std::filesystem::create_directories(resources.File("doc/enu"));
  WriteFile(resources.File("doc/enu/rsstops.xml"), Feed(2));
  // The variable has to be set before the fixture builds the page, which is when the local file is
  // looked for. The cache folder stays empty so that this fallback is reached.
  const ScopedEnv folder("QUILLO_RESOURCE_DIR", resources.Path());
  TempFolder cache;
  QuilloPortal portal(cache.WFile(""));
  PageFixture f(&portal);
  const std::vector<std::string> highlights = Rows(f.page->GetHighlightBox());
  ASSERT_EQ(highlights.size(), 2u);
  // Feed() gives each item a text and a date, but the highlight row takes over neither, so nothing
  // stands between the bars.
  EXPECT_EQ(highlights[1], "Item 2||https://www.quillosoft.example/portal/news/2");
  EXPECT_EQ(Rows(f.page->GetNewsBox()).size(), 1u);  // no rssmews.xml: "More ..."
}

TEST(StartPage, FeedLinksOpenOnlyThroughThePortal) {
  TempFolder cache;
  WriteFile(cache.File("news"), Feed(1, kExtraNews));
  QuilloPortal portal(cache.WFile(""));
  std::vector<std::string> opened;
  portal.SetLinkOpener([&opened](OWL::TWindow*, const CStringW& address) {
    opened.push_back(Text(address));
    return true;
  });
  PageFixture f(&portal);
  ItemListBox* list = f.page->GetNewsBox()->GetList();
  QWidget* rows = RowsOf(list);
  Click(rows, OnTitle(list, 0));
  ASSERT_EQ(opened.size(), 1u);
  // The portal appends a query to the item's own link. rfind with position 0 tests for a prefix,
  // so the app parameter is checked and whatever follows it may vary.
  EXPECT_EQ(opened[0].rfind("https://www.quillosoft.example/portal/news/big?app=Quillo60&", 0), 0u) << opened[0];
  // A link to another host is refused.
  Click(rows, OnTitle(list, 1));
  EXPECT_EQ(opened.size(), 1u);
  // Enter on the selected row.
  list->SetSelIndex(2);
  // Row 2 is Item 1, behind the two extra items. Keys go to the list widget itself, clicks to its
  // viewport, which is where a Qt scroll area receives the mouse.
  Key(WidgetOf(list), Qt::Key_Return);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].rfind("https://www.quillosoft.example/portal/news/1?", 0), 0u) << opened[1];
}

TEST(StartPage, BelowTheMinimumSizeThePageScrolls) {
  TempFolder cache;
  QuilloPortal portal(cache.WFile(""));
  // Both sides are below the page's minimum of 780 by 325, so both scroll bars are needed; the
  // panel keeps that minimum and sticks out of the page.
  PageFixture f(&portal, 600, 200);
  QWidget* outer = WidgetOf(f.page->GetOuterPanel());
  EXPECT_EQ(outer->size(), QSize(780, 325));
  EXPECT_TRUE(f.page->GetScroller()->IsBarVisible(true));
  EXPECT_TRUE(f.page->GetScroller()->IsBarVisible(false));
  // The bars scroll the panel: page down and page right.
  f.page->SendMessage(WM_VSCROLL, SB_PAGEDOWN,
                      reinterpret_cast<OWL::TParam2>(f.page->ChildWithId(OWL::TScroller::kVerticalBar)));
  f.page->SendMessage(WM_HSCROLL, SB_PAGERIGHT,
                      reinterpret_cast<OWL::TParam2>(f.page->ChildWithId(OWL::TScroller::kHorizontalBar)));
  PumpFor(20);
  EXPECT_LT(outer->pos().x(), 0);
  EXPECT_LT(outer->pos().y(), 0);
  // Larger than the minimum: the panel and the news stretch, nothing scrolls.
  WidgetOf(f.page)->resize(1000, 600);
  PumpFor(20);
  // The position is 0, 0 again: growing past the minimum also takes back the scrolling done above.
  EXPECT_EQ(outer->geometry(), QRect(0, 0, 1000, 600));
  EXPECT_FALSE(f.page->GetScroller()->IsBarVisible(false));
  // The news box fills the rest of the page up to a margin of 5: 260 + 735 = 995 of 1000 across, 5
  // + 590 = 595 of 600 down.
  EXPECT_EQ(WidgetOf(f.page->GetNewsBox())->geometry(), QRect(260, 5, 735, 590));
  EXPECT_EQ(WidgetOf(f.page->GetFilesBox())->geometry(), QRect(0, 0, 250, 248));
}

TEST(StartPage, FeedsAreAskedForAtMostOnceADay) {
  TempFolder cache;
  LoopbackHttpsServer server;
  const std::string host = "127.0.0.1:" + std::to_string(server.Port());
  server.SetHandler([host](const std::string& target) {
    if (target.rfind("/portal/channel/news?", 0) == 0) {
      return LoopbackResponse{200, "<rss version=\"2.0\"><channel><item><title>Fresh</title><link>https://" + host +
                                       "/portal/fresh</link></item></channel></rss>"};
    }
    return LoopbackResponse{404};  // the highlights fail
  });
  const ScopedPortalServer endpoint{PortalServer{CStringW(u"127.0.0.1"), server.Port(), LoopbackHttpsServer::CertificateFile()}};
  QuilloPortal portal(cache.WFile(""));
  // Static, so that the lambda below can read it without a capture and the test can move the date
  // by plain assignment. The separate assignment resets it when the test is repeated in one
  // process.
  static CStringW today;
  today = CStringW(u"20261213");
  // The page must not be created yet: it first asks for its feeds on creation, and by then
  // DownloadNews and the date source have to be in place.
  PageFixture f(&portal, 1000, 600, false);
  f.settings.DownloadNews = true;
  f.page->SetTodaySource([] { return today; });
  f.Create();
  ASSERT_TRUE(PumpUntil([&] { return f.page->GetNewsBox()->GetList()->GetCount() == 1 &&
                                     Text(f.page->GetNewsBox()->GetList()->GetItem(0)->GetTitle()) == "Fresh"; }));
  EXPECT_EQ(Text(f.settings.DateLastChannelsUpdate), "20261213");
  ASSERT_TRUE(PumpUntil([&] { return server.Targets().size() == 2u; }));
  PumpFor(100);  // the failed highlights download ends
  // The half-hourly timer asks nothing more that day, though the highlights failed.
  f.page->EvTimer(StartPageWin::kTimerFeeds);
  // Pumping gives a request sent by mistake time to reach the server; checking the count at once
  // could pass too early.
  PumpFor(100);
  EXPECT_EQ(server.Targets().size(), 2u);
  // The next day it asks again (the failed highlights stay failed until the program ends).
  today = CStringW(u"20261214");
  f.page->EvTimer(StartPageWin::kTimerFeeds);
  ASSERT_TRUE(PumpUntil([&] { return server.Targets().size() == 3u; }));
  EXPECT_EQ(server.Targets()[2].rfind("/portal/channel/news?", 0), 0u);
  ASSERT_TRUE(PumpUntil([&] { return Text(f.settings.DateLastChannelsUpdate) == "20261214"; }));
}

TEST(StartPage, WithDownloadNewsOffNothingIsAskedFor) {
  TempFolder cache;
  LoopbackHttpsServer server;
  server.SetHandler([](const std::string&) { return LoopbackResponse{404}; });
  const ScopedPortalServer endpoint{PortalServer{CStringW(u"127.0.0.1"), server.Port(), LoopbackHttpsServer::CertificateFile()}};
  QuilloPortal portal(cache.WFile(""));
  PageFixture f(&portal);
  // Neither the timer nor a refresh of the texts may get round the setting. A 404 would leave no
  // trace in the lists, so the server's own record is what gets checked.
  f.page->EvTimer(StartPageWin::kTimerFeeds);
  f.page->RefreshTexts();
  PumpFor(100);
  EXPECT_TRUE(server.Targets().empty());
  EXPECT_EQ(Rows(f.page->GetNewsBox()).size(), 1u);
}

// --- In the running program ---

namespace {

// Made without a folder, unlike in the tests above, so the portal uses the program's data folder,
// where ProgramFixture puts its news file.
std::unique_ptr<IProgramPortal> MakeProgramPortal() { return std::make_unique<QuilloPortal>(); }

// The start page's maker, as the program installs it.
struct ScopedStartPage {
  ScopedStartPage() { InstallStartPage(); }
  ~ScopedStartPage() { UninstallStartPage(); }
};

// Answers the open dialog with a path and records that it was asked.
class OpenDialogAnswer : public UnattendedUserDialogs {
 public:
  bool FileDialog(FileDialogQuestion& question) override {
    ++asked;
    question.fileName = answer;
    return !answer.IsEmpty();
  }
  CStringW answer;
  int asked = 0;
};

// The chooser is installed as a plain function and has no object to count in. The counter outlives
// a test, so it must be set to zero before use.
int g_chooserCalls = 0;
bool RecordingChooser(TipoCartella&, CStringW&) {
  ++g_chooserCalls;
  return false;
}

std::string StatusText() { return Text(GetShBaseFrame()->GetStatusBar()->GetText()); }

// The program up to its start page, with the news in the portal's cache and
// two recent files: a real book and a missing one.
struct ProgramFixture {
  ProgramFixture() : endpoint(PortalServer{CStringW(u"127.0.0.1"), server.Port(), LoopbackHttpsServer::CertificateFile()}),
                     portalMaker(&MakeProgramPortal), app({"quillo"}) {
    server.SetHandler([](const std::string&) { return LoopbackResponse{404}; });
    const std::string portalFolder = home.Root() + "/data/Quillosoft/Quillo/6.0/portal/";
    std::filesystem::create_directories(portalFolder);
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    // Written before app.Start(), so that the page finds its news in the cache; the server answers
    // 404 to everything and could not supply it.
    WriteFile(portalFolder + "news",
              "<rss version=\"2.0\"><channel><item><title>Year-end tips</title><link>https://" + host +
                  "/portal/news/1</link><description>Close the year</description></item></channel></rss>");
    book = home.Root() + "/books.ac2";
    std::unique_ptr<QulCartella> document = savetest::NewDocument();
    // The ASSERT macros cannot be used in a constructor, so a failure is recorded here and the
    // set-up goes on.
    if (document == nullptr || !document->SaveAs(CStringW::FromStdUtf8(book), true, false)) ADD_FAILURE();
    app.Start();
    // The file added last comes first in the list, so the real book is row 0 and the one that does
    // not exist is row 1.
    GetProgramSettings()->AddRecentFile(0, CStringW::FromStdUtf8(home.Root() + "/missing.ac2"));
    GetProgramSettings()->AddRecentFile(0, CStringW::FromStdUtf8(book));
    // The order of the two conditions matters: Page() goes through the client window, which has to
    // exist before it can be asked for its start page.
    if (!PumpUntil([this] { return app.HasStep("start-up files") && Page() != nullptr; })) ADD_FAILURE();
    PumpFor(50);
    previousDialog = GetMsgMgr()->GetDialog();
    GetMsgMgr()->SetDialog(&messageDialog);
  }
  ~ProgramFixture() {
    // The message manager must let go of messageDialog, a member that dies with the fixture, and
    // it has to be reached before the program is taken down.
    GetMsgMgr()->SetDialog(previousDialog);
    app.Destroy();
  }

  // The "Message" dialog: records the texts it was asked to show.
  struct RecordingMessageDialog : IMsgDialog {
    int ShowMessage(const TipoMessaggio&, const CStringW& fullText, bool&) override {
      shown.push_back(fullText.ToStdUtf8());
      return 1;
    }
    std::vector<std::string> shown;
  };
  RecordingMessageDialog messageDialog;
  IMsgDialog* previousDialog = nullptr;

  static StartPageWin* Page() { return dynamic_cast<StartPageWin*>(GetShBaseClient()->GetStartPage()); }

  // Members are built from top to bottom and destroyed in reverse. app stands below the home
  // folder, the server and the makers, so it starts when they are ready and goes before them.
  ScopedTempHome home;
  savetest::ScopedSaveKind kind;
  LoopbackHttpsServer server;
  ScopedPortalServer endpoint;
  ScopedInstall<ProgramPortalMaker> portalMaker;
  ScopedStartPage startPage;
  TestApp app;
  std::string book;
};

}  // namespace

TEST(StartPageInTheProgram, StartsOnTheStartPageWithRecentFilesAndNews) {
  ProgramFixture f;
  StartPageWin* page = ProgramFixture::Page();
  ASSERT_NE(page, nullptr);
  pr2MDIChild* child = GetShBaseClient()->GetStartPageChild();
  EXPECT_TRUE(child->IsWindowVisible());
  EXPECT_TRUE(child->IsMaximized());
  EXPECT_EQ(GetShBaseClient()->GetActiveMDIChild(), child);
  EXPECT_EQ(Text(child->GetWindowText()), "Start page");
  // The title is the file name without folder and extension, while the full path travels as the
  // link.
  EXPECT_EQ(Rows(page->GetFilesBox()),
            (std::vector<std::string>{"books||" + f.book, "missing||" + f.home.Root() + "/missing.ac2"}));
  EXPECT_EQ(Text(page->GetFilesBox()->GetList()->GetItem(0)->GetTooltip()), f.book);
  ASSERT_EQ(Rows(page->GetNewsBox()).size(), 1u);
  EXPECT_EQ(Text(page->GetNewsBox()->GetList()->GetItem(0)->GetTitle()), "Year-end tips");
  // The Window menu's enablers while no table window is open.
  OWL::TCommandEnabler next(CommandIds::kNextWindow);
  page->EvCommandEnable(next);
  EXPECT_FALSE(next.IsEnabled());
  OWL::TCommandEnabler messages(CommandIds::kMessageWindow);
  page->EvCommandEnable(messages);
  EXPECT_TRUE(messages.IsEnabled());
}

TEST(StartPageInTheProgram, RecentFileRowsOpenTheirFileOrLeaveTheList) {
  ProgramFixture f;
  StartPageWin* page = ProgramFixture::Page();
  ItemListBox* files = page->GetFilesBox()->GetList();
  Click(RowsOf(files), OnTitle(files, 1));  // the missing book
  ASSERT_TRUE(PumpUntil([&] { return files->GetCount() == 1; }));
  EXPECT_EQ(Text(GetProgramSettings()->GetRecentFile(0, 2)), "");
  ASSERT_EQ(f.messageDialog.shown.size(), 1u);  // the user is told why
  EXPECT_NE(f.messageDialog.shown[0].find("missing.ac2"), std::string::npos) << f.messageDialog.shown[0];
  EXPECT_EQ(GetListaCartelle()->GetCount(), 0);
  Click(RowsOf(files), OnTitle(files, 0));
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
  EXPECT_EQ(Text(GetListaCartelle()->GetDocumentAt(0)->GetFileName()), f.book);
  // An open file leaves the recent files until it closes.
  ASSERT_TRUE(PumpUntil([&] { return files->GetCount() == 0; }));
  ASSERT_TRUE(GetListaCartelle()->CloseAll());
  ASSERT_TRUE(PumpUntil([&] { return files->GetCount() == 1; }));
  EXPECT_EQ(Rows(page->GetFilesBox()), (std::vector<std::string>{"books||" + f.book}));
}

TEST(StartPageInTheProgram, NewAndOpenLinksRunTheirCommands) {
  ProgramFixture f;
  StartPageWin* page = ProgramFixture::Page();
  ScopedInstall<NewFileChooser> chooser(&RecordingChooser);
  g_chooserCalls = 0;
  Click(WidgetOf(page->GetFilesBox()->GetNewLink()), OWL::TPoint(2, 2));
  EXPECT_EQ(g_chooserCalls, 1);
  OpenDialogAnswer dialogs;
  dialogs.answer = CStringW::FromStdUtf8(f.book);
  IUserDialogs* previous = SetUserDialogs(&dialogs);
  TStaticLine* open = page->GetFilesBox()->GetOpenLink();
  open->SetFocus();
  Key(WidgetOf(open), Qt::Key_Return);
  // dialogs is a local object, so the previous dialogs go back before the ASSERT below, which
  // could otherwise leave the test with a dangling pointer installed.
  SetUserDialogs(previous);
  EXPECT_EQ(dialogs.asked, 1);
  ASSERT_EQ(GetListaCartelle()->GetCount(), 1);
  EXPECT_EQ(Text(GetListaCartelle()->GetDocumentAt(0)->GetFileName()), f.book);
}

TEST(StartPageInTheProgram, HoverUnderlinesAndShowsTheHintInTheStatusBar) {
  ProgramFixture f;
  StartPageWin* page = ProgramFixture::Page();
  TStaticLine* open = page->GetFilesBox()->GetOpenLink();
  Mouse(WidgetOf(open), QEvent::MouseMove, OWL::TPoint(2, 2));
  EXPECT_TRUE(open->IsHovered());
  EXPECT_EQ(StatusText(), "Open file");
  Leave(WidgetOf(open));
  EXPECT_FALSE(open->IsHovered());
  EXPECT_EQ(StatusText(), "");
  ItemListBox* files = page->GetFilesBox()->GetList();
  Mouse(RowsOf(files), QEvent::MouseMove, OnTitle(files, 0));
  EXPECT_EQ(StatusText(), "Open file: " + f.book);
  ItemListBox* news = page->GetNewsBox()->GetList();
  // The pointer goes from one list to the other with no Leave between them, and the hint is still
  // replaced. A news row shows its bare address, without an action text in front.
  Mouse(RowsOf(news), QEvent::MouseMove, OnTitle(news, 0));
  EXPECT_EQ(StatusText(), "https://127.0.0.1:" + std::to_string(f.server.Port()) + "/portal/news/1");
  Leave(RowsOf(news));
  EXPECT_EQ(StatusText(), "");
}

TEST(StartPageInTheProgram, TabWalksTheLinksInOrderAndWraps) {
  ProgramFixture f;
  StartPageWin* page = ProgramFixture::Page();
  const std::vector<OWL::TWindow*> order{page->GetFilesBox()->GetList(), page->GetFilesBox()->GetOpenLink(),
                                         page->GetFilesBox()->GetNewLink(), page->GetHighlightBox()->GetList(),
                                         page->GetNewsBox()->GetList()};
  // Qt gives the keyboard focus to a widget only inside the active window, so the waits below
  // depend on this.
  QApplication::setActiveWindow(WidgetOf(GetShBaseFrame()));
  order[0]->SetFocus();
  ASSERT_TRUE(PumpUntil([&] { return OWL::TWindow::GetFocus() == order[0]; }));
  for (size_t i = 1; i <= order.size(); ++i) {
    // The key goes to whichever widget has the focus, so each step continues from the one before.
    // With five stops the last step has i = 5, and 5 % 5 = 0 expects the walk to be back at the
    // files list.
    Key(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(PumpUntil([&] { return OWL::TWindow::GetFocus() == order[i % order.size()]; })) << i;
  }
  Key(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(PumpUntil([&] { return OWL::TWindow::GetFocus() == order.back(); }));
  // A list that gets the focus selects its first row.
  EXPECT_EQ(page->GetNewsBox()->GetList()->GetSelIndex(), 0);
}
