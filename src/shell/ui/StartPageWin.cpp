/*
 * Builds the start page and keeps its three lists filled: recent files above highlights in a left
 * column, news beside them, all on one panel that the scroller moves. The page owns the fonts and
 * styles that its boxes' links and rows borrow. Feed lists are first filled from the portal's
 * cached feed or a local file; the portal is then asked for new ones unless today is already
 * noted, and its answers come back as window messages that fill the lists again. Activated rows go
 * through small action objects to the client window or to the portal.
 */
#include "shell/ui/StartPageWin.h"

#include <tinyxml2.h>

#include <algorithm>
#include <vector>

#include "document/ListaCartelle.h"
#include "foundation/DateUtil.h"
#include "foundation/FilePaths.h"
#include "foundation/UrlHelpers.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TScroller.h"
#include "platform/owl/TStatic.h"
#include "platform/sys/Installed.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LocalizedFiles.h"
#include "shell/QuilloPortal.h"
#include "shell/Rss2.h"
#include "shell/StringIds.h"
#include "shell/ui/Pr2App.h"
#include "shell/ui/ShBaseClient.h"
#include "shell/ui/UiResources.h"

namespace {

// Ids of the page's children.
constexpr unsigned kIdTitle = 100;
// Shared by the three boxes: each list is a child of its own box, so the ids do not meet.
constexpr unsigned kIdList = 101;
constexpr unsigned kIdOpenLink = 102;
constexpr unsigned kIdNewLink = 103;

// DrawText formats of the three styles.
constexpr unsigned kSingleLineFormat = DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS;  // 0x40820
// DT_NOPREFIX draws an & in a title as it stands instead of underlining the letter after it.
constexpr unsigned kWrappedFormat = DT_WORDBREAK | DT_NOPREFIX;                          // 0x810

const OWL::TColor kBlue(0, 0, 255);
const OWL::TColor kBlack(0, 0, 0);

// The program's regular 10-point font; a font of the program's face when the
// application's drawing resources are not there.
std::unique_ptr<OWL::TFont> RegularFont() {
  // The caller gets a copy of its own, so the page's font does not depend on the life of the
  // shared resources.
  if (UiResources* resources = GetUiResources()) {
    if (const OWL::TFont* font = resources->GetFont(UiResources::kFont10Normal)) return std::make_unique<OWL::TFont>(*font);
  }
  OWL::TScreenDC dc;
  const int dpi = std::max(1, dc.GetDeviceCaps(LOGPIXELSY));
  // A negative height asks for the character height in pixels. Adding 36, half of 72, rounds to
  // the nearest: at 96 dpi 996 / 72 gives 13, at 120 dpi 1236 / 72 gives 17.
  return std::make_unique<OWL::TFont>(GetResString(StringIds::kDefaultFontFace), -(10 * dpi + 36) / 72);
}

// The feed of the portal, else the local feed file of that kind; null when
// neither reads as RSS.
const Rss2File* ChooseFeed(const Rss2File& cached, int localKind, Rss2File& local) {
  // The answer points at one of the two arguments and is good only as long as they are; local is
  // filled only when the cached feed is not valid.
  if (cached.IsValid()) return &cached;
  CStringW path;
  if (GetLocalizedFile(localKind, path)) {
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.ToStdUtf8().c_str()) == tinyxml2::XML_SUCCESS && local.Parse(document)) return &local;
  }
  return nullptr;
}

// The windows below the window, depth-first, in creation order.
void CollectDescendants(OWL::TWindow* window, std::vector<OWL::TWindow*>& windows) {
  for (OWL::TWindow* child : window->GetChildren()) {
    windows.push_back(child);
    CollectDescendants(child, windows);
  }
}

}  // namespace

// --- InfoBox ---

InfoBox::InfoBox(OWL::TWindow* parent, StartPageWin& page, unsigned titleId)
    : TWindow(parent), m_page(page) {
  m_pane = new OWL::TWindow(this, CStringW(u"pane"));
  m_title = new OWL::TStatic(m_pane, kIdTitle, GetResString(titleId), 0, 0, 0, 0);
  m_title->Attr.Style |= SS_NOPREFIX;
  m_list = new ItemListBox(this, kIdList);
  // MoveFocus looks for this style, so without it the list could not be reached by the page's tab
  // commands.
  m_list->Attr.Style |= WS_TABSTOP;
}

void InfoBox::SetupWindow() {
  TWindow::SetupWindow();
  m_pane->SetBkgndColor(OWL::GetSysColor(COLOR_BTNFACE));
  m_title->SetWindowFont(m_page.GetRegularFont());
  Layout();
}

void InfoBox::SetTitle(const CStringW& title) { m_title->SetText(title); }

CStringW InfoBox::GetTitle() const { return m_title->GetText(); }

void InfoBox::EvSize(unsigned sizeType, const OWL::TSize& size) {
  TWindow::EvSize(sizeType, size);
  Layout();
}

// Places the title pane, then leaves the rest to LayoutContents; FilesListBox has its own version
// of that to make room for its two links.
void InfoBox::Layout() {
  const OWL::TRect client = GetClientRect();
  m_pane->MoveWindow(0, 0, client.Width(), TitlePaneBottom());
  m_title->MoveWindow(Units(2), Units(1), client.Width(), TitlePaneBottom());
  LayoutContents();
}

void InfoBox::LayoutContents() {
  const OWL::TRect client = GetClientRect();
  const int top = TitlePaneBottom() + Units(4);
  // Four units of margin on the left and four on the right make the 8 taken from the width. Sizes
  // stop at 0 when the box is too small for its margins.
  m_list->MoveWindow(Units(4), top, std::max(0, client.Width() - Units(8)), std::max(0, client.bottom - Units(1) - top));
}

void InfoBox::Paint(OWL::TDC& dc, bool, OWL::TRect&) {
  const OWL::TRect client = GetClientRect();
  dc.FillSolidRect(client, GetBkgndColor());
  // The pane covers the box down to TitlePaneBottom, so the line is drawn one pixel lower, where
  // the pane does not hide it.
  dc.DrawEdge(OWL::TRect(0, 0, client.Width(), TitlePaneBottom() + 1), BDR_RAISEDOUTER, BF_BOTTOM);
  dc.DrawEdge(client, BDR_SUNKENOUTER, BF_RECT);
}

// --- FilesListBox ---

void FilesListBox::CreateNewFileAction::Execute(const CStringW&) {
  // Passes the New command to the client window instead of making a file here; without a client
  // window the link does nothing.
  if (ShBaseClient* client = GetShBaseClient()) client->EvCommand(CommandIds::kNew, nullptr, 0);
}

CStringW FilesListBox::CreateNewFileAction::GetText() { return GetResString(StringIds::kStartPageNewFile); }

void FilesListBox::OpenFileDialogAction::Execute(const CStringW&) {
  if (ShBaseClient* client = GetShBaseClient()) client->EvCommand(CommandIds::kOpen, nullptr, 0);
}

CStringW FilesListBox::OpenFileDialogAction::GetText() { return GetResString(StringIds::kStartPageOpenFile); }

void FilesListBox::OpenFileNameAction::Execute(const CStringW& path) {
  ShBaseClient* client = GetShBaseClient();
  ListaCartelle* documents = GetListaCartelle();
  // While another file is being opened the click is ignored, and the entry
  // stays: it did not fail.
  if (client == nullptr || documents == nullptr || documents->IsOpenInProgress()) return;
  // A file that does not open loses its entry in the recent list. The path is the copy made by the
  // list's Run, so it stays good even if the rows are refilled meanwhile.
  if (client->OpenFile(path) == nullptr) documents->RemoveRecentFile(ListaCartelle::kRecentFiles, path);
}

CStringW FilesListBox::OpenFileNameAction::GetText() { return GetResString(StringIds::kStartPageOpenFile); }

FilesListBox::FilesListBox(OWL::TWindow* parent, StartPageWin& page)
    : InfoBox(parent, page, StringIds::kStartPageRecentFiles) {
  SetBkgndColor(OWL::GetSysColor(COLOR_WINDOW));
  m_list->SetAction(&m_fileAction);
  m_open = new TStaticLine(this, kIdOpenLink, GetResString(StringIds::kStartPageOpenFile), &page.GetLinkStyle());
  m_open->Attr.Style |= WS_TABSTOP;
  // The two links need no argument, so their hints show the action's text alone.
  m_open->SetAction(&m_openAction, nullptr);
  m_new = new TStaticLine(this, kIdNewLink, GetResString(StringIds::kStartPageNewFile), &page.GetLinkStyle());
  m_new->Attr.Style |= WS_TABSTOP;
  m_new->SetAction(&m_newAction, nullptr);
}

// The row shows the file name only; the full path serves as the link to open and as the tooltip,
// which tells apart files of the same name.
void FilesListBox::AddFile(const CStringW& path) {
  m_list->AddItem(new ListBoxItem(GetFileName(path, true), &m_page.GetLinkStyle(), true, path, &path));
}

void FilesListBox::RefreshTexts() {
  SetTitle(GetResString(StringIds::kStartPageRecentFiles));
  m_open->SetText(GetResString(StringIds::kStartPageOpenFile));
  m_new->SetText(GetResString(StringIds::kStartPageNewFile));
}

// Works from the bottom up and gives the list what is left. With the bottom at 100 units, the New
// link starts at 86, the Open link at 75, and the list ends at 74.
void FilesListBox::LayoutContents() {
  const OWL::TRect client = GetClientRect();
  const int width = std::max(0, client.Width() - Units(8));
  const int newTop = client.bottom - Units(4) - Units(10);
  m_new->MoveWindow(Units(4), newTop, width, Units(10));
  const int openTop = newTop - Units(1) - Units(10);
  m_open->MoveWindow(Units(4), openTop, width, Units(10));
  const int top = TitlePaneBottom() + Units(4);
  m_list->MoveWindow(Units(4), top, width, std::max(0, openTop - Units(1) - top));
}

// --- NewsListBox and HighlightBox ---

void NewsListBox::OpenUrlAction::Execute(const CStringW& link) { m_page.OpenLink(link); }

NewsListBox::NewsListBox(OWL::TWindow* parent, StartPageWin& page)
    : InfoBox(parent, page, StringIds::kStartPageNews), m_action(page) {
  m_list->SetAction(&m_action);
}

void NewsListBox::AddItem(const CStringW& title, const CStringW& description, const CStringW& link) {
  auto* item = new ListBoxItem(title, &m_page.GetTitleStyle(), true, link, nullptr);
  // Set before the row is added, because adding measures the row and fixes its height.
  item->SetDescription(description, &m_page.GetDescriptionStyle());
  m_list->AddItem(item);
}

HighlightBox::HighlightBox(OWL::TWindow* parent, StartPageWin& page)
    : InfoBox(parent, page, StringIds::kStartPageHighlights), m_action(page) {
  m_list->SetAction(&m_action);
}

void HighlightBox::AddItem(const CStringW& title, const CStringW& link) {
  // The title is also the tooltip, since its single line may be cut with an ellipsis in the narrow
  // column.
  m_list->AddItem(new ListBoxItem(title, &m_page.GetLinkStyle(), true, link, &title));
}

// --- StartPageWin ---

StartPageWin::StartPageWin(OWL::TWindow* parent, QuilloPortal* portal)
    : TWindow(parent, GetResString(StringIds::kStartPageTitle)), m_portal(portal), m_today(&GetTodayText) {
  // The order matters: the styles copy this font, and the boxes made below take references to the
  // styles in their constructors.
  m_font = RegularFont();
  // The last number is the space below the text: 2 between a news title and its description, 12
  // after the description, 4 between plain links.
  m_titleStyle = std::make_unique<TSharedStaticLine>(*m_font, kBlue, kSingleLineFormat, 2);
  m_descriptionStyle = std::make_unique<TSharedStaticLine>(*m_font, kBlack, kWrappedFormat, 12);
  m_linkStyle = std::make_unique<TSharedStaticLine>(*m_font, kBlue, kSingleLineFormat, 4);
  Attr.AccelTable = kAccelerators;
  m_outer = new OWL::TWindow(this);
  m_column = new OWL::TWindow(m_outer);
  m_files = new FilesListBox(m_column, *this);
  m_highlights = new HighlightBox(m_column, *this);
  m_news = new NewsListBox(m_outer, *this);
  // Made after the panel, so that its bars lie above it.
  m_scroller = std::make_unique<OWL::TScroller>(this, kScrollUnitX, kScrollUnitY);
}

StartPageWin::~StartPageWin() = default;

// The page's own entries are tried first, then those of TWindow. The two answer messages must
// carry the ids that RequestFeeds hands to the portal.
bool StartPageWin::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::MessageEntry(kMsgNewsAnswer, &StartPageWin::EvNewsAnswer),
      OWL::MessageEntry(kMsgHighlightsAnswer, &StartPageWin::EvHighlightsAnswer),
      OWL::MessageEntry(kMsgRefreshRecentFiles, &StartPageWin::EvRefreshRecentFiles),
      OWL::CommandEntry(CommandIds::kStartPageNextTabStop, &StartPageWin::CmNextTabStop),
      OWL::CommandEntry(CommandIds::kStartPagePreviousTabStop, &StartPageWin::CmPreviousTabStop),
      OWL::EnablerEntry(CommandIds::kNextWindow, &StartPageWin::CeNextWindow),
      OWL::EnablerEntry(CommandIds::kPreviousWindow, &StartPageWin::CePreviousWindow),
      OWL::EnablerEntry(CommandIds::kMessageWindow, &StartPageWin::CeMessageWindow),
  };
  return SearchTable(table, info) || TWindow::Find(info);
}

void StartPageWin::SetupWindow() {
  TWindow::SetupWindow();
  // Comes before the lists are filled, because rows are measured at their list's width as they are
  // added.
  Layout();
  RefreshRecentFiles();
  // The lists show what is already at hand, so the page has contents before the portal answers and
  // also when no request is made.
  RefreshNews();
  RefreshHighlights();
  if (!FeedsUpdatedToday()) RequestFeeds();
  // Keeps a page that stays open up to date: once the date changes, EvTimer finds the feeds not
  // updated today and asks again.
  SetTimer(kTimerFeeds, kFeedsInterval);
}

void StartPageWin::CleanupWindow() {
  KillTimer(kTimerFeeds);
  TWindow::CleanupWindow();
}

// --- Layout and scrolling ---

void StartPageWin::Layout() {
  const OWL::TRect client = GetClientRect();
  // Below the minimum size the panel stops shrinking and the scroller brings the hidden part into
  // view.
  const int width = std::max(kMinimumWidth, client.Width());
  const int height = std::max(kMinimumHeight, client.Height());
  // Whole steps that cover the minimum size, so that all of it can be reached.
  m_scroller->SetRange((kMinimumWidth + kScrollUnitX - 1) / kScrollUnitX, (kMinimumHeight + kScrollUnitY - 1) / kScrollUnitY);
  // The scroller is brought up to date before its origin is read for the panel's place.
  m_scroller->Layout();
  m_outer->MoveWindow(-m_scroller->GetOrigin().x, -m_scroller->GetOrigin().y, width, height);
  // The left column, 250 wide; the boxes inside it and the news beside it.
  const int columnHeight = std::max(0, height - 10);
  // Margins and gaps are 5 pixels: the files box ends at 248 and highlights start at 253; the
  // column ends at 255 and the news start at 260. In a width of 800 the news get 800 - 5 - 260 =
  // 535.
  m_column->MoveWindow(5, 5, 250, columnHeight);
  m_files->MoveWindow(0, 0, 250, 248);
  m_highlights->MoveWindow(0, 253, 250, std::max(0, columnHeight - 253));
  m_news->MoveWindow(260, 5, std::max(0, width - 5 - 260), columnHeight);
}

// Scrolling only moves the panel: its size is kept and the boxes on it need no new layout. An
// origin 40 down puts the panel's top at -40.
void StartPageWin::PlacePanel() {
  const OWL::TRect place = m_outer->GetWindowRect();
  m_outer->MoveWindow(-m_scroller->GetOrigin().x, -m_scroller->GetOrigin().y, place.Width(), place.Height());
}

void StartPageWin::EvSize(unsigned sizeType, const OWL::TSize& size) {
  TWindow::EvSize(sizeType, size);
  // A minimised window has no useful client size, so the last layout is kept.
  if (sizeType == SIZE_MINIMIZED) return;
  Layout();
  Invalidate();
}

void StartPageWin::EvHScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) {
  // Messages that the scroller does not take go on to the base class.
  if (m_scroller->HandleScroll(true, scrollCode, thumbPos, control)) PlacePanel();
  else TWindow::EvHScroll(scrollCode, thumbPos, control);
}

void StartPageWin::EvVScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) {
  if (m_scroller->HandleScroll(false, scrollCode, thumbPos, control)) PlacePanel();
  else TWindow::EvVScroll(scrollCode, thumbPos, control);
}

void StartPageWin::EvMouseWheel(unsigned, int zDelta, const OWL::TPoint&) {
  m_scroller->HandleWheel(zDelta);
  PlacePanel();
}

// --- The lists ---

bool StartPageWin::RefreshRecentFiles() {
  m_files->GetList()->ClearList();
  ListaCartelle* documents = GetListaCartelle();
  // Recent files are numbered from 1, and empty entries are skipped. Without the document list the
  // box just stays empty.
  for (int n = 1; n <= 8 && documents != nullptr; ++n) {
    const CStringW path = documents->GetRecentFile(n, ListaCartelle::kRecentFiles);
    if (!path.IsEmpty()) m_files->AddFile(path);
  }
  return true;
}

namespace {

// Fills a feed's list: the items of the portal's cached feed, else of the
// local feed file of that kind, at most kMaxFeedRows of them (addRow); else
// the one "More ..." row (addMore). True when the list shows feed items.
template <class AddMore, class AddRow>
bool FillFeedList(InfoBox& box, QuilloPortal* portal, const Rss2File& (QuilloPortal::*cached)(), int localKind,
                  AddMore addMore, AddRow addRow) {
  box.GetList()->ClearList();
  // Without a portal the list stays empty, without even the "More ..." row, whose link could not
  // be opened.
  if (portal == nullptr) return false;
  // Declared here because feed may point at it until the last row has been added.
  Rss2File local;
  const Rss2File* feed = ChooseFeed((portal->*cached)(), localKind, local);
  if (feed == nullptr) {
    addMore();
    return false;
  }
  // A valid feed with no items leaves the list empty and still answers true.
  const std::vector<Rss2Item>& items = feed->channel.items;
  for (size_t i = 0; i < items.size() && i < static_cast<size_t>(StartPageWin::kMaxFeedRows); ++i) addRow(items[i]);
  return true;
}

}  // namespace

bool StartPageWin::RefreshNews() {
  return FillFeedList(
      *m_news, m_portal, &QuilloPortal::GetNews, 0,
      [this] {
        // This row links to the web address of the news channel, so there is something to open
        // even without a feed.
        m_news->AddItem(GetResString(StringIds::kStartPageMore), CStringW(), InternetPortal::NewsChannelUrl().ToString());
      },
      [this](const Rss2Item& item) {
        CStringW description;
        // An item published at 00:00:01 is marked as undated by the portal;
        // one without a date (all zeros) has none to show either.
        CStringW date = item.PubDateText();
        // The order counts: the raw digits are compared first, and only then does FormatDateLocale
        // turn date into its display form in place. If that fails, the description starts without
        // a date.
        if (item.PubTimeText() != CStringW(u"000001") && date != CStringW(u"00000000") && !date.IsEmpty() &&
            date.FormatDateLocale()) {
          description = date;
          description.Append(CStringW(u" - "));
        }
        // Rows draw their text literally, so any markup left in it would be seen by the user; the
        // plain form is taken here.
        description.Append(RssPlainDescr::GetPlainDescription(item));
        m_news->AddItem(item.title, description, item.link);
      });
}

bool StartPageWin::RefreshHighlights() {
  // These rows have a title only. It is turned into plain text first, because it is both drawn and
  // shown as the tooltip as it stands.
  return FillFeedList(
      *m_highlights, m_portal, &QuilloPortal::GetHighlights, 1,
      [this] {
        m_highlights->AddItem(GetResString(StringIds::kStartPageMore), InternetPortal::HighlightsChannelUrl().ToString());
      },
      [this](const Rss2Item& item) { m_highlights->AddItem(HtmlToPlainText(item.title), item.link); });
}

// News and highlight rows both end here. Without a portal nothing opens and the answer is false.
bool StartPageWin::OpenLink(const CStringW& link) {
  if (m_portal == nullptr) return false;
  Url url;
  url.Parse(link);
  return m_portal->OpenUrlWithQuery(url, OWL::TApplication::CurrentMainWindow());
}

// --- Feeds ---

void StartPageWin::RequestFeeds() {
  const ImpostazioniProgramma* settings = GetProgramSettings();
  // Both feeds depend on the user's download setting; when it is off, the lists keep to the cached
  // or local feeds.
  if (settings == nullptr || !settings->DownloadNews || m_portal == nullptr) return;
  // The requests name this window and a message id. The answer handlers ignore the message's
  // parameters and read the feed from the portal again.
  m_portal->RequestNews(this, kMsgNewsAnswer);
  m_portal->RequestHighlights(this, kMsgHighlightsAnswer);
}

// Compares two texts made by m_today, so the form of the date does not matter as long as both come
// from there. Without settings the answer is false, but RequestFeeds then sends nothing either.
bool StartPageWin::FeedsUpdatedToday() const {
  const ImpostazioniProgramma* settings = GetProgramSettings();
  return settings != nullptr && settings->DateLastChannelsUpdate == m_today();
}

void StartPageWin::NoteFeedsUpdated() {
  if (ImpostazioniProgramma* settings = GetProgramSettings()) settings->DateLastChannelsUpdate = m_today();
}

// One date serves both feeds: whichever answer fills its list sets it, and the timer then stays
// quiet until the date changes.
OWL::TResult StartPageWin::EvNewsAnswer(OWL::TParam1, OWL::TParam2) {
  if (RefreshNews()) NoteFeedsUpdated();
  return 0;
}

OWL::TResult StartPageWin::EvHighlightsAnswer(OWL::TParam1, OWL::TParam2) {
  if (RefreshHighlights()) NoteFeedsUpdated();
  return 0;
}

OWL::TResult StartPageWin::EvRefreshRecentFiles(OWL::TParam1, OWL::TParam2) {
  RefreshRecentFiles();
  return 0;
}

void StartPageWin::EvTimer(unsigned timerId) {
  // As long as no answer has set today's date, the request is repeated at each interval.
  if (timerId == kTimerFeeds && !FeedsUpdatedToday()) RequestFeeds();
}

void StartPageWin::RefreshTexts() {
  m_files->RefreshTexts();
  m_news->SetTitle(GetResString(StringIds::kStartPageNews));
  m_highlights->SetTitle(GetResString(StringIds::kStartPageHighlights));
  // Asks whether or not the feeds were updated today; the answers then rebuild the rows, including
  // a "More ..." row in the new text.
  RequestFeeds();
}

// --- Keys and commands ---

void StartPageWin::MoveFocus(bool forward) {
  // Gathers the page's windows afresh on each call, so hidden or disabled ones drop out. The boxes
  // give the order recent files, Open link, New link, highlights, news.
  std::vector<OWL::TWindow*> all;
  CollectDescendants(this, all);
  std::vector<OWL::TWindow*> stops;
  for (OWL::TWindow* window : all) {
    if ((window->Attr.Style & WS_TABSTOP) && window->IsWindowVisible() && window->IsWindowEnabled()) stops.push_back(window);
  }
  if (stops.empty()) return;
  const auto at = std::find(stops.begin(), stops.end(), GetFocus());
  size_t next = 0;
  // The focus is outside the page's stops, so the move starts at the first one, or at the last
  // when going backwards.
  if (at == stops.end()) {
    next = forward ? 0 : stops.size() - 1;
  } else {
    const size_t index = static_cast<size_t>(at - stops.begin());
    // Wraps at both ends. Adding size - 1 steps back without taking an unsigned index below zero:
    // with 5 stops, index 0 goes to (0 + 4) % 5 = 4.
    next = forward ? (index + 1) % stops.size() : (index + stops.size() - 1) % stops.size();
  }
  stops[next]->SetFocus();
}

// Next needs one data window, while Previous needs at least two.
void StartPageWin::CeNextWindow(OWL::TCommandEnabler& ce) { ce.Enable(GetDataWindows()->CountDataWindows() >= 1); }

void StartPageWin::CePreviousWindow(OWL::TCommandEnabler& ce) { ce.Enable(GetDataWindows()->CountDataWindows() > 1); }

void StartPageWin::CeMessageWindow(OWL::TCommandEnabler& ce) { ce.Enable(true); }

// --- The maker ---

namespace {

OWL::TWindow* MakeStartPage() {
  Pr2App* app = GetPr2App();
  // The page accepts a null portal: its feed lists stay empty and no requests are sent.
  return new StartPageWin(nullptr, app != nullptr ? AsQuilloPortal(app->GetPortal()) : nullptr);
}

}  // namespace

void InstallStartPage() { Installed<StartPageMaker>::Install(&MakeStartPage); }

void UninstallStartPage() {
  // Removes only its own maker, so another one installed in the meantime stays in place.
  if (Installed<StartPageMaker>::GetInstalled() == &MakeStartPage) Installed<StartPageMaker>::Install(nullptr);
}
