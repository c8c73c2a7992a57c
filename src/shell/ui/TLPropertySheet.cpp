/*
 * Runs a tabbed dialog whose pages get their windows on first showing. Set-up lays out tabs, page
 * area and buttons from the pages' templates, then shows the start page. Tab clicks and page keys
 * reach SelectPage, which asks the page in front to let go; ShowPage then creates, places and
 * activates the new one. OK, the split buttons and the drop-down commands lead to PerformOk, which
 * ends the dialog only when each page with a window accepts. These paths share m_current, the
 * index of the page in front in both m_pages and the tab bar.
 */
#include "shell/ui/TLPropertySheet.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QTabBar>
#include <QWidget>

#include <algorithm>

#include "foundation/CStringW.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TModuleResources.h"
#include "shell/CommandIds.h"
#include "shell/LangMgr.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/QulDialogWindow.h"
#include "shell/ui/TLPropertyPage.h"
#include "shell/ui/TSplitButton.h"

namespace {


// Layout in dialog units.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kMinPageWidth = 212;
constexpr int kMinPageHeight = 60;

// The slot indexes the button, text, choice and command arrays alike. An id other than
// kSplitButton2 falls to slot 0.
int SplitSlot(unsigned buttonId) { return buttonId == TLPropertySheet::kSplitButton2 ? 1 : 0; }

}  // namespace

// Enter in a page is the sheet's OK, as the sheet's default button would
// take it (a page's own dialog would keep the key).
class PageKeyFilter : public QObject {
 public:
  // Installed on the page's widget, the filter sees a key typed in a field only after the field
  // has ignored it, since Qt passes unaccepted key events up to the parent. A control that uses
  // Enter itself therefore keeps it.
  explicit PageKeyFilter(OWL::TWindow* sheet) : m_sheet(sheet) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which must not count as a modifier here. Enter
    // with Shift, Ctrl or Alt passes on untouched.
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    m_sheet->EvCommand(IDOK, nullptr, 0);
    return true;
  }

 private:
  OWL::TWindow* m_sheet;
};

// Ctrl+Tab and Ctrl+Shift+Tab (and Ctrl+PageDown, Ctrl+PageUp) bring the
// next or the previous page to the front, wherever the focus is in the sheet.
class PageSwitchFilter : public QObject {
 public:
  explicit PageSwitchFilter(TLPropertySheet* sheet) : m_sheet(sheet) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    (void)watched;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & Qt::ControlModifier)) return false;
    int step = 0;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_PageDown) step = 1;
    if (key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp) step = -1;
    // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; this line corrects the step of
    // 1 set above for the second form.
    if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)) step = -1;
    if (step == 0) return false;
    const int count = m_sheet->GetPageCount();
    // Adding count keeps the left side of % from going negative: with 3 pages, a step back from
    // page 0 gives (0 - 1 + 3) % 3 = 2, the last page. The key counts as used even when the page
    // in front refuses to go.
    if (count > 1) m_sheet->SelectPage((m_sheet->GetCurrentPageIndex() + step + count) % count);
    return true;
  }

 private:
  TLPropertySheet* m_sheet;
};

// The tab bar over the pages (the window layer has no tab control) and the
// frame around the page area.
class TLPropertySheet::Private {
 public:
  explicit Private(TLPropertySheet* sheet) : pageKeys(sheet), pageSwitch(sheet) {}
  // The sheet's widget owns the tab bar and the frame. QPointer turns null when Qt deletes them,
  // which is why users of tabs test it first.
  QPointer<QTabBar> tabs;
  QPointer<QFrame> frame;
  OWL::TRect pageArea;
  PageKeyFilter pageKeys;
  PageSwitchFilter pageSwitch;
};

namespace {

// The first control of a page that takes the focus from the keyboard.
QWidget* FirstFieldOf(QWidget* page) {
  // Qt's focus chain is a ring through the whole window, so the walk ends when it comes back to
  // the page, and widgets outside the page are skipped on the way.
  for (QWidget* widget = page->nextInFocusChain(); widget != nullptr && widget != page;
       widget = widget->nextInFocusChain()) {
    if (!page->isAncestorOf(widget)) continue;
    // isVisibleTo asks whether the control would show if the page did; the test therefore works
    // during set-up, when the sheet itself may not be on the screen yet.
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && !widget->isHidden() &&
        widget->isVisibleTo(page)) {
      return widget;
    }
  }
  return nullptr;
}

// A button text with a shortcut letter: "&" before its first letter when it
// has none.
CStringW WithShortcutLetter(const CStringW& text) {
  // "OK" becomes "&OK", while "Previe&w" keeps the letter it has.
  if (text.IsEmpty() || text.ContainsChar(u'&')) return text;
  return CStringW(u"&") + text;
}

}  // namespace

TLPropertySheet::TLPropertySheet(OWL::TWindow* parent, const CStringW& title, unsigned startPage, bool isWizard,
                                 uint32_t headerFlags, const void* module)
    : TDialog(parent, kSheetTemplate, module != nullptr ? module : GetLangMgr()->GetCurrentModule()),
      d(std::make_unique<Private>(this)),
      m_startPage(startPage),
      m_isWizard(isWizard),
      m_headerFlags(headerFlags),
      m_okText(GetResString(StringIds::kOk)),
      m_cancelText(GetResString(StringIds::kCancel)),
      m_baseCaption(title) {
  Attr.AccelTable = QulDialogWindow::kHelpAccelerators;
  SetWindowText(title);
  // The buttons exist from construction on, so a subclass can fill their menus before it calls
  // this class's SetupWindow. Position and size here are placeholders until PlaceSplitButtons
  // moves them.
  m_split[0] = new TSplitButton(this, kSplitButton1, CStringW(), 10, 10, 100, 100);
  m_split[1] = new TSplitButton(this, kSplitButton2, CStringW(), 10, 10, 100, 100);
}

TLPropertySheet::~TLPropertySheet() {
  // Pages never shown are not window children: delete them here; the others
  // go with the sheet's children.
  std::vector<TLPropertyPage*> pages;
  // The list is emptied and each page's link is cut before the first delete. Otherwise
  // ~TLPropertyPage would call ForgetPage, which changes the list being walked and, for pages
  // deleted later with the window children, would use a d already destroyed.
  pages.swap(m_pages);
  for (TLPropertyPage* page : pages) page->m_sheet = nullptr;
  for (TLPropertyPage* page : pages) {
    if (page->GetParentO() != this) delete page;
  }
}

void TLPropertySheet::AddPage(TLPropertyPage* page) {
  // Null and a page already in the list are ignored. LayOut makes the tabs from this list and
  // nothing adds one here, so pages must be added before set-up.
  if (page != nullptr && std::find(m_pages.begin(), m_pages.end(), page) == m_pages.end()) m_pages.push_back(page);
}

void TLPropertySheet::ForgetPage(TLPropertyPage* page) {
  const auto found = std::find(m_pages.begin(), m_pages.end(), page);
  if (found == m_pages.end()) return;
  const int index = static_cast<int>(found - m_pages.begin());
  m_pages.erase(found);
  // Keeps m_current on the same page after the erase: with page 2 in front, removing page 0 makes
  // it 1, and removing page 2 itself leaves -1, no page.
  if (m_current == index) m_current = -1;
  else if (m_current > index) --m_current;
  if (d->tabs != nullptr) {
    // removeTab can change the current tab; unblocked, its signal would start a page switch in the
    // middle of the removal.
    const QSignalBlocker block(d->tabs.data());
    d->tabs->removeTab(index);
  }
}

TLPropertyPage* TLPropertySheet::GetPage(int index) const {
  // Any index out of range, such as the -1 left by ForgetPage, gives null, so callers may pass
  // m_current without checking it first.
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void TLPropertySheet::MarkPagesNotLoaded(bool value) {
  for (TLPropertyPage* page : m_pages) page->SetNotLoaded(value);
}

void TLPropertySheet::SetCaptionDetail(const CStringW& detail) {
  m_captionDetail = detail;
  if (detail.IsEmpty()) {
    SetWindowText(m_baseCaption);
    return;
  }
  // Built from m_baseCaption, not from the window's text, so repeated calls do not pile up:
  // "Report" with the detail "Draft" gives "Report [Draft]".
  SetWindowText(m_baseCaption + CStringW(u" [") + detail + CStringW(u"]"));
}

void TLPropertySheet::SetSplitButtonText(unsigned buttonId, const CStringW& text) {
  // Only stored: PlaceSplitButtons reads the text during set-up, so it has to be set before then
  // to show.
  m_splitText[SplitSlot(buttonId)] = text;
}

TSplitButton* TLPropertySheet::GetSplitButton(unsigned buttonId) const { return m_split[SplitSlot(buttonId)]; }

bool TLPropertySheet::GetSplitChoice(unsigned buttonId) const { return m_splitChoice[SplitSlot(buttonId)]; }

// Has a meaning only while GetSplitChoice is true: the flag is cleared by OK, but the command
// number is left as it was.
int TLPropertySheet::GetSplitCommand(unsigned buttonId) const { return m_splitCommand[SplitSlot(buttonId)]; }

// --- Set-up ---

void TLPropertySheet::SetupWindow() {
  TDialog::SetupWindow();
  static_cast<QWidget*>(GetHandle())->installEventFilter(&d->pageSwitch);
  // LayOut has to precede ShowPage, which places the page in d->pageArea and puts the tab bar into
  // the tab order.
  LayOut();
  // A start page past the end falls back to the last one: 9 with 3 pages shows page 2. A sheet
  // without pages shows none.
  if (!m_pages.empty()) ShowPage(static_cast<int>(std::min<size_t>(m_startPage, m_pages.size() - 1)));
  KeepInsideMainWindow(*this);
  // A detail set before the sheet runs (the favourite in use) stays.
  SetCaptionDetail(m_captionDetail);
  // OK, Cancel and Help are reached with Alt and a letter too.
  if (m_okText.HasText()) SetDlgItemText(IDOK, WithShortcutLetter(m_okText));
  if (m_cancelText.HasText()) SetDlgItemText(IDCANCEL, WithShortcutLetter(m_cancelText));
  if (OWL::TWindow* help = GetDlgItem(kHelpButton)) help->SetWindowText(WithShortcutLetter(help->GetWindowText()));
  // Needs OK and Cancel in their final places, because the split buttons are measured from them.
  PlaceSplitButtons();
  // The sheet opens with the focus in the page, not on OK.
  if (TLPropertyPage* page = GetPage(m_current)) {
    if (QWidget* field = FirstFieldOf(static_cast<QWidget*>(page->GetHandle()))) field->setFocus(Qt::TabFocusReason);
  }
}

// Tab goes through the fields of the page in front, then the split buttons,
// OK, Cancel and Help, then the tabs, and back to the page.
void TLPropertySheet::OrderTabStops(OWL::TWindow* page) {
  std::vector<QWidget*> chain{static_cast<QWidget*>(page->GetHandle())};
  for (unsigned id : {static_cast<unsigned>(kSplitButton2), static_cast<unsigned>(kSplitButton1),
                      static_cast<unsigned>(IDOK), static_cast<unsigned>(IDCANCEL), kHelpButton}) {
    // A control that is absent or has no window is left out, and its neighbours in the chain are
    // joined directly.
    if (OWL::TWindow* item = GetDlgItem(id); item != nullptr && item->IsWindow())
      chain.push_back(static_cast<QWidget*>(item->GetHandle()));
  }
  if (d->tabs != nullptr) chain.push_back(d->tabs.data());
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// The tab bar, the page area sized for the largest page, the buttons along
// the bottom edge (OK, Cancel, Help from the right), and the frame around.
void TLPropertySheet::LayOut() {
  auto* widget = static_cast<QWidget*>(GetHandle());
  auto* tabs = new QTabBar(widget);
  tabs->setDrawBase(true);
  tabs->setExpanding(false);
  // Tabs are added in list order, so a tab's index is its page's index; the switching code relies
  // on this.
  for (TLPropertyPage* page : m_pages) tabs->addTab(OWL::ToQString(page->GetTitle()));
  d->tabs = tabs;
  // Connected only after the tabs are in: adding the first tab already makes it current and emits
  // currentChanged, which would select a page before the page area is known. With the tab bar as
  // context, the connection ends when the bar is deleted.
  QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this](int index) {
    if (index == m_current) return;
    // The bar has already moved to the clicked tab when the signal comes. If the switch is
    // refused, it is set back to the page still in front, with signals blocked so that this does
    // not start another switch.
    if (!SelectPage(index) && d->tabs != nullptr) {
      const QSignalBlocker block(d->tabs.data());
      d->tabs->setCurrentIndex(m_current);
    }
  });

  int pageWidth = kMinPageWidth;
  int pageHeight = kMinPageHeight;
  for (TLPropertyPage* page : m_pages) {
    // Sizes come from the templates, in dialog units, because the pages have no windows yet.
    // Taking the maximum keeps the sheet at one size whichever page is shown.
    if (const OWL::TDialogResource* resource = page->GetTemplate()) {
      pageWidth = std::max(pageWidth, resource->cx);
      pageHeight = std::max(pageHeight, resource->cy);
    }
  }
  const OWL::TRect margin = MapDialogRect(OWL::TRect(0, 0, kMargin, kMargin));
  const OWL::TRect page = MapDialogRect(OWL::TRect(0, 0, pageWidth, pageHeight));
  const OWL::TRect button = MapDialogRect(OWL::TRect(0, 0, kButtonWidth, kButtonHeight));
  const int gap = MapDialogRect(OWL::TRect(0, 0, kButtonGap, 0)).Width();
  const int tabHeight = tabs->sizeHint().height();
  // Room for five buttons: Help, Cancel, OK and two split buttons. In dialog units that is 5 * (50
  // + 4) = 270 against a least page width of 212, so the buttons set the width until a page is
  // wider than about 270.
  const int minButtons = 5 * (button.Width() + gap);
  const int width = margin.Width() * 2 + std::max(page.Width(), minButtons);
  // The four margins are the one above the tabs, the one added to the page area below the page,
  // the one between that area and the buttons, and the one under the buttons.
  const int height = margin.Height() * 4 + tabHeight + page.Height() + button.Height();

  tabs->setGeometry(margin.Width(), margin.Height(), width - 2 * margin.Width(), tabHeight);
  tabs->setFocusPolicy(Qt::TabFocus);
  tabs->show();
  d->pageArea = OWL::TRect(margin.Width(), margin.Height() + tabHeight, width - margin.Width(),
                           margin.Height() + tabHeight + page.Height() + margin.Height());
  // A frame joins the tabs to the page they show.
  auto* frame = new QFrame(widget);
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  // Drawn just outside the page area, so that no page covers its edges.
  frame->setGeometry(d->pageArea.left - 1, d->pageArea.top - 1, d->pageArea.Width() + 2, d->pageArea.Height() + 2);
  frame->lower();
  frame->show();
  d->frame = frame;

  const int buttonTop = height - margin.Height() - button.Height();
  int right = width - margin.Width();
  for (unsigned id : {kHelpButton, static_cast<unsigned>(IDCANCEL), static_cast<unsigned>(IDOK)}) {
    if (OWL::TWindow* item = GetDlgItem(id)) item->MoveWindow(right - button.Width(), buttonTop, button.Width(), button.Height());
    // Moves on even when a button is missing, so the remaining ones keep their usual places.
    right -= button.Width() + gap;
  }

  // The frame keeps its centre; the toolkit fixes the size when set-up ends.
  const int x = Attr.X + (Attr.W - width) / 2;
  // Half of the change in size goes to each side: with Attr.X 100, Attr.W 400 and a new width of
  // 500, x becomes 100 + (400 - 500) / 2 = 50.
  const int y = Attr.Y + (Attr.H - height) / 2;
  // ... and stays on the screen.
  const OWL::TRect placed = OWL::KeepOnScreen(OWL::TRect(x, y, x + width, y + height));
  widget->setFixedSize(width, height);
  MoveWindow(placed.left, placed.top, width, height, false);
}

// Split button 200 one button pitch left of OK, 201 one further; both hidden
// while 200 has no text.
void TLPropertySheet::PlaceSplitButtons() {
  OWL::TWindow* ok = GetDlgItem(IDOK);
  OWL::TWindow* cancel = GetDlgItem(IDCANCEL);
  // The second split button depends on the first: without a text for slot 0 both are hidden, even
  // if slot 1 has one.
  if (m_splitText[0].IsEmpty() || ok == nullptr || cancel == nullptr) {
    m_split[0]->ShowWindow(SW_HIDE);
    m_split[1]->ShowWindow(SW_HIDE);
    return;
  }
  OWL::TRect okRect = ok->GetWindowRect();
  const OWL::TRect cancelRect = cancel->GetWindowRect();
  // With OK at 300 and Cancel at 360 the pitch is 60, which puts the split buttons at 240 and 180.
  // As a difference it holds in screen and client coordinates alike; only the origin needs
  // converting for MoveWindow.
  const int pitch = cancelRect.left - okRect.left;
  OWL::TPoint origin = okRect.TopLeft();
  ScreenToClient(origin);
  const OWL::TSize size = okRect.Size();
  m_split[0]->SetWindowText(m_splitText[0]);
  m_split[0]->MoveWindow(origin.x - pitch, origin.y, size.cx, size.cy, false);
  // HasMenu is read at this moment, so a menu filled before set-up is reflected in the mark.
  m_split[0]->UpdateMark(m_split[0]->HasMenu());
  m_split[0]->ShowWindow(SW_SHOW);
  if (m_splitText[1].IsEmpty()) {
    m_split[1]->ShowWindow(SW_HIDE);
    return;
  }
  m_split[1]->SetWindowText(m_splitText[1]);
  m_split[1]->MoveWindow(origin.x - 2 * pitch, origin.y, size.cx, size.cy, false);
  m_split[1]->UpdateMark(m_split[1]->HasMenu());
  m_split[1]->ShowWindow(SW_SHOW);
}

// --- Pages ---

bool TLPropertySheet::SelectPage(int index) {
  if (index < 0 || index >= GetPageCount() || !IsWindow()) return false;
  // Choosing the page already in front succeeds without asking it or activating it again.
  if (index == m_current) return true;
  TLPropertyPage* current = GetPage(m_current);
  // KillActive answers true to refuse. A page without a window is not asked.
  if (current != nullptr && current->IsWindow() && current->KillActive()) return false;
  return ShowPage(index);
}

// Shows a page without asking the one in front (made on its first showing).
bool TLPropertySheet::ShowPage(int index) {
  TLPropertyPage* page = GetPage(index);
  if (page == nullptr) return false;
  if (!page->IsWindow()) {
    // From here on the page counts as a window child; the destructor tells by GetParentO that it
    // must not delete it itself.
    page->SetParent(this);
    if (!page->Create()) return false;
    // Done once per page, together with the tab order, because this branch runs only while the
    // page has no window.
    static_cast<QWidget*>(page->GetHandle())->installEventFilter(&d->pageKeys);
    OrderTabStops(page);
  }
  page->MoveWindow(d->pageArea.left, d->pageArea.top, page->Attr.W, page->Attr.H);
  TLPropertyPage* previous = GetPage(m_current);
  const int previousIndex = m_current;
  // m_current already names the new page while its SetActive runs. If the page refuses, the old
  // index comes back; the previous page has not been hidden yet, so it simply stays in front.
  m_current = index;
  if (page->SetActive() != 0) {
    m_current = previousIndex;
    return false;
  }
  if (previous != nullptr && previous != page) previous->ShowWindow(SW_HIDE);
  page->ShowWindow(SW_SHOW);
  // After a click the tab bar is already on this index. For other ways of switching it follows
  // here, silently, since its signal would ask for the same switch again.
  if (d->tabs != nullptr && d->tabs->currentIndex() != index) {
    const QSignalBlocker block(d->tabs.data());
    d->tabs->setCurrentIndex(index);
  }
  return true;
}

// --- Closing ---

void TLPropertySheet::PerformOk() {
  TLPropertyPage* current = GetPage(m_current);
  // The page in front may hold the sheet open before any page is asked to apply.
  if (current != nullptr && current->IsWindow() && current->KillActive()) return;
  for (int index = 0; index < GetPageCount(); ++index) {
    TLPropertyPage* page = GetPage(index);
    // Pages never shown have no controls to save, so their records stay as they are.
    if (!page->IsWindow()) continue;
    if (page->Apply() != TLPropertyPage::kApplyAccepted) {
      // ShowPage rather than SelectPage, because the page in front has already agreed to go. With
      // page 0 in front and page 2 refusing, page 2 comes up, page 3 is not asked, and what pages
      // 0 and 1 applied stays applied.
      if (index != m_current) ShowPage(index);
      return;
    }
  }
  EndDialog(IDOK);
}

void TLPropertySheet::CmOk() {
  // Stored before PerformOk, which may bring a refusing page to the front or end the dialog.
  StoreClosingPageIndex();
  // Clears a choice left over from a drop-down command that a page refused, so that a later plain
  // OK is not taken for it.
  m_splitChoice[0] = m_splitChoice[1] = false;
  PerformOk();
}

void TLPropertySheet::CmCancel() {
  TLPropertyPage* current = GetPage(m_current);
  // Only the page in front can stop Cancel; Reset then goes to each page that has a window, and
  // its answer is not asked for.
  if (current != nullptr && current->IsWindow() && !current->QueryCancel()) return;
  for (TLPropertyPage* page : m_pages) {
    if (page->IsWindow()) page->Reset();
  }
  EndDialog(IDCANCEL);
}

void TLPropertySheet::SplitClicked(unsigned buttonId) {
  StoreClosingPageIndex();
  const int slot = SplitSlot(buttonId);
  // A button with a menu only opens it here; the entry picked comes back as a command of its own
  // through Find. A button without one goes straight to PerformOk, like OK.
  if (m_split[slot]->HasMenu()) {
    m_split[slot]->ShowDropDown();
    return;
  }
  m_splitChoice[slot] = false;
  PerformOk();
}

void TLPropertySheet::CmSplit1() { SplitClicked(kSplitButton1); }
void TLPropertySheet::CmSplit2() { SplitClicked(kSplitButton2); }

void TLPropertySheet::CmDropDown(unsigned id) {
  StoreClosingPageIndex();
  // Choice and command are recorded before PerformOk because the dialog may end inside it, after
  // which the caller reads them.
  m_splitChoice[0] = true;
  m_splitCommand[0] = static_cast<int>(id);
  PerformOk();
}

void TLPropertySheet::CmHelp() {
  if (TLPropertyPage* page = GetPage(m_current)) page->Help();
}

bool TLPropertySheet::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kSplitButton1, &TLPropertySheet::CmSplit1),
      OWL::CommandEntry(kSplitButton2, &TLPropertySheet::CmSplit2),
      OWL::CommandRangeEntry(kFirstDropDownCommand, kLastDropDownCommand, &TLPropertySheet::CmDropDown),
      OWL::CommandEntry(kHelpButton, &TLPropertySheet::CmHelp),
      OWL::CommandEntry(CommandIds::kContextHelp, &TLPropertySheet::CmHelp),
  };
  // A subclass that searches its own table first, as TLPrintPropertySheet does, takes its commands
  // before this range sees them; what matches neither table goes to TDialog.
  return SearchTable(table, info) || TDialog::Find(info);
}
