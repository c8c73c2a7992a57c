#pragma once
// The start page: the window the user sees when the program starts without a
// file to open. Three boxes: the recent files with the links "Open file" and
// "Create new file" and the highlights in the left column, the news on the
// right. It lives in an MDI child of the main window for the whole run
// (ShBaseClient::CreateStartPage through Installed<StartPageMaker>, which
// InstallStartPage sets).
//
// Feeds: the news and the highlights come from the portal's cache, else from
// the local feed files "rssmews.xml" and "rsstops.xml" (GetLocalizedFile
// kinds 0 and 1), else a single "More ..." row links to the portal's channel
// page. At most 17 rows each. The page asks the portal for both feeds when
// it is set up and every 30 minutes (timer 0), unless a feed answer already
// arrived today ("DateLastChannelsUpdate") or "DownloadNews" is off; an
// answer arrives as message 0x464 (news) or 0x465 (highlights) and the list
// is filled again from the cache.
//
// Safety: feed titles, descriptions and links come from the network. They
// are drawn as plain text only (never read as markup, tooltips included),
// and a link opens only through the portal's OpenUrlWithQuery, which refuses
// every address that is not an http or https link of the portal host.
//
// Size: at least 780 by 325 pixels; a smaller window scrolls (7 by 16
// pixels a step), a larger one stretches the page and with it the news.
//
// Keys: accelerator table 2539 (Tab 2532, Shift+Tab 2531) moves the focus
// along the page's visible, enabled tab stops, depth-first, wrapping round.
//
// Errors: nothing throws; without a portal the feed lists stay empty.
// Threads: the user-interface thread.

#include <memory>

#include "foundation/CStringW.h"
#include "platform/owl/TWindow.h"
#include "shell/ui/StartPageControls.h"

class ImpostazioniProgramma;
class QuilloPortal;
class StartPageWin;
namespace OWL {
class TFont;
class TScroller;
class TStatic;
}  // namespace OWL

// A box of the start page: a title pane over an item list made by the
// subclass. Inside the box, places count in layout units of kLayoutUnit pixels.
class InfoBox : public OWL::TWindow {
 public:
  static constexpr int kLayoutUnit = 2;

  InfoBox(OWL::TWindow* parent, StartPageWin& page, unsigned titleId);
  void SetTitle(const CStringW& title);
  CStringW GetTitle() const;
  ItemListBox* GetList() const { return m_list; }

 protected:
  void SetupWindow() override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  // Places the title pane, then the rest (LayoutContents).
  void Layout();
  // The list from 4 units below the title pane to 1 above the bottom, 4 from
  // the sides.
  virtual void LayoutContents();
  static int Units(int units) { return units * kLayoutUnit; }
  int TitlePaneBottom() const { return Units(10); }

  StartPageWin& m_page;
  OWL::TWindow* m_pane;
  OWL::TStatic* m_title;
  ItemListBox* m_list;
};

class FilesListBox : public InfoBox {
 public:
  class CreateNewFileAction : public TLinkAction {
   public:
    void Execute(const CStringW& argument) override;
    CStringW GetText() override;
  };
  class OpenFileDialogAction : public TLinkAction {
   public:
    void Execute(const CStringW& argument) override;
    CStringW GetText() override;
  };
  class OpenFileNameAction : public TLinkAction {
   public:
    void Execute(const CStringW& path) override;
    CStringW GetText() override;
  };

  FilesListBox(OWL::TWindow* parent, StartPageWin& page);
  // A row: the file name without folder and extension, the full path as
  // link and tooltip.
  void AddFile(const CStringW& path);
  // The texts of the language in use.
  void RefreshTexts();
  TStaticLine* GetOpenLink() const { return m_open; }
  TStaticLine* GetNewLink() const { return m_new; }

 protected:
  void LayoutContents() override;

 private:
  CreateNewFileAction m_newAction;
  OpenFileDialogAction m_openAction;
  OpenFileNameAction m_fileAction;
  TStaticLine* m_open;
  TStaticLine* m_new;
};

class NewsListBox : public InfoBox {
 public:
  class OpenUrlAction : public TLinkAction {
   public:
    explicit OpenUrlAction(StartPageWin& page) : m_page(page) {}
    void Execute(const CStringW& link) override;
    CStringW GetText() override { return CStringW(); }

   private:
    StartPageWin& m_page;
  };

  NewsListBox(OWL::TWindow* parent, StartPageWin& page);
  // A row: the title in the title style, the description below it.
  void AddItem(const CStringW& title, const CStringW& description, const CStringW& link);

 private:
  OpenUrlAction m_action;
};

class HighlightBox : public InfoBox {
 public:
  class OpenUrlAction : public NewsListBox::OpenUrlAction {
   public:
    using NewsListBox::OpenUrlAction::OpenUrlAction;
  };

  HighlightBox(OWL::TWindow* parent, StartPageWin& page);
  // A row: the title in the link style, the title as tooltip.
  void AddItem(const CStringW& title, const CStringW& link);

 private:
  OpenUrlAction m_action;
};

class StartPageWin : public OWL::TWindow {
 public:
  static constexpr int kMinimumWidth = 780;
  static constexpr int kMinimumHeight = 325;
  static constexpr int kScrollUnitX = 7;
  static constexpr int kScrollUnitY = 16;
  static constexpr int kMaxFeedRows = 17;
  static constexpr unsigned kMsgNewsAnswer = 0x464;
  static constexpr unsigned kMsgHighlightsAnswer = 0x465;
  static constexpr unsigned kMsgRefreshRecentFiles = 0x466;
  static constexpr unsigned kTimerFeeds = 0;
  static constexpr unsigned kFeedsInterval = 1800000;  // 30 minutes
  static constexpr unsigned kAccelerators = 2539;

  // The portal may be null (no feeds); the settings are the program's.
  StartPageWin(OWL::TWindow* parent, QuilloPortal* portal);
  ~StartPageWin() override;

  // The recent files 1 to 8 that are not empty, in order.
  bool RefreshRecentFiles();
  // Fill the lists from the cache, the local file or the "More ..." row;
  // true when the list shows feed items.
  bool RefreshNews();
  bool RefreshHighlights();
  // Asks the portal for both feeds (with "DownloadNews" on).
  void RequestFeeds();
  // "DateLastChannelsUpdate" is today.
  bool FeedsUpdatedToday() const;
  // The texts of the language in use, then RequestFeeds.
  void RefreshTexts();
  // The focus to the next (or previous) tab stop of the page, wrapping round.
  void MoveFocus(bool forward);
  // Opens a feed's link through the portal (false when it refused it or
  // there is no portal).
  bool OpenLink(const CStringW& link);

  // Today as "yyyymmdd" (the system clock by default; tests set their own).
  void SetTodaySource(CStringW (*today)()) { m_today = today; }

  const TSharedStaticLine& GetTitleStyle() const { return *m_titleStyle; }
  const TSharedStaticLine& GetDescriptionStyle() const { return *m_descriptionStyle; }
  const TSharedStaticLine& GetLinkStyle() const { return *m_linkStyle; }
  const OWL::TFont& GetRegularFont() const { return *m_font; }
  OWL::TWindow* GetOuterPanel() const { return m_outer; }
  FilesListBox* GetFilesBox() const { return m_files; }
  NewsListBox* GetNewsBox() const { return m_news; }
  HighlightBox* GetHighlightBox() const { return m_highlights; }
  OWL::TScroller* GetScroller() const { return m_scroller.get(); }

  void EvTimer(unsigned timerId) override;

 protected:
  bool Find(OWL::TEventInfo& info) override;
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  void EvHScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) override;
  void EvVScroll(unsigned scrollCode, unsigned thumbPos, OWL::TWindow* control) override;
  void EvMouseWheel(unsigned modKeys, int zDelta, const OWL::TPoint& point) override;

 private:
  void Layout();
  void PlacePanel();
  OWL::TResult EvNewsAnswer(OWL::TParam1, OWL::TParam2);
  OWL::TResult EvHighlightsAnswer(OWL::TParam1, OWL::TParam2);
  OWL::TResult EvRefreshRecentFiles(OWL::TParam1, OWL::TParam2);
  void CmNextTabStop() { MoveFocus(true); }
  void CmPreviousTabStop() { MoveFocus(false); }
  void CeNextWindow(OWL::TCommandEnabler& ce);
  void CePreviousWindow(OWL::TCommandEnabler& ce);
  void CeMessageWindow(OWL::TCommandEnabler& ce);
  void NoteFeedsUpdated();

  QuilloPortal* m_portal;
  CStringW (*m_today)();
  std::unique_ptr<OWL::TFont> m_font;
  std::unique_ptr<TSharedStaticLine> m_titleStyle;
  std::unique_ptr<TSharedStaticLine> m_descriptionStyle;
  std::unique_ptr<TSharedStaticLine> m_linkStyle;
  OWL::TWindow* m_outer;
  OWL::TWindow* m_column;
  FilesListBox* m_files;
  HighlightBox* m_highlights;
  NewsListBox* m_news;
  std::unique_ptr<OWL::TScroller> m_scroller;
};

// Installs the maker of the program's start page (Installed<StartPageMaker>,
// with the application's portal); UninstallStartPage takes it out.
void InstallStartPage();
void UninstallStartPage();
