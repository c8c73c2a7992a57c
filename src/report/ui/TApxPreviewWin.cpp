/*
 * Shows a laid-out print-out page by page in its own window, with tools for paging, zoom, export
 * and printing. RunPrintPreview creates the window, lets it stand in for the hidden main window
 * and runs a nested event loop until EndPreview quits it. Client, container and page are nested
 * windows: zooming resizes the container, its size event calls FitPage, which places the page, and
 * the page's paint handler draws through the print-out. Tools send their command through
 * RouteCommand and then call UpdateTools. Page limits come from the printer's dialog data, filled
 * in SetupWindow.
 */
#include "report/ui/TApxPreviewWin.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QLayout>
#include <QPalette>
#include <QTimer>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "shell/AppGlobals.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/NestedLoop.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TDC.h"
#include "platform/owl/MenuText.h"
#include "platform/owl/TMdi.h"
#include "platform/owl/TPrinter.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/PrinterN.h"
#include "report/ui/ReportPrintOut.h"
#include "report/ui/TdcDevice.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"

namespace {

// Zooming doubles and halves from 1, so the factors are 1, 2 and 4.
constexpr int kMaxZoom = 4;
constexpr int kScrollUnit = 10;

// "Print To @1" with the printer's name.
CStringW PrintToText(const CStringW& name) {
  CStringW text = GetResString(StringIds::kPrintTo);
  // The printer's name as it stands: an "&" in it is no mnemonic.
  text.ReplaceFirst(CStringW(u"@1"), OWL::MenuPlainText(name));
  return text;
}

CStringW PageText(int page) {
  CStringW text = GetResString(StringIds::kPreviewPage);
  text.ReplaceFirst(CStringW(u"%d"), CStringW::FromStdUtf8(std::to_string(page)));
  return text;
}

}  // namespace

// --- The tool bar's layout ---

// Lays the tools out left to right and starts a new row where the next one
// would not fit; its height follows the rows its width needs.
class ToolFlowLayout : public QLayout {
 public:
  explicit ToolFlowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(2, 2, 2, 2);
    setSpacing(2);
  }
  // QLayout leaves its items to the derived class, so they are taken out and deleted here until
  // takeAt answers null.
  ~ToolFlowLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override { m_items.append(item); }
  int count() const override { return int(m_items.size()); }
  // An index out of range gives null, which is how Qt finds the end of a layout's items.
  QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  // Arrange does not read the rectangle's height, so 0 serves for measuring.
  int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
  }
  QSize sizeHint() const override {
    // The preferred size is one single row: the widths added up and the height of the tallest
    // tool. Wrapping starts when less width is given.
    QSize size;
    for (const QLayoutItem* item : m_items) size.rwidth() += item->sizeHint().width() + spacing();
    for (const QLayoutItem* item : m_items) size.setHeight(std::max(size.height(), item->sizeHint().height()));
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  }
  QSize minimumSize() const override {
    // The widest single tool sets the minimum, so the window can shrink until the tools stand one
    // below the other.
    QSize size;
    for (const QLayoutItem* item : m_items) size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  }

 private:
  // Places the items in rows within the rectangle (only measures when not
  // applying); answers the height used.
  int Arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
      const QSize hint = item->sizeHint();
      // QRect's right edge is the last pixel inside, hence the 1. In an area 100 wide from x = 2
      // with spacing 2, a first tool of 60 puts the next at 64; one of 38 ends at 102 and fits,
      // one of 40 ends at 104 and wraps. The first test keeps a tool wider than the area from
      // leaving an empty row before it.
      if (x > area.x() && x + hint.width() > area.right() + 1) {
        x = area.x();
        y += rowHeight + spacing();
        rowHeight = 0;
      }
      if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
      x += hint.width() + spacing();
      rowHeight = std::max(rowHeight, hint.height());
    }
    const QMargins margins = contentsMargins();
    // The vertical position already holds the rectangle's top and the upper margin, so the top is
    // taken off and just the lower margin is added.
    return y + rowHeight - rect.y() + margins.bottom();
  }

  QList<QLayoutItem*> m_items;
};

// --- The page, its container and the scrolling client ---

// The page window: draws one page of the print-out at its own size, in the
// screen's device pixels (at a scale of 2 a page drawn at the window's
// logical size and blown up would be blurred).
class TMyPreviewPage : public OWL::TWindow {
 public:
  TMyPreviewPage(OWL::TWindow* parent, Report::ReportPrintOut* printout) : TWindow(parent), m_printout(printout) {}
  void SetPageNumber(int page) {
    m_page = page;
    Invalidate();
  }
  // The part of the page in the rectangle (window coordinates) at the pixel
  // ratio: an image of rect × ratio device pixels.
  QImage RenderArea(const QRect& rect, qreal ratio) {
    // Rounded up so that a fraction of a pixel is still covered: 101 at a ratio of 1.5 needs 152.
    // At least 1, as an empty image cannot be painted on.
    const QSize size(std::max(1, int(std::ceil(rect.width() * ratio))), std::max(1, int(std::ceil(rect.height() * ratio))));
    OWL::TBitmap bitmap(size.width(), size.height());
    QImage* image = OWL::ImageOf(bitmap);
    // White is the paper, and also what is shown when the print-out has no such page.
    image->fill(Qt::white);
    const OWL::TRect client = GetClientRect();
    if (m_printout != nullptr && m_printout->HasPage(m_page) && client.Width() > 0 && client.Height() > 0) {
      OWL::TMemoryDC dc(bitmap);
      // Moves the rectangle's corner to the image's origin, so a partial repaint needs an image of
      // just that part. The shift is in device pixels, like the image.
      OWL::PainterOf(dc)->translate(-rect.left() * ratio, -rect.top() * ratio);
      const float width = m_printout->GetPageWidthOf(m_page);
      const float height = m_printout->GetPageHeightOf(m_page);
      m_printout->SetPrintParams(&dc, OWL::TSize(client.Width(), client.Height()));
      // Chosen so that the page's points fill the window exactly: 612 points across 816 window
      // pixels at a ratio of 2 give 816 × 2 × 72 / 612 = 192 dots per inch. Both directions are
      // worked out separately, since the window's sides were rounded to whole pixels. It follows
      // SetPrintParams, which attaches the new context.
      m_printout->GetDevice().SetResolution(float(client.Width() * ratio) * 72 / width,
                                            float(client.Height() * ratio) * 72 / height);
      OWL::TRect page = client;
      m_printout->PrintPage(m_page, page, 0);
      // Detaches the context before it ends with this block; the print-out lives on and would
      // otherwise keep a pointer to it.
      m_printout->SetPrintParams(nullptr, OWL::TSize());
    }
    QImage result = *image;
    // Tells Qt that the image is denser than the window's coordinates, so it is drawn at the
    // rectangle's size and not enlarged.
    result.setDevicePixelRatio(ratio);
    return result;
  }

 protected:
  void SetupWindow() override {
    TWindow::SetupWindow();
    if (QWidget* widget = OWL::WidgetOf(this)) {
      m_painter = std::make_unique<PagePainter>(this);
      // Drawing is done in an event filter on the widget, which sees the paint event before the
      // widget does.
      widget->installEventFilter(m_painter.get());
    }
  }

 private:
  // Paints the page window itself, in device pixels.
  class PagePainter : public QObject {
   public:
    explicit PagePainter(TMyPreviewPage* page) : m_page(page) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      // False passes other events on to the widget; the true at the end stops its own painting,
      // which would cover the page.
      if (event->type() != QEvent::Paint) return false;
      auto* widget = static_cast<QWidget*>(watched);
      // Just the part to be repainted is rendered. At zoom 4 the page window can be far larger
      // than the visible area, and the whole page would cost much more.
      const QRect rect = static_cast<QPaintEvent*>(event)->rect();
      QPainter painter(widget);
      painter.drawImage(rect.topLeft(), m_page->RenderArea(rect, widget->devicePixelRatioF()));
      painter.setPen(Qt::black);
      // A one-pixel pen draws the right and lower lines one pixel beyond the rectangle's size, so
      // it is reduced by 1 to keep the frame inside the window.
      painter.drawRect(widget->rect().adjusted(0, 0, -1, -1));
      return true;
    }

   private:
    TMyPreviewPage* m_page;
  };

  Report::ReportPrintOut* m_printout;
  int m_page = 1;
  // Owned here, as the filter has no Qt parent; a destroyed QObject drops out of the widget's
  // filter list by itself.
  std::unique_ptr<PagePainter> m_painter;
};

// The page container: the grey area around the page; a click beside the
// page zooms in.
class TPageContainer : public OWL::TWindow {
 public:
  TPageContainer(OWL::TWindow* parent, TApxPreviewWin* preview) : TWindow(parent), m_preview(preview) {
    SetBkgndColor(OWL::GetSysColor(COLOR_APPWORKSPACE));
  }

 protected:
  void EvSize(unsigned sizeType, const OWL::TSize& size) override {
    TWindow::EvSize(sizeType, size);
    // Zooming and resizing the window both end up here, so the page is fitted again without either
    // having to ask for it.
    m_preview->FitPage();
  }
  void EvLButtonDown(unsigned /*modKeys*/, const OWL::TPoint& /*point*/) override {
    // Sent as a command, so a click obeys the same limit as the tool: at the highest zoom CmZoomIn
    // changes nothing.
    m_preview->RouteCommand(CommandIds::kPreviewZoomIn);
  }

 private:
  TApxPreviewWin* m_preview;
};

// The scrolling client: the container at the zoom factor times its size.
class TMyClientWindow : public OWL::TWindow {
 public:
  explicit TMyClientWindow(OWL::TWindow* parent) : TWindow(parent) {}
  void SetContainer(TPageContainer* container) { m_container = container; }

  int GetZoom() const { return m_zoom; }
  // May be called before the window exists: the factor is kept, ApplyZoom returns early, and
  // SetupWindow applies it later.
  void SetZoom(int zoom) {
    m_zoom = zoom;
    ApplyZoom();
  }
  OWL::TSize GetContainerSize() const {
    if (m_container == nullptr) return OWL::TSize();
    const OWL::TRect rect = m_container->GetClientRect();
    return OWL::TSize(rect.Width(), rect.Height());
  }

 protected:
  void SetupWindow() override {
    TWindow::SetupWindow();
    QWidget* self = OWL::WidgetOf(this);
    auto* layout = new QVBoxLayout(self);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(self);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The container's size is set by ApplyZoom; a resizable widget would be stretched to the
    // visible area and the zoom lost.
    m_scroll->setWidgetResizable(false);
    m_scroll->horizontalScrollBar()->setSingleStep(kScrollUnit);
    m_scroll->verticalScrollBar()->setSingleStep(kScrollUnit);
    layout->addWidget(m_scroll);
    // Qt moves the container's widget into the scroll area's viewport, so scrolling shifts the
    // container and the page within it together.
    m_scroll->setWidget(OWL::WidgetOf(m_container));
    ApplyZoom();
  }
  void EvSize(unsigned sizeType, const OWL::TSize& size) override {
    TWindow::EvSize(sizeType, size);
    ApplyZoom();
  }

 private:
  void ApplyZoom() {
    if (m_scroll == nullptr || m_container == nullptr) return;
    const OWL::TRect client = GetClientRect();
    // At factor 1 the container is exactly as large as the client, and bars would take room from
    // it and make scrolling necessary.
    const Qt::ScrollBarPolicy policy = m_zoom == 1 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    m_scroll->setHorizontalScrollBarPolicy(policy);
    m_scroll->setVerticalScrollBarPolicy(policy);
    // The positions are read before the resize and set again after it. When the container has
    // shrunk, the bars limit the values to their new range.
    const int x = m_scroll->horizontalScrollBar()->value();
    const int y = m_scroll->verticalScrollBar()->value();
    // A client of 800 by 600 at factor 2 gives a container of 1600 by 1200. The new size reaches
    // TPageContainer::EvSize, which fits the page.
    m_container->MoveWindow(0, 0, client.Width() * m_zoom, client.Height() * m_zoom);
    m_scroll->horizontalScrollBar()->setValue(x);
    m_scroll->verticalScrollBar()->setValue(y);
  }

  TPageContainer* m_container = nullptr;
  QScrollArea* m_scroll = nullptr;
  int m_zoom = 1;
};

// --- The preview window ---

class TApxPreviewWin::Private {
 public:
  QWidget* bar = nullptr;
  QLabel* pageLabel = nullptr;
  // Keyed by command id, so UpdateTools can ask about the command a button sends.
  std::map<unsigned, QToolButton*> buttons;
  // Keyed by the id of the button that opens the menu, not by the ids of its entries.
  std::map<unsigned, QMenu*> menus;
  TMyClientWindow* client = nullptr;
  TPageContainer* container = nullptr;
  TMyPreviewPage* page = nullptr;
  // Points to a local of RunLoop; null whenever no loop is running.
  QEventLoop* loop = nullptr;
};

TApxPreviewWin::TApxPreviewWin(OWL::TWindow* parent, OWL::TPrinter* printer, Report::ReportPrintOut* printout,
                               const CStringW& title)
    : TFrameWindow(parent, title),
      m_printer(printer),
      m_printout(printout),
      m_title(title),
      d(std::make_unique<Private>()) {
  // A top-level window of its own: it has its own taskbar button.
  Attr.AccelTable = kAccelerators;
  SetBkgndColor(OWL::GetSysColor(COLOR_APPWORKSPACE));
  d->client = new TMyClientWindow(nullptr);
  d->container = new TPageContainer(d->client, this);
  // The client's SetupWindow puts the container into its scroll area, so the container has to be
  // known before the windows are created.
  d->client->SetContainer(d->container);
  d->page = new TMyPreviewPage(d->container, printout);
  SetClientWindow(d->client);
}

// Defined here because Private has to be a complete type where its unique_ptr is destroyed.
TApxPreviewWin::~TApxPreviewWin() = default;

const OWL::TResponseTable& TApxPreviewWin::Responses() {
  // Commands with an enabler follow the page or the zoom. For those without one UpdateTools leaves
  // the tool enabled, unless the base class handles the question.
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kPreviewFirstPage, &TApxPreviewWin::CmFirstPage),
      OWL::CommandEntry(CommandIds::kPreviewPreviousPage, &TApxPreviewWin::CmPreviousPage),
      OWL::CommandEntry(CommandIds::kPreviewNextPage, &TApxPreviewWin::CmNextPage),
      OWL::CommandEntry(CommandIds::kPreviewLastPage, &TApxPreviewWin::CmLastPage),
      OWL::CommandEntry(CommandIds::kPreviewZoomIn, &TApxPreviewWin::CmZoomIn),
      OWL::CommandEntry(CommandIds::kPreviewZoomOut, &TApxPreviewWin::CmZoomOut),
      OWL::CommandEntry(CommandIds::kPreviewClose, &TApxPreviewWin::CmClose),
      OWL::CommandEntry(CommandIds::kPreviewSetup, &TApxPreviewWin::CmSetup),
      OWL::CommandEntry(CommandIds::kPreviewExport, &TApxPreviewWin::CmNothing),
      OWL::CommandEntry(CommandIds::kPreviewExportPdf, &TApxPreviewWin::CmExportPdf),
      OWL::CommandEntry(CommandIds::kPreviewExportHtml, &TApxPreviewWin::CmExportHtml),
      OWL::CommandEntry(CommandIds::kPreviewExportExcel, &TApxPreviewWin::CmExportExcel),
      OWL::CommandEntry(CommandIds::kPreviewCopyToClipboard, &TApxPreviewWin::CmCopyToClipboard),
      OWL::CommandEntry(CommandIds::kPreviewPrint, &TApxPreviewWin::CmNothing),
      OWL::CommandEntry(CommandIds::kPrintNow, &TApxPreviewWin::CmPrintNow),
      OWL::CommandEntry(CommandIds::kPrintWithDialog, &TApxPreviewWin::CmPrintWithDialog),
      OWL::EnablerEntry(CommandIds::kPreviewFirstPage, &TApxPreviewWin::CeAtStart),
      OWL::EnablerEntry(CommandIds::kPreviewPreviousPage, &TApxPreviewWin::CeAtStart),
      OWL::EnablerEntry(CommandIds::kPreviewNextPage, &TApxPreviewWin::CeAtEnd),
      OWL::EnablerEntry(CommandIds::kPreviewLastPage, &TApxPreviewWin::CeAtEnd),
      OWL::EnablerEntry(CommandIds::kPreviewZoomIn, &TApxPreviewWin::CeZoomIn),
      OWL::EnablerEntry(CommandIds::kPreviewZoomOut, &TApxPreviewWin::CeZoomOut),
  };
  return table;
}

bool TApxPreviewWin::Find(OWL::TEventInfo& info) { return SearchTable(Responses(), info) || TFrameWindow::Find(info); }

void TApxPreviewWin::SetupWindow() {
  TFrameWindow::SetupWindow();
  QWidget* frame = OWL::WidgetOf(this);
  OWL::TWindow* mainWindow = OWL::TApplication::CurrentMainWindow();
  // The main window's text names the preview; its own title serves when there is no other main
  // window with a live window.
  const CStringW caption = mainWindow != nullptr && mainWindow != this && mainWindow->IsWindow()
                               ? mainWindow->GetWindowText()
                               : m_title;
  SetWindowText(caption + CStringW(u" (Preview)"));

  // The page range goes into the print dialog's data.
  if (m_printout != nullptr && m_printer != nullptr) {
    // HasNextPage, CmPreviousPage and CmLastPage take their limits from this data, so it is filled
    // before the tools are first updated. Twelve printable pages give 1 to 12, with From and To at
    // 0.
    OWL::TPrintDialogData& data = m_printer->GetSetup();
    m_printout->GetDialogInfo(data.MinPage, data.MaxPage, data.FromPage, data.ToPage);
  }

  // The tools wrap into a further row when the window is too narrow for
  // them (a main window at a large scale): none hides in an overflow menu.
  auto* bar = new QWidget(frame);
  auto* flow = new ToolFlowLayout(bar);
  // Greyed tools stay readable.
  QPalette palette = bar->palette();
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(112, 112, 112));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(112, 112, 112));
  bar->setPalette(palette);
  d->bar = bar;
  auto addButton = [this, bar, flow](unsigned id, const QString& text, int width) {
    auto* button = new QToolButton(bar);
    button->setText(text);
    // A tool tip shows no mnemonic, so the marker is taken out of the text.
    button->setToolTip(QString(text).remove(QLatin1Char('&')));
    button->setMinimumSize(width, 24);
    // Clicking a tool leaves the keyboard with the client.
    button->setFocusPolicy(Qt::NoFocus);
    // The tools are brought up to date after the command, since paging or zooming may have reached
    // a limit. RunPrintPreview keeps the window until its loop has ended, so a command that ends
    // the preview still leaves the buttons in place here.
    QObject::connect(button, &QToolButton::clicked, bar, [this, id] {
      RouteCommand(id);
      UpdateTools();
    });
    flow->addWidget(button);
    d->buttons[id] = button;
    return button;
  };
  auto addSeparator = [bar, flow] {
    auto* line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(8);
    flow->addWidget(line);
  };
  auto addMenu = [this, bar](unsigned buttonId, QToolButton* button, const std::vector<std::pair<unsigned, CStringW>>& items) {
    auto* menu = new QMenu(button);
    for (const auto& [id, text] : items) {
      QAction* action = menu->addAction(OWL::ToQString(text));
      action->setData(id);
      // The bar is the connection's context: when it goes, the connection goes too, and the
      // captured window is not called afterwards.
      QObject::connect(action, &QAction::triggered, bar, [this, id = id] {
        RouteCommand(id);
        UpdateTools();
      });
    }
    button->setMenu(menu);
    // A click opens the menu at once instead of sending the button's own command.
    button->setPopupMode(QToolButton::InstantPopup);
    d->menus[buttonId] = menu;
  };

  addSeparator();
  const struct {
    unsigned id;
    QStyle::StandardPixmap fallback;
  } arrows[] = {{CommandIds::kPreviewFirstPage, QStyle::SP_MediaSkipBackward},
                {CommandIds::kPreviewPreviousPage, QStyle::SP_MediaSeekBackward},
                {CommandIds::kPreviewNextPage, QStyle::SP_MediaSeekForward},
                {CommandIds::kPreviewLastPage, QStyle::SP_MediaSkipForward}};
  for (const auto& arrow : arrows) {
    QToolButton* button = addButton(arrow.id, QString(), 24);
    // The picture is looked up under the command's own id; the style's standard icon stands in
    // when there is none.
    OWL::TBitmap bitmap(nullptr, arrow.id);
    if (bitmap.IsValid())
      button->setIcon(QIcon(QPixmap::fromImage(*OWL::ImageOf(bitmap))));
    else
      button->setIcon(frame->style()->standardIcon(arrow.fallback));
    addSeparator();
  }
  d->pageLabel = new QLabel(OWL::ToQString(PageText(1)), bar);
  d->pageLabel->setFrameShape(QFrame::Panel);
  d->pageLabel->setFrameShadow(QFrame::Sunken);
  // Room for four digits from the start, so the tools after the label do not shift, or wrap
  // differently, when page 9 becomes page 10.
  d->pageLabel->setMinimumWidth(d->pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("Page 0000")) + 8);
  flow->addWidget(d->pageLabel);
  addSeparator();
  addButton(CommandIds::kPreviewZoomIn, OWL::ToQString(GetResString(StringIds::kPreviewZoomIn)), 66);
  addSeparator();
  addButton(CommandIds::kPreviewZoomOut, OWL::ToQString(GetResString(StringIds::kPreviewZoomOut)), 66);
  addSeparator();
  // Read once, while the bar is built: an exporter set after the window's creation would get no
  // Export tool. The same holds for the Setup tool below.
  if (m_exporter != nullptr) {
    QToolButton* exportButton =
        addButton(CommandIds::kPreviewExport, OWL::ToQString(GetResString(StringIds::kExport)), 80);
    addMenu(CommandIds::kPreviewExport, exportButton,
            {{CommandIds::kPreviewExportPdf, GetResString(StringIds::kExportToPdf)},
             {CommandIds::kPreviewExportHtml, GetResString(StringIds::kExportToHtml)},
             {CommandIds::kPreviewExportExcel, GetResString(StringIds::kExportToExcel)},
             {CommandIds::kPreviewCopyToClipboard, GetResString(StringIds::kCopyToClipboard)}});
    addSeparator();
  }
  QToolButton* printButton =
      addButton(CommandIds::kPreviewPrint, OWL::ToQString(GetResString(StringIds::kPreviewPrint)), 80);
  // The entry with the printer's name has to stay first: CmPrintWithDialog changes the text of the
  // first entry.
  addMenu(CommandIds::kPreviewPrint, printButton,
          {{CommandIds::kPrintNow, PrintToText(m_printer ? m_printer->GetDeviceName() : CStringW())},
           {CommandIds::kPrintWithDialog, PrintToText(CStringW(u"..."))}});
  addSeparator();
  if (m_setupAllowed) {
    addButton(CommandIds::kPreviewSetup, OWL::ToQString(GetResString(StringIds::kPreviewSetup)), 80);
    addSeparator();
  }
  addButton(CommandIds::kPreviewClose, OWL::ToQString(GetResString(StringIds::kPreviewClose)), 66);
  // Put in at index 0 so that the bar stands above the client, which the frame's layout already
  // holds.
  if (auto* layout = qobject_cast<QVBoxLayout*>(frame->layout())) layout->insertWidget(0, bar);

  // The number comes before the fit, and the tools last, when page, limits and zoom are settled.
  d->page->SetPageNumber(m_currentPage);
  FitPage();
  UpdateTools();
  d->client->SetFocus();
}

void TApxPreviewWin::CleanupWindow() {
  // Should the window be destroyed while the loop runs, RunLoop still returns to its caller.
  if (d->loop != nullptr) d->loop->quit();
  TFrameWindow::CleanupWindow();
}

// Closing does not destroy the window: it ends the loop with result 0, and RunPrintPreview still
// reads the geometry before destroying it.
void TApxPreviewWin::EvClose() { EndPreview(0); }

void TApxPreviewWin::RunLoop() {
  // A preview ended before its loop began had no loop to quit, so starting one now would wait for
  // an end that has already happened.
  if (m_ended) return;
  QEventLoop loop;
  d->loop = &loop;
  OWL::InNestedLoop(GetWindowText(), [&loop] { return loop.exec(); });
  d->loop = nullptr;
}

void TApxPreviewWin::EndPreview(int result) {
  // Result and flag are set before the loop is told to quit, so they stand when RunLoop returns,
  // or when it has not started yet.
  m_result = result;
  m_ended = true;
  if (d->loop != nullptr) d->loop->quit();
}

int TApxPreviewWin::GetZoom() const { return d->client->GetZoom(); }

// --- Pages ---

bool TApxPreviewWin::HasNextPage() const {
  if (m_printout == nullptr) return false;
  // Both limits count: the dialog data's last page and the pages the print-out really has. Without
  // a printer the second decides alone.
  const int maxPage = m_printer != nullptr ? m_printer->GetSetup().MaxPage : 0x7FFFFFFF;
  return m_currentPage < maxPage && m_printout->HasPage(m_currentPage + 1);
}

void TApxPreviewWin::SetPage(int page) {
  // The number is not checked here; the callers stay within the limits. It is set before FitPage,
  // which measures the current page.
  m_currentPage = page;
  d->page->SetPageNumber(page);
  if (d->pageLabel != nullptr) d->pageLabel->setText(OWL::ToQString(PageText(page)));
  // A page of another size gets its own fit.
  FitPage();
  UpdateTools();
}

void TApxPreviewWin::CmFirstPage() { SetPage(1); }

void TApxPreviewWin::CmPreviousPage() {
  const int minPage = m_printer != nullptr ? m_printer->GetSetup().MinPage : 1;
  // The larger of the dialog data's first page and 1 is the lower limit; at the limit the command
  // does nothing.
  if (m_currentPage > minPage && m_currentPage > 1) SetPage(m_currentPage - 1);
}

void TApxPreviewWin::CmNextPage() {
  if (HasNextPage()) SetPage(m_currentPage + 1);
}

void TApxPreviewWin::CmLastPage() {
  // Goes forward from the current page, asking for one page after the other. From page 3 with a
  // last page of 10 it stops at 10, or earlier if the print-out ends earlier.
  int page = m_currentPage;
  while (m_printout != nullptr && m_printout->HasPage(page + 1) &&
         (m_printer == nullptr || page < m_printer->GetSetup().MaxPage))
    ++page;
  SetPage(page);
}

void TApxPreviewWin::CeAtStart(OWL::TCommandEnabler& enabler) { enabler.Enable(m_currentPage != 1); }

void TApxPreviewWin::CeAtEnd(OWL::TCommandEnabler& enabler) { enabler.Enable(HasNextPage()); }

// --- Zoom and fit ---

void TApxPreviewWin::CmZoomIn() {
  // From 1 to 2 to 4, then no further. The tools are updated here as well, because a click beside
  // the page does not come through a tool's button.
  if (GetZoom() < kMaxZoom) d->client->SetZoom(GetZoom() * 2);
  UpdateTools();
}

void TApxPreviewWin::CmZoomOut() {
  if (GetZoom() > 1) d->client->SetZoom(GetZoom() / 2);
  UpdateTools();
}

void TApxPreviewWin::CeZoomIn(OWL::TCommandEnabler& enabler) { enabler.Enable(GetZoom() < kMaxZoom); }

void TApxPreviewWin::CeZoomOut(OWL::TCommandEnabler& enabler) { enabler.Enable(GetZoom() > 1); }

// Compares the shape of the room inside the margins with that of the page; the side that runs out
// first is filled and the other follows in proportion. A page of 600 by 800 in a room of 800 by
// 600 has 0.75 against 1.33: the height is filled and the width is 600 × 600 / 800 = 450. In a
// room of 400 by 800 it is 2 against 1.33: the width is filled and the height becomes 533. Equal
// shapes count as filling the height.
bool TApxPreviewWin::ComputePageFit(int containerWidth, int containerHeight, float pageWidth, float pageHeight,
                                    OWL::TRect& page, int& mode) {
  // No room inside the margins, or a page without area: nothing to fit.
  const int roomWidth = containerWidth - 2 * kMargin;
  const int roomHeight = containerHeight - 2 * kMargin;
  // Written as "not greater than 0", so a size that is not a number is refused too. On false
  // neither the rectangle nor the mode has been changed.
  if (roomWidth <= 0 || roomHeight <= 0 || !(pageWidth > 0) || !(pageHeight > 0)) return false;
  if (float(roomHeight) / float(roomWidth) <= pageHeight / pageWidth) {
    mode = kFitHeight;
    // A very narrow page would round to 0 and vanish; it keeps one pixel.
    const int width = std::max(1, int(std::lround(roomHeight * pageWidth / pageHeight)));
    page = OWL::TRect(kMargin, kMargin, kMargin + width, kMargin + roomHeight);
  } else {
    mode = kFitWidth;
    const int height = std::max(1, int(std::lround(roomWidth * pageHeight / pageWidth)));
    page = OWL::TRect(kMargin, kMargin, kMargin + roomWidth, kMargin + height);
  }
  return true;
}

void TApxPreviewWin::FitPage() {
  // Size events can arrive while the windows are still being set up; SetupWindow fits the page
  // itself at its end.
  if (d->container == nullptr || !d->container->IsWindow()) return;
  const OWL::TRect area = d->container->GetClientRect();
  const float width = m_printout != nullptr ? m_printout->GetPageWidthOf(m_currentPage) : 0;
  const float height = m_printout != nullptr ? m_printout->GetPageHeightOf(m_currentPage) : 0;
  OWL::TRect page;
  int mode = kFitNone;
  // Without a print-out the page's sides are 0 and the fit is refused; the page then keeps its
  // last place and the mode its last value.
  if (!ComputePageFit(area.Width(), area.Height(), width, height, page, mode)) return;
  m_fitMode = mode;
  d->page->MoveWindow(page);
  d->page->Invalidate();
}

OWL::TRect TApxPreviewWin::GetPageRect() const {
  // Goes through screen coordinates, so the result is relative to the container however far it is
  // scrolled.
  const OWL::TRect rect = d->page->GetWindowRect();
  OWL::TPoint topLeft(rect.left, rect.top);
  d->container->ScreenToClient(topLeft);
  return OWL::TRect(topLeft.x, topLeft.y, topLeft.x + rect.Width(), topLeft.y + rect.Height());
}

OWL::TSize TApxPreviewWin::GetContainerSize() const { return d->client->GetContainerSize(); }

OWL::TWindow* TApxPreviewWin::GetPageWindow() const { return d->page; }

// --- Tool bar ---

void TApxPreviewWin::UpdateTools() {
  for (auto& [id, button] : d->buttons) {
    OWL::TCommandEnabler enabler(id);
    EvCommandEnable(enabler);
    // A command that no enabler answers for counts as enabled; otherwise the tools without an
    // entry in the table would be grey for good.
    button->setEnabled(!enabler.GetHandled() || enabler.IsEnabled());
  }
}

bool TApxPreviewWin::HasTool(unsigned id) const {
  // The page label is no button and has no command, so it is looked for apart from the map.
  if (id == kPageGadget) return d->pageLabel != nullptr;
  return d->buttons.count(id) != 0;
}

bool TApxPreviewWin::IsToolEnabled(unsigned id) const {
  auto found = d->buttons.find(id);
  return found != d->buttons.end() && found->second->isEnabled();
}

bool TApxPreviewWin::IsToolShown(unsigned id) const {
  auto found = d->buttons.find(id);
  if (found == d->buttons.end() || !found->second->isVisible()) return false;
  QWidget* frame = OWL::WidgetOf(this);
  const QRect place(found->second->mapTo(frame, QPoint(0, 0)), found->second->size());
  // A tool cut off by the frame's edge counts as not shown, even though Qt calls it visible.
  return frame->rect().contains(place);
}

CStringW TApxPreviewWin::GetToolText(unsigned id) const {
  if (id == kPageGadget) return d->pageLabel ? OWL::FromQString(d->pageLabel->text()) : CStringW();
  auto found = d->buttons.find(id);
  return found == d->buttons.end() ? CStringW() : OWL::FromQString(found->second->text());
}

CStringW TApxPreviewWin::GetPageText() const { return GetToolText(kPageGadget); }

CStringW TApxPreviewWin::GetMenuItemText(unsigned buttonId, int index) const {
  auto found = d->menus.find(buttonId);
  if (found == d->menus.end()) return CStringW();
  const QList<QAction*> actions = found->second->actions();
  // An unknown button or an index outside the menu gives an empty text instead of an error.
  if (index < 0 || index >= actions.size()) return CStringW();
  return OWL::FromQString(actions[index]->text());
}

// --- Export and print ---

void TApxPreviewWin::CmExportPdf() {
  // Without an exporter the export and print commands do nothing, however they were sent.
  if (m_exporter) m_exporter->ExportToFileWithSheet(this, Report::ReportExporterToolBox::FilterPdf, true);
}

void TApxPreviewWin::CmExportHtml() {
  if (m_exporter) m_exporter->ExportToFileWithSheet(this, Report::ReportExporterToolBox::FilterHtml, true);
}

void TApxPreviewWin::CmExportExcel() {
  if (m_exporter) m_exporter->ExportToFileWithSheet(this, Report::ReportExporterToolBox::FilterExcel, true);
}

void TApxPreviewWin::CmCopyToClipboard() {
  if (m_exporter) m_exporter->ExportToPath(Report::ReportExporterToolBox::FilterClipboard, false);
}

void TApxPreviewWin::CmPrintNow() {
  // There is no dialog in which a current page could be preset, so -1 is passed instead of one.
  if (m_exporter) m_exporter->Print(this, m_printer, false, -1);
}

void TApxPreviewWin::CmPrintWithDialog() {
  if (m_exporter == nullptr) return;
  m_exporter->Print(this, m_printer, true, m_currentPage);
  // The dialog may have chosen another printer.
  OWL::TPrinter* appPrinter = GetAppPrinter();
  // The application's printer is asked first, and the preview's own when there is none.
  const CStringW name = appPrinter != nullptr ? appPrinter->GetDeviceName()
                                              : (m_printer ? m_printer->GetDeviceName() : CStringW());
  auto found = d->menus.find(CommandIds::kPreviewPrint);
  // The first entry is the one that prints without a dialog; it has to name the printer it will
  // use.
  if (found != d->menus.end() && !found->second->actions().isEmpty())
    found->second->actions().first()->setText(OWL::ToQString(PrintToText(name)));
}

// --- Running the preview ---

namespace {

// Makes the child the active one with the keyboard, when it is still there;
// again once the shown main window has been activated by the desktop.
void ReturnToChild(OWL::TMDIClient& client, OWL::TMDIChild* child) {
  const auto activate = [&client, child] {
    // The child may have been closed since it was noted. Its pointer is looked up among the
    // present children, which compares addresses alone, before it is used.
    const std::vector<OWL::TMDIChild*> children = client.GetMDIChildren();
    if (std::find(children.begin(), children.end(), child) == children.end() || !child->IsWindowVisible()) return;
    if (client.GetActiveMDIChild() != child) client.ActivateChild(child);
    OWL::TWindow* inner = child->GetClientWindow();
    if (inner != nullptr && inner->IsWindow()) inner->SetFocus();
  };
  activate();
  // The timers fire after this function has returned. The widget is their context and is checked
  // again, so they do nothing once it is gone.
  QPointer<QWidget> area(OWL::WidgetOf(&client));
  // The desktop activates the shown window at a moment of its own, so the child is asked for at
  // once and after 100 and 300 milliseconds. A try while another window is active is skipped, so
  // it does not pull the focus away.
  for (int delay : {0, 100, 300}) {
    QTimer::singleShot(delay, area, [area, activate] {
      if (area != nullptr && area->window()->isActiveWindow()) activate();
    });
  }
}

}  // namespace

int RunPrintPreview(OWL::TPrinter* printer, Report::ReportPrintOut* printout, const CStringW& title,
                    bool setupAllowed, Report::ReportExporterToolBox* exporter) {
  auto preview = std::make_unique<TApxPreviewWin>(nullptr, printer, printout, title);
  // Set before Create, because SetupWindow decides from them which tools to build.
  preview->SetSetupAllowed(setupAllowed);
  preview->SetExporter(exporter);
  preview->Create();
  OWL::TWindow* mainWindow = OWL::TApplication::CurrentMainWindow();
  // Without a live main window the preview runs by itself, and the steps for hiding and restoring
  // are skipped.
  const bool hasMain = mainWindow != nullptr && mainWindow->IsWindow();
  QWidget* mainWidget = hasMain ? OWL::WidgetOf(mainWindow) : nullptr;
  QWidget* previewWidget = OWL::WidgetOf(preview.get());
  // The preview takes the main window's place (the same frame, so the same
  // inner geometry), and gives it back at the end. A maximised main window
  // gives its normal place and its maximised state: the preview is
  // maximised too, and the main window keeps both for afterwards.
  const bool mainMaximised = mainWidget != nullptr && mainWidget->isMaximized();
  if (mainWidget != nullptr)
    previewWidget->setGeometry(mainMaximised ? mainWidget->normalGeometry() : mainWidget->geometry());
  // The document window the preview came from: hiding and showing the main
  // window lets the desktop activate another one (the start page or another
  // file's), so it is made the active one again afterwards.
  auto* frame = hasMain ? dynamic_cast<OWL::TMDIFrame*>(mainWindow) : nullptr;
  OWL::TMDIClient* client = frame != nullptr ? frame->GetMDIClient() : nullptr;
  // Noted before the main window is hidden, since hiding may already change the active child.
  OWL::TMDIChild* from = client != nullptr ? client->GetActiveMDIChild() : nullptr;
  // The preview appears before the main window is hidden, so the program has a visible window
  // throughout the exchange.
  preview->ShowWindow(mainMaximised ? SW_SHOWMAXIMIZED : SW_SHOW);
  if (hasMain) mainWindow->ShowWindow(SW_HIDE);
  preview->RunLoop();
  const int result = preview->GetResult();
  if (hasMain) {
    if (previewWidget->isMaximized()) {
      // Still maximised: the main window is too, its normal place kept.
      mainWindow->ShowWindow(SW_SHOWMAXIMIZED);
    } else {
      // A moved or resized preview moves the main window with it (restored
      // first when it was maximised).
      if (mainMaximised) mainWidget->showNormal();
      // Read from the preview while its window still exists; Destroy comes after this.
      mainWidget->setGeometry(previewWidget->geometry());
      mainWindow->ShowWindow(SW_SHOW);
    }
  }
  preview->Destroy();
  // Comes after Destroy, so the preview no longer competes for the activation.
  if (from != nullptr) ReturnToChild(*client, from);
  return result;
}
