/*
 * Puts a table's grid on the screen: one view object joins the window, with its commands, painting
 * and scroll bars, to the grid's cursor, selection and copy zone. Commands arrive through Find and
 * mostly act on the grid, while changes of the table arrive through Update and become areas to
 * repaint. Layout measures the fonts and divides the client area; painting, tooltips and scroll
 * bars rely on what it left, so it has to run before them. An edited text goes through
 * SetCellText, which checks it, stores it and records it for undo.
 */
#include "grid/ui/BDTView.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/ColumnHeaderFit.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/Progress.h"
#include "foundation/RigaList.h"
#include "grid/Cursore.h"
#include "grid/PasteText.h"
#include "grid/ZonaSelezione.h"
#include "grid/ui/CellaBase.h"
#include "grid/ui/QulDataWindow.h"
#include "grid/ui/QulWinMgr.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TBrush.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TFont.h"
#include "platform/owl/TMdi.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TPen.h"
#include "platform/owl/TScrollBar.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/AppCaret.h"
#include "shell/AppGlobals.h"
#include "shell/CommandIds.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/MsgMgr.h"
#include "shell/ui/ShBaseFrame.h"
#include "shell/ui/StyleFontCache.h"
#include "shell/ui/UiResources.h"
#include "shell/ui/WindowPosizione.h"

namespace {

constexpr unsigned kMenuTable = 3051;
constexpr unsigned kMenuHelp = 3052;
constexpr unsigned kMenuWindow = 3053;
constexpr unsigned kStrHelp = 3271;
constexpr unsigned kStrWindow = 3272;

// The arrow of a row button (11 × 10): black on the button gray, mapped to
// the system's button colours.
std::unique_ptr<OWL::TBitmap> MakeArrow(bool up) {
  auto bitmap = std::make_unique<OWL::TBitmap>(11, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 11; ++x) bitmap->SetPixel(x, y, OWL::TColor(192, 192, 192));
  }
  // A bar and a triangle: up for the first row, down for the last.
  for (int x = 1; x < 10; ++x) bitmap->SetPixel(x, up ? 1 : 8, OWL::TColor::Black);
  for (int i = 0; i < 5; ++i) {
    const int y = up ? 3 + i : 6 - i;
    for (int x = 5 - i; x <= 5 + i; ++x) bitmap->SetPixel(x, y, OWL::TColor::Black);
  }
  bitmap->MapUIColors();
  return bitmap;
}

// Right and bottom edges lie outside a rectangle, so two that only share an edge do not touch: an
// update ending at 100 leaves out an area starting at 100.
bool Touches(const OWL::TRect& update, const OWL::TRect& area) {
  return update.left < area.right && update.right > area.left && update.top < area.bottom &&
         update.bottom > area.top;
}

// The grid's cursor and edit pens.
const OWL::TPen& CursorPen() {
  // Made at the first call and kept until the program ends, since every paint of the marks needs
  // it.
  static const OWL::TPen pen(OWL::TColor::Black, 2, PS_SOLID);
  return pen;
}

const OWL::TPen& EditingPen() {
  static const OWL::TPen pen(OWL::TColor(0, 0, 160), 2, PS_SOLID);
  return pen;
}

// Null when the resources or the font are not there; a caller then measures or draws with the font
// that the device context already holds, or gives up.
const OWL::TFont* UiFont(UiResources::FontIndex index) {
  UiResources* resources = GetUiResources();
  return resources != nullptr ? resources->GetFont(index) : nullptr;
}

// The font is put back before returning, so that Layout can measure both bands one after the other
// with the same device context.
int BandHeight(OWL::TDC& dc, UiResources::FontIndex index) {
  const OWL::TFont* font = UiFont(index);
  if (font != nullptr) dc.SelectObject(*font);
  OWL::TTextMetrics metrics;
  dc.GetTextMetrics(metrics);
  dc.RestoreFont();
  return HeaderLineHeight(metrics.tmHeight, metrics.tmExternalLeading);
}

}  // namespace

// Returns the column width in tenths of a millimetre that shows the whole header, or 0 when it
// cannot be measured. A text of 60 pixels at 96 dpi needs 66 pixels; 66 * 254 / 96 is 174.6,
// rounded up to 175, plus one gives 176, and 176 * 96 / 254 comes back as 66 pixels after rounding
// down.
int BDTView::MeasureHeaderWidth(const CStringW& text) {
  OWL::TScreenDC dc;
  const OWL::TFont* font = UiFont(UiResources::kFont9Normal);
  if (font == nullptr) return 0;
  dc.SelectObject(*font);
  const int textWidth = dc.GetTextExtent(text).cx;
  dc.RestoreFont();
  const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
  if (textWidth <= 0 || dpi <= 0) return 0;
  // The header cell draws its text 2 pixels inside each side and its frame
  // on the last pixel; one more pixel keeps the text off the frame.
  const int pixels = textWidth + 2 + 2 + 2;
  // Tenths of a millimetre at 100% zoom, rounded up, and one more so that
  // the grid's rounding down to pixels (GetWidthScale) never takes a pixel.
  return (pixels * 254 + dpi - 1) / dpi + 1;
}

namespace {

// Each id from 2523 to 2538, the range that Find sends to CmMove, needs a case here; 0 makes
// CmMove ignore the command. The ids 2525 and 2538 both move left.
int CursorCode(unsigned id) {
  switch (id) {
    case 2523: return Cursore::kRight;
    case 2524: return Cursore::kBlockRight;
    case 2525: return Cursore::kLeft;
    case 2526: return Cursore::kBlockLeft;
    case 2527: return Cursore::kUp;
    case 2528: return Cursore::kBlockUp;
    case 2529: return Cursore::kDown;
    case 2530: return Cursore::kBlockDown;
    case 2531: return Cursore::kPageUp;
    case 2532: return Cursore::kPageDown;
    case 2533: return Cursore::kHome;
    case 2534: return Cursore::kEnd;
    case 2535: return Cursore::kFirstCell;
    case 2536: return Cursore::kLastCell;
    case 2537: return Cursore::kNextCell;
    case 2538: return Cursore::kLeft;
    default: return 0;
  }
}

// The results are the codes that ZonaSelezione::Extend switches on, so the two lists have to
// change together. Extend treats 16 like 1 and 15 like 2, so the ids 2561 and 2563 do the same as
// 2560 and 2562.
int ExtendCode(unsigned id) {
  switch (id) {
    case 2560: return 1;
    case 2561: return 16;
    case 2562: return 2;
    case 2563: return 15;
    case 2564: return 3;
    case 2565: return 18;
    case 2566: return 4;
    case 2567: return 17;
    case 2568: return 5;
    case 2569: return 6;
    case 2570: return 7;
    case 2571: return 8;
    case 2572: return 9;
    case 2573: return 10;
    case 2574: return 11;
    case 2575: return 12;
    case 2576: return 13;
    case 2577: return 14;
    default: return 0;
  }
}

// The answer is null for a data unit that is not a table. The new view is returned as a plain
// pointer and nothing here keeps it, so the caller has to take charge of it.
QulDataView* MakeGridView(QulDataUnit& unit, QulDataWindow& window) {
  auto* table = dynamic_cast<BDTabDati*>(&unit);
  return table != nullptr ? new BDTView(table, &window) : nullptr;
}

// Null when there is no active window, or when its view is of another kind or missing;
// dynamic_cast passes a null view through as null.
BDTView* ActiveGrid() {
  QulDataWindow* window = GetWindowManager().GetActiveWindow();
  return window != nullptr ? dynamic_cast<BDTView*>(window->GetView()) : nullptr;
}

}  // namespace

void InstallGridView() {
  // A maker installed earlier stays in place, while the undo services below are set at every call.
  if (GetDataViewMaker() == nullptr) SetDataViewMaker(&MakeGridView);
  UndoViewServices services;
  services.getActiveView = []() -> BDTView* { return ActiveGrid(); };
  services.getViewTable = [](BDTView* view) -> BDTabDati* { return view != nullptr ? view->GetTable() : nullptr; };
  services.getCursor = [](BDTView* view) -> Posizione {
    if (view == nullptr) return Posizione();
    const ContextCursore& cursor = view->GetCursor();
    return Posizione(cursor.row, cursor.column);
  };
  // With scroll the cursor goes through MoveCursorTo, as for a move that the user should see;
  // without it PlaceCursor is used. As in the other services, a null view is accepted and does
  // nothing.
  services.setCursor = [](BDTView* view, int32_t row, int32_t column, bool scroll) {
    if (view == nullptr) return;
    if (scroll) {
      view->MoveCursorTo(row, column);
    } else {
      view->PlaceCursor(row, column);
    }
  };
  SetUndoViewServices(services);
}

BDTView::BDTView(BDTabDati* table, QulDataWindow* window)
    : QulDataView(table, window),
      BDTGrid(table),
      m_firstRowBitmap(MakeArrow(true)),
      m_lastRowBitmap(MakeArrow(false)) {
  // The cursor tells its changes to OnContextChanged from here on; the destructor has to take the
  // view off the list again, or the cursor would call a dead object.
  GetCursor().AddObserver(this);
}

BDTView::~BDTView() {
  // The copy mode ends first, while the view is still whole, because erasing the frame asks the
  // grid for its areas and the window for a repaint.
  BDTGrid::EndCopyMode();
  GetCursor().RemoveObserver(this);
  // The file's undo history forgets the view, unless the history is already
  // gone (the file closing deletes it before its tables).
  QulCartella* file = GetFile();
  if (file != nullptr && file->HasUndoHistory()) file->GetUndoHistory().ForgetView(this);
}

bool BDTView::Find(OWL::TEventInfo& info) {
  // The table is built at the first call and shared by all grid views, so it may name only methods
  // and ids, not the state of one view. It is searched before the base class, which means that an
  // id listed here wins over the same id in QulDataView.
  static const OWL::TResponseTable table{
      OWL::CommandRangeEntry(2523, 2538, &BDTView::CmMove),
      OWL::CommandRangeEntry(2560, 2577, &BDTView::CmExtend),
      OWL::CommandEntry(CommandIds::kPrintPreview, &BDTView::CmPrintPreview),
      OWL::CommandEntry(CommandIds::kPageSetup, &BDTView::CmPageSetup),
      OWL::CommandEntry(CommandIds::kPrintNow, &BDTView::CmPrint),
      // Table structure (BDTViewStructure.cpp).
      OWL::CommandEntry(CommandIds::kSortRows, &BDTView::CmSortRows),
      OWL::CommandEntry(CommandIds::kExtractRows, &BDTView::CmExtractRows),
      OWL::CommandEntry(CommandIds::kSetUpFields, &BDTView::CmSetUpFields),
      OWL::CommandEntry(CommandIds::kSelectFieldView, &BDTView::CmSelectFieldView),
      // Rows to and from files (BDTViewTransfer.cpp).
      OWL::CommandEntry(CommandIds::kExportRowsToText, &BDTView::CmExportRowsToText),
      OWL::CommandRangeEntry(CommandIds::kExportRowsToExcel, CommandIds::kExportRowsToPdf, &BDTView::CmExportRows),
      OWL::CommandEntry(CommandIds::kImportRows, &BDTView::CmImportRows),
      OWL::CommandEntry(CommandIds::kEditCell, &BDTView::EditCurrentCell),
      OWL::CommandEntry(CommandIds::kClearAndEditCell, &BDTView::ClearAndEditCell),
      OWL::CommandEntry(CommandIds::kContextMenuKey, &BDTView::CmContextMenu),
      OWL::CommandEntry(CommandIds::kCopy, &BDTView::CmCopy),
      OWL::CommandEntry(CommandIds::kCut, &BDTView::CmCut),
      OWL::CommandEntry(CommandIds::kCutCtrlDelete, &BDTView::CmCut),
      OWL::CommandEntry(CommandIds::kDelete, &BDTView::CmCut),
      OWL::CommandEntry(CommandIds::kPaste, &BDTView::CmPaste),
      OWL::EnablerEntry(CommandIds::kPaste, &BDTView::CePaste),
      // Editing and row commands (BDTViewRows.cpp).
      OWL::CommandRangeEntry(CommandIds::kUndo, CommandIds::kRedo, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kInsertRows, CommandIds::kAddRows, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kPasteRows, CommandIds::kUnprotectRows, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kPageBreak, CommandIds::kPageBreak, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kMemorizedTexts, CommandIds::kMemorizedTexts, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kRenameCode, CommandIds::kRowsItalic, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kEditCellText, CommandIds::kEditCellText, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kEndCopyMode, CommandIds::kEndCopyMode, &BDTView::CmRowCommand),
      OWL::CommandRangeEntry(CommandIds::kCopyFromAbove, CommandIds::kContextAction2, &BDTView::CmRowCommand),
      OWL::EnablerEntry(CommandIds::kPasteRows, &BDTView::CeRowCommand),
      OWL::EnablerEntry(CommandIds::kPageBreak, &BDTView::CeRowCommand),
      OWL::EnablerEntry(CommandIds::kMemorizedTexts, &BDTView::CeRowCommand),
      OWL::EnablerRangeEntry(CommandIds::kRenameCode, CommandIds::kRowsItalic, &BDTView::CeRowCommand),
      // Search, replace and go to (BDTViewSearch.cpp).
      OWL::CommandEntry(CommandIds::kSearch, &BDTView::Search),
      OWL::CommandEntry(CommandIds::kSearchNext, &BDTView::SearchNext),
      OWL::EnablerEntry(CommandIds::kSearchNext, &BDTView::CeSearchNext),
      OWL::CommandEntry(CommandIds::kReplaceText, &BDTView::Replace),
      OWL::CommandEntry(CommandIds::kGoToRow, &BDTView::GoToRow),
      // The grid's own commands and the enablers of the table (BDTViewCommands.cpp).
      OWL::EnablerEntry(CommandIds::kUndo, &BDTView::CeUndoRedo),
      OWL::EnablerEntry(CommandIds::kRedo, &BDTView::CeUndoRedo),
      OWL::CommandEntry(CommandIds::kAddRowAndMove, &BDTView::CmAddRowAndMove),
      OWL::EnablerEntry(CommandIds::kAddRowAndMove, &BDTView::CeAddRowAndMove),
      OWL::CommandEntry(CommandIds::kGoToOriginalRow, &BDTView::CmGoToOriginalRow),
      OWL::EnablerEntry(CommandIds::kGoToOriginalRow, &BDTView::CeGoToOriginalRow),
      OWL::CommandEntry(CommandIds::kShowNextTable, &BDTView::CmShowNextTable),
      OWL::CommandEntry(CommandIds::kShowPreviousTable, &BDTView::CmShowPreviousTable),
      OWL::CommandEntry(CommandIds::kShowNextView, &BDTView::CmShowNextView),
      OWL::CommandEntry(CommandIds::kShowPreviousView, &BDTView::CmShowPreviousView),
      OWL::CommandEntry(CommandIds::kHideCurrentTable, &BDTView::HideCurrentTable),
      OWL::EnablerEntry(CommandIds::kHideCurrentTable, &BDTView::CeHideCurrentTable),
      OWL::CommandEntry(CommandIds::kToggleSmartList, &BDTView::ToggleSmartList),
      OWL::EnablerEntry(CommandIds::kToggleSmartList, &BDTView::CeSmartList),
      OWL::CommandEntry(CommandIds::kSetDefaultStyle, &BDTView::CmSetDefaultStyle),
      OWL::CommandEntry(CommandIds::kCalculateRowHeight, &BDTView::CmCalculateRowHeight),
      OWL::CommandEntry(CommandIds::kCalculateAllRowHeights, &BDTView::CmCalculateAllRowHeights),
      OWL::CommandEntry(CommandIds::kGridReserved1, &BDTView::CmNothing),
      OWL::CommandEntry(CommandIds::kGridReserved2, &BDTView::CmNothing),
      OWL::MessageEntry(WM_HELP, &BDTView::EvHelp),
  };
  return SearchTable(table, info) || QulDataView::Find(info);
}

void BDTView::CmMove(unsigned id) {
  const int code = CursorCode(id);
  if (code != 0) GetCursor().Move(code);
}

void BDTView::CmExtend(unsigned id) {
  const int code = ExtendCode(id);
  if (code != 0) GetSelection().Extend(code);
}

unsigned BDTView::FileLanguage() const {
  return GetTable() != nullptr ? GetTable()->GetFileLanguage() : 0;
}

// --- Screen hooks ---

int BDTView::GetStyleLineHeight(int32_t style) const {
  StyleFont* font = GetStyleFont(style);
  return font != nullptr ? font->GetLineHeight() : BDTGrid::GetStyleLineHeight(style);
}

// Gives the pixels for a tenth of a millimetre at the current zoom. At 96 dpi and 100% that is 96
// / 254, about 0.378, so a column of 200 tenths takes 75 whole pixels; at 150% the factor is about
// 0.567. The value is kept until Layout sets it back to 0, which stands for not yet known.
double BDTView::GetWidthScale() const {
  if (m_widthScale > 0) return m_widthScale;
  OWL::TScreenDC dc;
  const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
  const ImpostazioniProgramma* settings = GetProgramSettings();
  int zoom = settings != nullptr ? settings->Zoom : 100;
  // A zoom of 0 is read as 100%, since otherwise all columns would have no width.
  if (zoom == 0) zoom = 100;
  m_widthScale = dpi == 0 ? 1.0 : dpi / 254.0 * zoom / 100.0;
  return m_widthScale;
}

// Only dates ask for a width here; for other types, or without a font, the answer is 0. The
// samples are formatted as the cell would show them, and one that the format refuses is skipped.
// If the widest takes 62 pixels, the result is 67.
int BDTView::MeasureWholeValueWidth(const Colonna& column) const {
  const TipoDato& type = column.GetTipoDato();
  if (type.GetType() != TipoDato::kDate) return 0;
  OWL::TScreenDC dc;
  StyleFont* font = GetStyleFont(CompleteStyle(column.GetStyle()));
  if (font == nullptr || font->GetFont() == nullptr) return 0;
  dc.SelectObject(*font->GetFont());
  DcTextMeasure measure(dc);
  // The widest digits and the longest months and days of the format.
  int widest = 0;
  for (const char16_t* date : {u"20281228", u"20000930", u"20881208", u"20260101"}) {
    CStringW shown;
    if (!type.FormatForDisplay(CStringW(date), column.GetFormat(), FileLanguage(), shown)) continue;
    widest = std::max(widest, measure.GetTextWidth(shown));
  }
  dc.RestoreFont();
  // The cell draws a value whole within its width less 4 pixels
  // (CellLineShown); one more keeps it off the grid line.
  return widest > 0 ? widest + 4 + 1 : 0;
}

// Widths are remembered by number of characters, because the same few lengths are asked for again
// and again. A run of the letter A stands in for the digits, and Layout empties the store so that
// a changed font is measured anew.
int BDTView::MeasureRowNumberWidth(int characters) const {
  const auto known = m_rowNumberWidths.find(characters);
  if (known != m_rowNumberWidths.end()) return known->second;
  OWL::TScreenDC dc;
  if (const OWL::TFont* font = UiFont(UiResources::kFont9Normal)) dc.SelectObject(*font);
  CStringW run;
  run.PadTo(u'A', static_cast<uint32_t>(characters), true);
  const int width = dc.GetTextExtent(run).cx;
  m_rowNumberWidths[characters] = width;
  return width;
}

// A missing window or an empty rectangle is ignored, so the zones and the cursor can hand over
// whatever they computed without testing it first.
void BDTView::InvalidateArea(const OWL::TRect& rect, bool erase) {
  if (GetWindow() != nullptr && !rect.IsEmpty()) GetWindow()->InvalidateRect(rect, erase);
}

void BDTView::ScrollArea(const OWL::TRect& area, int dx, int dy) {
  if (GetWindow() != nullptr) GetWindow()->ScrollWindow(dx, dy, area);
}

void BDTView::UpdateWindow() {
  if (GetWindow() != nullptr) GetWindow()->UpdateWindow();
}

// A window may lack one of its bars, so both the window and the bar are tested. The range starts
// at 0, which ShowRowTip relies on only through GetRange.
void BDTView::SetScrollRange(bool vertical, int maximum) {
  if (GetWindow() == nullptr) return;
  OWL::TScrollBar* bar = vertical ? GetWindow()->GetVerticalBar() : GetWindow()->GetHorizontalBar();
  if (bar != nullptr) bar->SetRange(0, maximum);
}

void BDTView::SetScrollPosition(bool vertical, int position) {
  if (GetWindow() == nullptr) return;
  OWL::TScrollBar* bar = vertical ? GetWindow()->GetVerticalBar() : GetWindow()->GetHorizontalBar();
  if (bar != nullptr) bar->SetPosition(position);
}

// The position counts only when the tip appears; while it stays shown, later calls change its text
// and not its place. An empty text hides it and gives the focus back to the grid's window.
void BDTView::ShowRowTip(const CStringW& text, int position) {
  WindowPosizione* tip = GetWindowPosizione();
  QulDataWindow* window = GetWindow();
  if (tip == nullptr || window == nullptr) return;
  if (text.IsEmpty()) {
    tip->Hide();
    window->SetFocus();
    return;
  }
  if (!tip->IsShown()) {
    const OWL::TRect client = window->GetClientRect();
    const int bar = OWL::GetSystemMetrics(SM_CXVSCROLL);
    const int arrow = OWL::GetSystemMetrics(SM_CYHSCROLL);
    const OWL::TRect& vertical = GetAreas().verticalBar;
    int y = vertical.top;
    int minimum = 0;
    int maximum = 0;
    if (OWL::TScrollBar* scroll = window->GetVerticalBar()) scroll->GetRange(minimum, maximum);
    // The tip is set beside the place of the thumb. With a bar 400 pixels high, arrows of 16 and a
    // range of 0 to 100, position 25 gives 16 + 368 * 25 / 100, or 108 pixels below the bar's top.
    // The test also keeps the division from a range of zero.
    if (maximum > minimum) y += arrow + (vertical.Height() - 2 * arrow) * position / (maximum - minimum);
    tip->SetText(CStringW());
    tip->ShowAt(*window, client.right - bar, y, true);
  }
  tip->SetText(text);
}

bool BDTView::IsInActiveWindow() const {
  return GetWindow() != nullptr && GetWindowManager().GetActiveWindow() == GetWindow();
}

void BDTView::SetStatusText(const CStringW& text) {
  if (ShBaseFrame* frame = GetShBaseFrame()) {
    frame->SetStatusText(text);
  }
}

bool BDTView::CommitCellText(const CStringW& text) { return SetCellText(text); }

bool BDTView::RunContextAction(const CStringW& text) { return ExecuteCommand(1, text); }

// --- Showing and layout ---

void BDTView::Layout() {
  QulDataWindow* window = GetWindow();
  if (window == nullptr) return;
  // Both stores of measured widths are emptied before anything is measured, so that a new zoom or
  // font takes effect in the steps below.
  m_rowNumberWidths.clear();
  m_widthScale = 0;
  UpdateRowNumberWidth();
  OWL::TScreenDC dc;
  // The heights of the bands have to be known before ComputeAreas divides the client area, and the
  // scroll bars can be placed only after it.
  SetBandHeights(BandHeight(dc, UiResources::kFont9Normal), BandHeight(dc, UiResources::kFont10Bold));
  const int wv = OWL::GetSystemMetrics(SM_CXVSCROLL);
  const int hh = OWL::GetSystemMetrics(SM_CYHSCROLL);
  ComputeAreas(window->GetClientRect(), wv, hh);
  const GridAreas& areas = GetAreas();
  if (OWL::TScrollBar* bar = window->GetHorizontalBar()) {
    bar->SetWindowPos(nullptr, areas.horizontalBar, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (OWL::TScrollBar* bar = window->GetVerticalBar()) {
    bar->SetWindowPos(nullptr, areas.verticalBar, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateHorizontalScrollRange();
  UpdateVerticalScrollRange();
}

// Negative parameters mean keep what is there: view -1 takes the table's current view, row -1
// leaves the cursor where it is, and a negative column falls back to columnId, then to the
// cursor's column, then to 0.
void BDTView::Show(const ParamShowDataUnit& params) {
  m_buttonDown = false;
  m_resizing = false;
  m_resizeColumn = -1;
  SetStatusText(CStringW());
  BDTabDati* table = GetTable();
  if (table == nullptr) return;
  // The view is set before the column is looked up, because a column id gives an index only among
  // the columns of the view shown.
  SetView(params.view > -1 ? params.view : table->GetViews().GetCurrentViewId());
  int column = params.column;
  if (column < 0 && params.columnId > 0) column = std::max(0, GetGridColumns().FindColumnIndex(params.columnId));
  // A row beyond the end becomes the last row. In an empty table the limit is -1, which is raised
  // to 0 before the cursor moves.
  int row = std::min(params.row, GetRowCount() - 1);
  column = std::min(column, GetColumnCount() - 1);
  const int mode = table->GetViews().GetDisplayMode();
  SetHeaderLines(mode == 0 ? 1 : mode);
  if (QulDataWindow* window = GetWindow()) {
    if (window->GetVerticalBar() != nullptr) window->GetVerticalBar()->ShowWindow(SW_SHOW);
    if (window->GetHorizontalBar() != nullptr) window->GetHorizontalBar()->ShowWindow(SW_SHOW);
  }
  SetupMenu();
  Layout();
  ContextCursore& cursor = GetCursor();
  if (params.row == -1) {
    // With no row asked for, the cursor is moved only if the table has become shorter and Clamp
    // had to change its row; a column given with row -1 is not used.
    const int before = cursor.row;
    cursor.Clamp();
    if (cursor.row != before) MoveCursorTo(cursor.row, cursor.column);
  } else {
    if (row < 0) row = 0;
    const int target = column > -1 ? column : (cursor.column > -1 ? cursor.column : 0);
    MoveCursorTo(row, std::max(0, target));
  }
  if (!cursor.IsEditing()) ShowMarks(0);
  // The vertical bar stands for the cursor's row divided by the scroll scale, the horizontal bar
  // for the first visible column.
  SetScrollPosition(true, cursor.row / RowScrollScale(GetRowCount()));
  SetScrollPosition(false, GetFirstColumn());
  if (GetWindow() != nullptr) GetWindow()->Invalidate();
}

void BDTView::Refresh() {
  SetupMenu();
  Layout();
  // The view is set again because its columns may have changed, and the scroll ranges are renewed
  // after it for the same reason.
  SetView(GetCurrentViewId());
  UpdateHorizontalScrollRange();
  UpdateVerticalScrollRange();
  if (GetWindow() != nullptr) GetWindow()->Invalidate(true);
  // The cursor and the selection are brought back inside the table before the cursor is refreshed,
  // since it would otherwise read a row or column that no longer exists.
  GetCursor().Clamp();
  GetSelection().ClampToTable();
  GetCursor().Refresh();
}

void BDTView::OnSize(unsigned sizeType, const OWL::TSize&) {
  // A minimised window has no client area worth dividing; the layout is done again when it is
  // restored.
  if (sizeType == SIZE_MINIMIZED) return;
  if (GetWindow() != nullptr) GetWindow()->Invalidate();
  Layout();
}

// The result is of the type that Show takes, so a position saved here can be handed back to it
// later.
ParamShowDataUnit BDTView::GetPosition() {
  ParamShowDataUnit position;
  if (GetTable() != nullptr) position.table = GetTable()->GetId();
  position.view = GetCurrentViewId();
  position.row = GetCursor().row;
  position.column = GetCursor().column;
  return position;
}

// Answers only for this view's own table in the active window; otherwise the three output values
// are left untouched. The casts are there because GetCursor is not a const method.
bool BDTView::GetActivePosition(const QulDataUnit& unit, int& viewId, int& row, int& column) const {
  if (&unit != GetTable() || !IsInActiveWindow()) return false;
  viewId = GetCurrentViewId();
  row = const_cast<BDTView*>(this)->GetCursor().row;
  column = const_cast<BDTView*>(this)->GetCursor().column;
  return true;
}

bool BDTView::GetCurrentCellText(CStringW& text) {
  text = BDTGrid::GetCellText(GetCursor().row, GetCursor().column);
  return true;
}

IEditContext* BDTView::GetEditContext() { return &GetCursor(); }

void BDTView::OnContextChanged(ObservableContext& source) {
  // One pixel more on each side takes in the cursor's frame, whose pen is 2 pixels wide.
  if (GetCursor().IsCellVisible()) InvalidateArea(GetCursor().GetCellRect().InflatedBy(1, 1), true);
  QulDataView::OnContextChanged(source);
}

// --- Notices ---

void BDTView::Update(int code, int a, int b) {
  QulDataWindow* window = GetWindow();
  // A window that now shows another view must not be repainted by the notices of this one.
  if (window == nullptr || window->GetView() != this) return;
  switch (code) {
    case 1:
      // Here a is the row and b the id of the column; a column that the current view does not show
      // needs no repaint.
      if (GetGridColumns().HasColumn(b)) {
        const int column = GetGridColumns().FindColumnIndex(b);
        InvalidateCell(a, column);
        // A text may run over the empty cells beside it: the whole row.
        OWL::TRect changed;
        if (GetCellRect(Posizione(a, column), changed)) {
          const OWL::TRect cells = GetDataArea();
          InvalidateArea({cells.left, changed.top, cells.right, changed.bottom}, true);
        }
      }
      break;
    case 4:
    case 7:
      // When rows have gone, the first visible row is pulled back into the table before the cursor
      // and the zones are clamped and the rows repainted.
      if (GetFirstRow() > GetRowCount() - 1) SetFirstVisibleRow(GetRowCount() - 1);
      GetCursor().Clamp();
      GetSelection().ClampToTable();
      GetCopyZone().ClampToTable();
      InvalidateArea(GetRowsArea(), true);
      UpdateVerticalScrollRange();
      break;
    case 5: {
      // The notice covers b rows from row a, and a count of 0 is taken as 1: with a = 10 and b = 3
      // the last row is 12.
      const int last = a + std::max(1, b) - 1;
      if (last < GetFirstRow() || a > GetLastVisibleRow(false)) break;
      const OWL::TRect rows = GetRowsArea();
      // Only rows on the screen are asked for their rectangle. A change that begins above or ends
      // below the visible rows is repainted from the top or down to the bottom of the rows area.
      const int top = a < GetFirstRow() ? 0 : GetRowRect(a).top;
      const int bottom = last > GetLastVisibleRow(false) ? rows.bottom : GetRowRect(last).bottom;
      InvalidateArea({rows.left, top, rows.right, bottom}, true);
      GetCursor().Clamp();
      GetSelection().ClampToTable();
      GetCopyZone().ClampToTable();
      break;
    }
    case 8:
      // A change of another view of the table does not concern the one shown here.
      if (a == GetCurrentViewId()) Refresh();
      break;
    case 9: Refresh(); break;
    case 10:
      if (GetFirstRow() > GetRowCount() - 1) SetFirstVisibleRow(GetRowCount() - 1);
      Refresh();
      break;
    case 11: InvalidateGrid(); break;
    // One column changed: its id comes as the column argument, as for a cell.
    case 12: InvalidateColumn(b); break;
    // Every column changed (the row numbers stay as they are).
    case 13: InvalidateArea(GetRowsArea(), true); break;
    case 30:
      BDTGrid::EndCopyMode();
      GetCursor().Refresh();
      InvalidateMarks();
      break;
    case 31:
      // Only the view in the active window refreshes its cursor here, so views of the same table
      // in other windows stay as they are.
      if (IsInActiveWindow()) GetCursor().Refresh();
      break;
    default: break;
  }
}

// --- Writing an edited text ---

bool BDTView::SetCellText(const CStringW& text) {
  // Returns false without a message when the row or column of the edited cell does not exist;
  // later refusals are reported through the table.
  BDTabDati* table = GetTable();
  const Posizione cell = GetEditCell();
  const Colonna* column = GetGridColumns().GetColumnAt(cell.column);
  if (table == nullptr || column == nullptr || table->GetRows().GetAt(cell.row) == nullptr) return false;
  // Every refusal of the cell, here or in the table's checks, quotes the
  // text as the user's keys typed it: not with what a separator key filled
  // in, nor in the form the checks rewrote it into.
  BDTabDati::TypedTextScope typed(*table, cell.row, column->GetColumnId(), GetCursor().GetKeysTyped(text));
  // The checks work on a copy, because an error report needs the text as it was given.
  CStringW value = text;
  const TipoDato& type = column->GetTipoDato();
  if (type.GetType() != TipoDato::kText && type.GetType() != TipoDato::kCheckBox) {
    // Typed as pasted: a number with letters or with digits the cleaning
    // would drop ("12x"), a date or a time that cannot be read as written
    // ("31.13.2026"), is refused with the column's message, not stored as
    // what is left of it.
    const int code = NormalizePastedCell(type, value);
    if (code != TipoDato::kOk) {
      table->ReportCellError(TipoDato::GetTableErrorMessageId(code), cell.row, column->GetColumnId(), text);
      return false;
    }
  } else {
    // Text and check boxes accept any input, so they are only brought into their normal form and
    // not checked as pasted values are.
    type.NormalizeInput(value);
  }
  // The row and the modified mark are taken before SetCellValue, which may change both; undo needs
  // them as they were.
  const Riga oldRow(*table->GetRows().GetAt(cell.row));
  const bool wasModified = table->IsModified();
  if (table->SetCellValue(cell.row, column->GetColumnId(), value)) {
    QulCartella* file = table->GetFile();
    if (file != nullptr) {
      // A step is recorded only after the value was accepted. The operation belongs to the step,
      // so it has to be filled in before the step is moved into the history.
      auto step = std::make_unique<PassoUndo>(PassoUndo::kNameEdit);
      OperazioneUndo* operation = step->AddViewOperation(OperazioneUndo::kRowsChanged, this, GetCursor().row, 0);
      operation->SetTableWasModified(wasModified);
      operation->AddRowSnapshot(oldRow, cell.row);
      file->GetUndoHistory().PushStep(std::move(step));
    }
    // The table's action is told after the undo step is in place, so that whatever it does follows
    // the edit in the history.
    if (QulAction* action = table->GetAction()) {
      action->OnCellEdited(GetWindow(), table->GetId(), GetCursor().row, GetCursor().GetColumnFieldId());
    }
    // What the totals say after a typed cell is listed, not boxed.
    if (file != nullptr) file->RefreshAfterTyping();
    return true;
  }
  // After a refusal the window is restored if it is an icon and brought to the front, so that the
  // user sees the cell that the message speaks of.
  if (QulDataWindow* window = GetWindow()) {
    if (auto* frame = dynamic_cast<OWL::TMDIChild*>(window->GetParentO())) {
      if (frame->IsIconic()) frame->Restore();
      frame->BringWindowToTop();
    }
  }
  return false;
}

bool BDTView::CalculateAllRowHeights(int) {
  CalculateRowHeights(0, GetRowCount() - 1);
  return true;
}

// Counts for each row the lines its wrapped columns need and keeps the largest: columns needing 2
// and 4 lines make a row of 4. A range that ends before it begins, as in an empty table, does
// nothing.
void BDTView::CalculateRowHeights(int first, int last) {
  BDTabDati* table = GetTable();
  if (table == nullptr || last < first) return;
  RigaList& rows = table->GetRows();
  for (int r = first; r <= last; ++r) {
    // The old counts are set to 0 first, because the maximum taken below can only grow; a row
    // whose text became shorter would otherwise keep its old height.
    if (Riga* row = rows.GetAt(r)) SetLineCount(*row, 0);
  }
  const ColonnaList& columns = GetGridColumns();
  int wrapped = 0;
  for (const Colonna& column : columns.GetColumns()) wrapped += column.GetWrapText() ? 1 : 0;
  IProgress& progress = GetProgress();
  progress.Begin(wrapped * (last - first), 0);
  OWL::TScreenDC dc;
  CellaNormale painter(this);
  painter.language = FileLanguage();
  for (int c = 0; c < columns.GetColumnCount(); ++c) {
    const Colonna* column = columns.GetColumnAt(c);
    if (!column->GetWrapText()) continue;
    for (int r = first; r <= last; ++r) {
      progress.Step();
      Riga* row = rows.GetAt(r);
      if (row == nullptr) continue;
      painter.SetFormat(column->GetFormat());
      painter.dataType = column->GetTipoDato();
      // Only the width matters for measuring, since it decides where the text breaks; the height
      // is what Measure has to find out.
      painter.SetRect(0, 0, column->GetWidthPx(), 0);
      painter.style = GetCellStyle(r, c);
      painter.text = row->GetField(column->GetColumnId());
      SetLineCount(*row, std::max(GetLineCount(*row), painter.Measure(dc)));
    }
  }
  // The row heights change the place of everything below them, so all views of the table are told
  // once at the end and not after each row.
  table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  progress.End();
}

// --- Tooltips and menu ---

CStringW BDTView::GetToolTipText(unsigned toolId) {
  BDTabDati* table = GetTable();
  QulCartella* file = GetFile();
  if (toolId == kToolFirstRow) return GetResString(3268);
  if (toolId == kToolLastRow) return GetResString(3269);
  if (toolId == kToolCorner) return GetResString(3270);
  // The kinds of tool are told apart by where their numbers begin, tested from the highest start
  // down. A new kind has to keep this order, or its ids would be taken for another.
  if (toolId >= kToolColumn) {
    const Colonna* column = GetGridColumns().GetColumnAt(static_cast<int>(toolId - kToolColumn));
    if (column == nullptr) return CStringW();
    CStringW text = column->GetHeader1();
    if (column->GetDescription().HasText() && column->GetDescription().NotEquals(column->GetHeader1())) {
      text.Append(u": ");
      text.Append(column->GetDescription());
    }
    return text;
  }
  if (toolId >= kToolViewTab && table != nullptr) {
    CStringW name;
    // The position counts shown views only, in the same way as PaintViewTabs numbered the tabs.
    const int viewId = table->GetViews().GetViewIdByPosition(static_cast<int>(toolId - kToolViewTab), true);
    if (viewId == 0 || !table->GetViews().GetViewName(viewId, name)) return CStringW();
    return GetResString(3267) + name;
  }
  if (toolId >= kToolTableTab && file != nullptr) {
    int n = 0;
    for (const auto& unit : file->GetUnits()) {
      // Hidden units are skipped without being counted, to match PaintTableTabs: with A shown, B
      // hidden and C shown, tool kToolTableTab + 1 is C.
      if (!unit->IsShown()) continue;
      if (n++ != static_cast<int>(toolId - kToolTableTab)) continue;
      CStringW text = GetResString(3266) + unit->GetTitle();
      if (unit->GetLongTitle().HasText()) {
        text.Append(u": ");
        text.Append(unit->GetLongTitle());
      }
      return text;
    }
  }
  return CStringW();
}

// The frame has one menu for all windows, so only the view in the active window may set it. The
// result is false when the menu was set and true when there was nothing to do.
bool BDTView::SetupMenu() {
  QulDataWindow* window = GetWindow();
  ShBaseFrame* frame = GetShBaseFrame();
  if (window == nullptr || frame == nullptr || GetWindowManager().GetActiveWindow() != window) return true;
  OWL::TMenu menu(nullptr, kMenuTable);
  if (QulAction* action = GetTable() != nullptr ? GetTable()->GetAction() : nullptr) {
    for (int i = 0; i < 10; ++i) {
      const int menuId = action->GetMenuId(i);
      const int titleId = action->GetMenuTitleId(i);
      // A menu of the table's action needs both a resource and a title; places without them are
      // passed over, and the window and help menus follow after the last one.
      if (menuId == 0 || titleId == 0) continue;
      const OWL::TMenu popup(nullptr, static_cast<unsigned>(menuId));
      if (!popup.IsEmpty()) menu.AppendMenu(MF_POPUP, popup, GetResString(static_cast<unsigned>(titleId)));
    }
  }
  const OWL::TMenu windows(nullptr, kMenuWindow);
  if (!windows.IsEmpty()) menu.AppendMenu(MF_POPUP, windows, GetResString(kStrWindow));
  const OWL::TMenu help(nullptr, kMenuHelp);
  if (!help.IsEmpty()) menu.AppendMenu(MF_POPUP, help, GetResString(kStrHelp));
  frame->SetMenu(menu);
  window->SetAcceleratorTable(QulDataWindow::kAccelerators);
  return false;
}

// --- Activation and marks ---

void BDTView::Activate(bool active) {
  if (GetWindow() != nullptr) GetWindow()->Invalidate();
  if (active) {
    ShowMarks(0);
  } else {
    HideMarks(0);
  }
}

void BDTView::HideMarks(int) {
  GetSelection().Hide();
  GetCursor().HideFrame();
  PlaceCaret(nullptr);
}

// A null cell takes the caret away, as does a window that is not active. DestroyIfOwner leaves a
// caret that already belongs to another window alone.
void BDTView::PlaceCaret(const OWL::TRect* cell) {
  QulDataWindow* window = GetWindow();
  AppCaret* caret = GetAppCaret();
  if (window == nullptr) return;
  if (cell == nullptr || !IsInActiveWindow()) {
    caret->DestroyIfOwner(window);
    return;
  }
  // Painting places the caret; it moves only with the cell, and moving it
  // asks for no Paint.
  if (caret->IsShown() && caret->GetOwner() == window && caret->GetX() == cell->left && caret->GetY() == cell->top &&
      caret->GetHeight() == cell->Height()) {
    return;
  }
  caret->Show(window, cell->Height(), cell->left, cell->top, true);
}

// The cursor is refreshed before its frame is shown, so that the frame is drawn round the cell as
// it is now in the table.
void BDTView::ShowMarks(int) {
  GetSelection().Show();
  GetCursor().Refresh();
  GetCursor().ShowFrame();
}

// --- Scrolling and the mouse ---

void BDTView::OnVScroll(unsigned code, unsigned position, OWL::TWindow*) {
  OnVerticalBar(code, static_cast<int>(position));
}

void BDTView::OnHScroll(unsigned code, unsigned position, OWL::TWindow*) {
  OnHorizontalBar(code, static_cast<int>(position));
  // With code 8 the focus goes back to the window, so that the keys reach the grid again after the
  // bar was used.
  if (code == 8 && GetWindow() != nullptr) GetWindow()->SetFocus();
}

void BDTView::OnMouseWheel(unsigned, int delta, const OWL::TPoint&) { OnWheel(delta, 3); }

// --- Painting ---

void BDTView::Paint(OWL::TDC& dc, bool, OWL::TRect& rect) {
  // The grid is painted in four parts and each is clipped to its own area, so a column or row that
  // is only partly visible cannot draw over the headers or tabs.
  const GridAreas& areas = GetAreas();
  if (Touches(rect, areas.grid)) {
    const OWL::TRect& g = areas.grid;
    const int headerBottom = g.top + GetHeaderHeight();
    struct Part {
      OWL::TRect clip;
      int kind;
    } parts[] = {
        {ClipRectToGrid(GetCornerRect()), 0},
        {{GetColumnsArea().left, g.top, g.right, std::min(headerBottom, g.bottom)}, 1},
        {{g.left, headerBottom, std::min(GetRowNumberWidth(), g.right), g.bottom}, 2},
        {GetDataArea(), 3},
    };
    for (const Part& part : parts) {
      if (!Touches(rect, part.clip)) continue;
      // Clipping can only be narrowed, so the state saved here has to be restored before the next
      // part sets its own area.
      const int saved = dc.SaveDC();
      dc.IntersectClipRect(part.clip);
      switch (part.kind) {
        case 0: PaintCorner(dc); break;
        case 1: PaintColumnHeaders(dc, rect); break;
        case 2: PaintRowNumbers(dc, rect); break;
        default: PaintCells(dc, rect); break;
      }
      dc.RestoreDC(saved);
    }
    // The marks come last, over the finished cells, and are clipped to the whole grid instead of
    // the data area, because the copy frame reaches one pixel outside the cells.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(g);
    PaintMarks(dc);
    dc.RestoreDC(saved);
  }
  for (int strip = 0; strip < 2; ++strip) {
    const OWL::TRect& area = strip == 0 ? areas.tableTabs : areas.viewTabs;
    if (!Touches(rect, area)) continue;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    if (strip == 0) {
      PaintTableTabs(dc);
    } else {
      PaintViewTabs(dc);
    }
    dc.RestoreDC(saved);
  }
  if (Touches(rect, areas.firstRowButton)) {
    PaintRowButton(dc, areas.firstRowButton, *m_firstRowBitmap);
    AddToolTip(kToolFirstRow, areas.firstRowButton);
  }
  if (Touches(rect, areas.lastRowButton)) {
    PaintRowButton(dc, areas.lastRowButton, *m_lastRowBitmap);
    AddToolTip(kToolLastRow, areas.lastRowButton);
  }
}

void BDTView::AddToolTip(unsigned id, const OWL::TRect& rect) {
  if (QulDataWindow* window = GetWindow()) window->AddToolTip(id, rect);
}

void BDTView::PaintCorner(OWL::TDC& dc) {
  CellaTitolo corner(this);
  corner.topLine = true;
  corner.bottomLine = true;
  corner.rect = GetCornerRect();
  corner.Paint(dc);
  AddToolTip(kToolCorner, corner.rect);
}

void BDTView::PaintColumnHeaders(OWL::TDC& dc, const OWL::TRect& update) {
  const OWL::TRect& g = GetGridRect();
  if (update.top > g.top + GetHeaderHeight()) return;
  CellaTitolo header(this);
  header.topLine = true;
  header.bottomLine = true;
  const int right = GetDataArea().right;
  const ColonnaList& columns = GetGridColumns();
  if (QulDataWindow* window = GetWindow()) {
    // The tips of all columns are removed and those on the screen added again below, so that a
    // column scrolled away leaves no tip over its old place.
    for (int c = 0; c < columns.GetColumnCount(); ++c) window->RemoveToolTip(kToolColumn + static_cast<unsigned>(c));
  }
  // The headers of a whole-column selection are marked with it.
  const ZonaSelezione& selection = GetSelection();
  const bool marked = selection.IsShown() && selection.IsWholeColumns();
  int x = GetRowNumberWidth();
  for (int c = GetFirstColumn(); c < columns.GetColumnCount() && x <= right; ++c) {
    const Colonna* column = columns.GetColumnAt(c);
    const int width = column->GetWidthPx();
    header.rect = {x, g.top, x + width, g.top + GetHeaderHeight()};
    // A header left of the update area is not drawn, but its tip and its width still count, as the
    // next header starts where it ends.
    if (x + width >= update.left) {
      header.selected = marked && c >= selection.GetStart().column && c <= selection.GetEnd().column;
      header.text = ColumnHeaderText(*column);
      header.isProtected = column->IsProtected();
      header.Paint(dc);
    }
    AddToolTip(kToolColumn + static_cast<unsigned>(c), header.rect);
    x += width;
  }
}

void BDTView::PaintRowNumbers(OWL::TDC& dc, const OWL::TRect& update) {
  if (update.left > GetRowNumberWidth()) return;
  BDTabDati* table = GetTable();
  const bool extracted = table != nullptr && table->GetSourceTableId() > 0;
  CellaTitolo number(this);
  number.verticalMode = 0;
  number.bottomLine = true;
  number.highlightSide = 1;
  // The row numbers of a whole-row selection are marked with it.
  const ZonaSelezione& selection = GetSelection();
  const bool marked = selection.IsShown() && selection.IsWholeRows();
  const OWL::TRect rows = GetRowsArea();
  // The walk begins at the first visible row and adds up heights, since rows may differ in height;
  // rows above the update area are passed over and the loop ends below it.
  const int bottom = std::min(update.bottom, rows.bottom);
  int y = rows.top;
  for (int r = GetFirstRow(); r < GetRowCount() && y <= bottom; ++r) {
    const int height = GetRowHeight(r);
    if (y + height >= update.top) {
      const Riga* row = GetRowAt(r);
      number.selected = marked && r >= selection.GetStart().row && r <= selection.GetEnd().row;
      number.rect = {0, y, GetRowNumberWidth(), y + height};
      number.text = CStringW::FromStdUtf8(std::to_string(r + 1));
      number.isProtected = row->protection != Riga::kNotProtected;
      number.error = row->messageLevel == Riga::kLevelError;
      number.message = row->messageLevel == Riga::kLevelMessage;
      // In a table extracted from another one, the numbers of rows that have a source row are
      // underlined.
      number.underline = extracted && row->sourceIndex >= 0;
      number.Paint(dc);
    }
    y += height;
  }
}

// Gives the x at which the cell's text ends, as the right edge of a column: its own when the text
// stays inside. For a cell at 50 with a width of 40 and a text of 95 pixels, 149 is needed; empty
// neighbours of 30 and 50 pixels move the edge from 90 to 120 and then to 170. If the second
// neighbour has a value, it stops at 120.
int BDTView::TextRunsTo(OWL::TDC& dc, const Riga& row, int rowIndex, int column, int left) const {
  const ColonnaList& columns = GetGridColumns();
  const Colonna* own = columns.GetColumnAt(column);
  const int right = left + own->GetWidthPx();
  // Only a plain left-aligned text on one line runs over its neighbours.
  if (own->GetAlignment() != 0 || own->GetWrapText() || own->GetType() != 0 || own->GetFormat().HasText() ||
      GetLineCount(row) > 1) {
    return right;
  }
  const CStringW& text = row.GetField(own->GetColumnId());
  if (text.IsEmpty()) return right;
  // Most cells have a neighbour with a value, or none on the screen: no room
  // to run into, so nothing to measure (this runs for every cell painted).
  const int dataRight = GetDataArea().right;
  if (column + 1 >= columns.GetColumnCount() || right > dataRight ||
      row.GetField(columns.GetColumnAt(column + 1)->GetColumnId()).HasText()) {
    return right;
  }
  // Measured in the cell's own font; the caller's font stays selected after.
  const int saved = dc.SaveDC();
  StyleFont* font = GetStyleFont(GetCellStyle(rowIndex, column));
  if (font != nullptr && font->GetFont() != nullptr) dc.SelectObject(*font->GetFont());
  // The text starts 2 pixels in and keeps 2 pixels off the edge it stops at.
  const int needed = left + 2 + dc.GetTextExtent(text).cx + 2;
  dc.RestoreDC(saved);
  int runsTo = right;
  for (int c = column + 1; c < columns.GetColumnCount() && runsTo < needed && runsTo <= dataRight; ++c) {
    const Colonna* next = columns.GetColumnAt(c);
    if (row.GetField(next->GetColumnId()).HasText()) break;
    runsTo += next->GetWidthPx();
  }
  return runsTo;
}

void BDTView::PaintCells(OWL::TDC& dc, const OWL::TRect& update) {
  const OWL::TRect data = GetDataArea();
  const int right = std::min(update.right, data.right);
  const int bottom = std::min(update.bottom, data.bottom);
  const ColonnaList& columns = GetGridColumns();
  const ZonaSelezione& selection = GetSelection();
  // A selection of one cell is not shaded, as the cursor's frame shows it well enough.
  const bool shade = selection.IsShown() && !selection.IsSingleCell();
  const OWL::TColor shading = SelectionShade();
  CellaNormale cell(this);
  cell.language = FileLanguage();
  int y = data.top;
  for (int r = GetFirstRow(); r < GetRowCount() && y <= bottom; ++r) {
    const int height = GetRowHeight(r);
    if (y + height >= update.top) {
      const Riga* row = GetRowAt(r);
      cell.lineCount = GetLineCount(*row);
      int x = data.left;
      // How far the text of a cell to the left runs over the empty cells.
      int runningText = x;
      for (int c = GetFirstColumn(); c < columns.GetColumnCount() && x <= right; ++c) {
        const Colonna* column = columns.GetColumnAt(c);
        const int width = column->GetWidthPx();
        const int runsTo = TextRunsTo(dc, *row, r, c, x);
        // A cell left of the update area is painted too when its text runs into that area;
        // otherwise the part of the text inside would be lost.
        if (std::max(x + width, runsTo) >= update.left) {
          cell.SetRect(x, y, width, height);
          // The shading goes in first, because the cell's text and lines are painted over it.
          if (shade && selection.Contains(Posizione(r, c))) dc.FillSolidRect(cell.rect, shading);
          cell.text = row->GetField(column->GetColumnId());
          cell.wordWrap = column->GetWrapText();
          cell.pageBreak = row->newPage;
          cell.alignment = column->GetAlignment();
          cell.SetFormat(column->GetFormat());
          cell.dataType = column->GetTipoDato();
          cell.style = GetCellStyle(r, c);
          cell.textRight = runsTo > x + width ? runsTo : 0;
          // The line on the right is left out when a text crosses it, either the cell's own or one
          // that began further left.
          cell.noRightLine = runsTo > x + width || runningText > x + width;
          cell.Paint(dc);
        }
        // The furthest reach of the texts so far is kept, so that the empty cells after a long
        // text know that it passes over them.
        runningText = std::max(runningText, runsTo);
        x += width;
      }
    }
    y += height;
  }
  dc.RestoreObjects();
}

void BDTView::PaintMarks(OWL::TDC& dc) {
  // The copy frame: the visible edges one pixel outside the cells, a solid
  // line under a dotted one of the other colour.
  ZonaCopia& copy = GetCopyZone();
  // The frame is drawn only while this grid's zone is the program's copy source. ComputeRect must
  // be called before the edges are asked for, as it sets both the rectangle and the four edge
  // flags.
  if (GetCopySource() == static_cast<SorgenteCopy*>(&copy) && copy.ComputeRect()) {
    const OWL::TRect r = copy.GetRect();
    const OWL::TPen dotted(OWL::TColor::White, 1, PS_DOT);
    for (const OWL::TPen* pen : {&CursorPen(), &dotted}) {
      dc.SelectObject(*pen);
      if (copy.IsTopEdgeVisible()) {
        dc.MoveTo(r.left - 1, r.top - 1);
        dc.LineTo(r.right, r.top - 1);
      }
      if (copy.IsBottomEdgeVisible()) {
        dc.MoveTo(r.left - 1, r.bottom - 1);
        dc.LineTo(r.right, r.bottom - 1);
      }
      if (copy.IsLeftEdgeVisible()) {
        dc.MoveTo(r.left - 1, r.top - 1);
        dc.LineTo(r.left - 1, r.bottom);
      }
      if (copy.IsRightEdgeVisible()) {
        dc.MoveTo(r.right - 1, r.top - 1);
        dc.LineTo(r.right - 1, r.bottom);
      }
    }
    dc.RestorePen();
  }
  ContextCursore& cursor = GetCursor();
  // A cursor that is hidden or scrolled out of sight leaves no caret behind.
  if (!cursor.IsFrameShown() || !cursor.IsCellVisible()) {
    PlaceCaret(nullptr);
    return;
  }
  const bool editing = cursor.IsEditing();
  if (!editing) PlaceCaret(&cursor.GetCellRect());
  const int saved = dc.SaveDC();
  // A cursor cell that is only partly visible must not be painted over the headers or the row
  // numbers.
  dc.IntersectClipRect(GetDataArea());
  OWL::TRect cell = cursor.GetCellRect();
  // An empty cell under a text that runs over it from the left keeps
  // showing that text, as in a spreadsheet.
  bool covered = false;
  if (!editing && cursor.GetStoredValue().IsEmpty()) {
    if (const Riga* line = GetRowAt(cursor.row)) {
      int x = GetDataArea().left;
      for (int c = GetFirstColumn(); c < cursor.column && c < GetGridColumns().GetColumnCount(); ++c) {
        const int runsTo = TextRunsTo(dc, *line, cursor.row, c, x);
        // After the addition x is the right edge of column c, so a text covers the cursor's cell
        // when it runs past both its own column and the left edge of that cell.
        x += GetGridColumns().GetColumnAt(c)->GetWidthPx();
        covered = covered || (runsTo > x && runsTo > cell.left);
      }
    }
  }
  if (!covered) {
    // The fill takes the selection's shading off the cursor's cell; it stops one pixel short on
    // the right and at the bottom to spare the grid lines.
    dc.FillSolidRect({cell.left, cell.top, cell.right - 1, cell.bottom - 1}, OWL::GetSysColor(COLOR_WINDOW));
  }
  CellaNormale painter(this);
  painter.language = FileLanguage();
  painter.rect = cell;
  painter.text = editing ? cursor.GetEditText() : cursor.GetStoredValue();
  // While the user types, the text is painted as plain text, because a half-typed number or date
  // cannot be formatted by its own type yet.
  if (editing) painter.dataType = TipoDato(TipoDato::kText);
  else painter.dataType = cursor.GetColumnCopy().GetTipoDato();
  painter.alignment = cursor.GetColumnCopy().GetAlignment();
  painter.SetFormat(cursor.GetColumnCopy().GetFormat());
  painter.wordWrap = cursor.GetColumnCopy().GetWrapText();
  painter.lineCount = GetLineCount(cursor.GetRowCopy());
  painter.pageBreak = cursor.GetRowCopy().newPage;
  painter.style = cursor.GetCellStyle();
  painter.Paint(dc);
  dc.SelectObject(editing ? EditingPen() : CursorPen());
  // Without the null brush the rectangle would be filled and cover the text just painted.
  dc.SelectObject(OWL::TBrush::Null());
  dc.Rectangle({cell.left, cell.top, cell.right - 1, cell.bottom - 1});
  dc.RestoreDC(saved);
}

// Uses the same order and the same test as PaintTableTabs, so the widths measured from these texts
// match its tabs one by one.
std::vector<CStringW> BDTView::TableTabTexts() const {
  std::vector<CStringW> texts;
  if (QulCartella* file = GetFile()) {
    for (const auto& unit : file->GetUnits()) {
      if (unit->IsShown()) texts.push_back(unit->GetTitle());
    }
  }
  return texts;
}

std::vector<CStringW> BDTView::ViewTabTexts() const {
  std::vector<CStringW> texts;
  const BDTabDati* table = GetTable();
  if (table == nullptr) return texts;
  const TipoVisteList& views = table->GetViews();
  const int count = views.CountShownViews();
  for (int n = 0; n < count; ++n) {
    CStringW name;
    // The name is added even when none was found, so that the index of a text stays the position
    // of its view.
    views.GetViewName(views.GetViewIdByPosition(n, true), name);
    texts.push_back(name);
  }
  return texts;
}

void BDTView::PaintTableTabs(OWL::TDC& dc) {
  UiResources* resources = GetUiResources();
  const OWL::TRect strip = GetAreas().tableTabs;
  if (resources != nullptr) dc.FillRect(strip, resources->GetFaceBrush());
  QulCartella* file = GetFile();
  if (file == nullptr) return;
  std::vector<QulDataUnit*> shown;
  for (const auto& unit : file->GetUnits()) {
    if (unit->IsShown()) shown.push_back(unit.get());
  }
  if (shown.empty()) return;
  const std::vector<int> widths = TabWidths(TableTabTexts());
  if (const OWL::TFont* font = UiFont(UiResources::kFont9Light)) dc.SelectObject(*font);
  CellaListaDataUnit tab(this);
  int x = strip.left;
  // The tool numbers count the tabs drawn and not the units of the file; GetToolTipText finds the
  // unit again by counting in the same way.
  unsigned tool = kToolTableTab;
  for (size_t n = 0; n < shown.size() && n < widths.size(); ++n) {
    // A tab that starts past the strip's end cannot be seen, and neither can those after it.
    if (x > strip.right) break;
    QulDataUnit* unit = shown[n];
    tab.rect = {x, strip.top, x + widths[n], strip.bottom};
    tab.text = unit->GetTitle();
    tab.notCurrent = unit != GetTable();
    tab.Paint(dc);
    AddToolTip(tool++, tab.rect);
    x += widths[n];
  }
  dc.RestoreFont();
}

void BDTView::PaintViewTabs(OWL::TDC& dc) {
  UiResources* resources = GetUiResources();
  const OWL::TRect strip = GetAreas().viewTabs;
  if (resources != nullptr) dc.FillRect(strip, resources->GetFaceBrush());
  BDTabDati* table = GetTable();
  if (table == nullptr) return;
  const TipoVisteList& views = table->GetViews();
  const std::vector<CStringW> names = ViewTabTexts();
  if (names.empty()) return;
  const std::vector<int> widths = TabWidths(names);
  if (const OWL::TFont* font = UiFont(UiResources::kFont9Light)) dc.SelectObject(*font);
  CellaListaViste tab(this);
  int x = strip.left;
  for (size_t n = 0; n < names.size() && x <= strip.right; ++n) {
    // The index is turned back into a view id by position among the shown views, the order in
    // which ViewTabTexts collected the names.
    const int viewId = views.GetViewIdByPosition(static_cast<int>(n), true);
    tab.rect = {x, strip.top, x + widths[n], strip.bottom};
    tab.text = names[n];
    tab.notCurrent = viewId != GetCurrentViewId();
    tab.Paint(dc);
    AddToolTip(kToolViewTab + static_cast<unsigned>(n), tab.rect);
    x += widths[n];
  }
  dc.RestoreFont();
}

std::vector<int> BDTView::TabWidths(const std::vector<CStringW>& texts) const {
  // Each tab as wide as its name in the wider of its two fonts (bold when
  // current, light otherwise), so that no name is cut, plus the tab's
  // margins: 4 pixels before the text, 3 after it, and 3 between tabs.
  OWL::TScreenDC dc;
  const OWL::TFont* light = UiFont(UiResources::kFont9Light);
  const OWL::TFont* bold = UiFont(UiResources::kFont9Bold);
  std::vector<int> widths;
  widths.reserve(texts.size());
  for (const CStringW& text : texts) {
    int widest = 0;
    for (const OWL::TFont* font : {light, bold}) {
      if (font != nullptr) dc.SelectObject(*font);
      widest = std::max(widest, dc.GetTextExtent(text).cx);
      if (font != nullptr) dc.RestoreFont();
    }
    // A name of 40 pixels in the light font and 44 in the bold one gives a tab of 54, so the tab
    // does not change its width when it becomes the current one.
    widths.push_back(widest + 4 + 3 + 3);
  }
  return widths;
}

void BDTView::PaintRowButton(OWL::TDC& dc, const OWL::TRect& rect, const OWL::TBitmap& arrow) {
  const OWL::TBrush face(OWL::GetSysColor(COLOR_BTNFACE));
  dc.FillRect(rect, face);
  const OWL::TPen shadow(OWL::GetSysColor(COLOR_BTNSHADOW), 1, PS_SOLID);
  dc.SelectObject(shadow);
  dc.SelectObject(face);
  dc.RoundRect(rect.InflatedBy(-1, -1), 4, 4);
  // The pen and the brush are local objects, so they are taken out of the device context before
  // they are destroyed at the end of the method.
  dc.RestorePen();
  dc.RestoreBrush();
  // The arrow is centred: in a button 17 pixels wide, the 11 pixels of the arrow leave 3 on each
  // side.
  dc.DrawBitmap(rect.left + (rect.Width() - arrow.Width()) / 2, rect.top + (rect.Height() - arrow.Height()) / 2,
                arrow);
}
