#pragma once
// The hyperlink-like controls of the start page: blue texts that underline
// under the mouse, show the hand cursor and a hint in the main window's
// status bar, and run an action on a click or on Enter.
//
// TAction: what a link does (Execute with the link's text) and its hint
// text (GetText). TSharedStaticLine: a text style shared by many rows (font,
// underlined font, colour, DrawText format, spacing below). TStaticLine: a
// single-line link control. ListBoxItem: one row of a list (title, optional
// description, link, tooltip). ItemListBox: a list of such rows of varying
// heights; only a row's title reacts to the mouse.
//
// Texts come from outside (feed titles, descriptions, links) and are always
// drawn and shown as plain text: DrawText never reads markup, and tooltips
// go through PlainToolTipText.
//
// An action may change the list that runs it (opening a recent file
// refreshes the recent-file list): the list and the link hand the action a
// copy of the link and touch no row after it ran.
//
// Errors: nothing throws; without a main window the hint goes nowhere.
// Threads: the user-interface thread.

#include <map>
#include <memory>

#include "foundation/CStringW.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TWindow.h"
#include "platform/sys/TColor.h"

namespace OWL {
class TDC;
class TFont;
}  // namespace OWL

template <class Argument>
class TAction {
 public:
  virtual ~TAction() = default;
  // The link was activated.
  virtual void Execute(Argument argument) = 0;
  // The hint text shown with the link in the status bar.
  virtual CStringW GetText() = 0;
};
// The actions of the start page take the link's text.
using TLinkAction = TAction<const CStringW&>;

// The status-bar hint of a link: the action's text and the argument joined
// with ": " when both are there, else the one that is not empty.
CStringW LinkHintText(const CStringW& actionText, const CStringW& argument);
// Shows the text in the main window's status bar (empty clears it).
void SetLinkHint(const CStringW& text);

class TSharedStaticLine {
 public:
  // Draw states.
  static constexpr unsigned kStateFocus = 0x01;  // a focus rectangle around the text
  static constexpr unsigned kStateHover = 0x40;  // the underlined font

  TSharedStaticLine();
  explicit TSharedStaticLine(const OWL::TFont& font);
  TSharedStaticLine(const OWL::TFont& font, unsigned format);
  TSharedStaticLine(const OWL::TFont& font, const OWL::TColor& colour, unsigned format, int spacing);
  virtual ~TSharedStaticLine();
  TSharedStaticLine(const TSharedStaticLine&) = delete;
  TSharedStaticLine& operator=(const TSharedStaticLine&) = delete;

  // Keeps a copy of the font and makes its underlined twin.
  void SetFont(const OWL::TFont& font);
  // The text in the rectangle with the style's format, colour and font
  // (underlined when hovered); the device context is left as it was.
  void Draw(OWL::TDC& dc, const OWL::TRect& rect, const CStringW& text, unsigned state) const;
  // The extent of the text drawn at that width (normal font).
  OWL::TSize Measure(OWL::TDC& dc, const CStringW& text, int width) const;
  int MeasureHeight(OWL::TDC& dc, const CStringW& text, int width) const;

  bool HasFonts() const { return m_font != nullptr; }
  const OWL::TFont* GetFont() const { return m_font.get(); }
  const OWL::TFont* GetUnderlinedFont() const { return m_underlined.get(); }
  bool HasColour() const { return m_hasColour; }
  const OWL::TColor& GetColour() const { return m_colour; }
  unsigned GetFormat() const { return m_format; }
  int GetSpacing() const { return m_spacing; }

 private:
  std::unique_ptr<OWL::TFont> m_font;
  std::unique_ptr<OWL::TFont> m_underlined;
  bool m_hasColour = false;
  OWL::TColor m_colour;
  unsigned m_format = 0;
  int m_spacing = 0;
};

// A single-line link. Its owner gives it WS_TABSTOP to reach it with Tab.
class TStaticLine : public OWL::TWindow {
 public:
  // The style is not owned and must outlive the control.
  TStaticLine(OWL::TWindow* parent, unsigned id, const CStringW& text, const TSharedStaticLine* style, int x = 0,
              int y = 0, int width = 0, int height = 0);

  // The action (not owned) and its argument (copied; null: none).
  void SetAction(TLinkAction* action, const CStringW* argument);
  void SetText(const CStringW& text);
  const CStringW& GetText() const { return m_text; }
  bool IsHovered() const { return m_hover; }
  // Where the text is drawn (client coordinates).
  const OWL::TRect& GetTextRect() const { return m_textRect; }
  CStringW GetHintText() const;

  void EvMouseMove(unsigned modKeys, const OWL::TPoint& point) override;
  void EvMouseLeave() override;
  void EvLButtonDown(unsigned modKeys, const OWL::TPoint& point) override;
  void EvKeyDown(unsigned key, unsigned repeatCount, unsigned flags) override;

 protected:
  void SetupWindow() override;
  void Paint(OWL::TDC& dc, bool erase, OWL::TRect& rect) override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  void EvSetFocus(OWL::TWindow* lostFocus) override;
  void EvKillFocus(OWL::TWindow* getFocus) override;

 private:
  void MeasureText();
  void Run();

  bool m_hover = false;
  CStringW m_text;
  const TSharedStaticLine* m_style;
  OWL::TRect m_textRect;
  bool m_hasArgument = false;
  CStringW m_argument;
  TLinkAction* m_action = nullptr;
};

class ListBoxItem {
 public:
  // The style is not owned; a null tooltip means none.
  ListBoxItem(const CStringW& title, const TSharedStaticLine* titleStyle, bool clickable, const CStringW& link,
              const CStringW* tooltip);
  virtual ~ListBoxItem() = default;

  void SetDescription(const CStringW& text, const TSharedStaticLine* style);
  // The row's height at that width (and the title's measured size).
  int Measure(OWL::TDC& dc, int width);
  // Draws the row; the description only with a full redraw.
  void Draw(OWL::TDC& dc, const OWL::TRect& row, bool drawEntire, unsigned state);
  // The point (relative to the row's top-left) lies on the title.
  bool HitTest(const OWL::TPoint& point) const;

  const CStringW& GetTitle() const { return m_title; }
  const CStringW& GetLink() const { return m_link; }
  bool HasTooltip() const { return m_hasTooltip; }
  const CStringW& GetTooltip() const { return m_tooltip; }
  bool HasDescription() const { return m_hasDescription; }
  const CStringW& GetDescription() const { return m_description; }
  bool IsClickable() const { return m_clickable; }
  const OWL::TSize& GetTitleSize() const { return m_titleSize; }

 private:
  CStringW m_title;
  const TSharedStaticLine* m_titleStyle;
  OWL::TSize m_titleSize;
  bool m_hasTooltip = false;
  CStringW m_tooltip;
  bool m_hasDescription = false;
  CStringW m_description;
  const TSharedStaticLine* m_descriptionStyle = nullptr;
  bool m_clickable;
  CStringW m_link;
};

// The list: rows of ListBoxItem drawn by the items themselves, each as high
// as its item measures at the list's width. Arrows move the selection; a
// click on a row's title, or Enter on the selected row, runs the action with
// the row's link. Its owner gives it WS_TABSTOP.
class ItemListBox : public OWL::TListBox {
 public:
  ItemListBox(OWL::TWindow* parent, unsigned id, int x = 0, int y = 0, int width = 0, int height = 0);
  ~ItemListBox() override;

  // The action (not owned; null: rows do nothing).
  void SetAction(TLinkAction* action) { m_action = action; }
  // Appends the row; the list owns the item.
  void AddItem(ListBoxItem* item);
  void ClearList();
  // The row whose title holds the point (client coordinates of the rows'
  // area); -1 when none.
  int HitTest(const OWL::TPoint& point) const;
  // The item of a row; null when none.
  ListBoxItem* GetItem(int row) const;
  // The rectangle of a row in the rows' area; empty when there is none.
  OWL::TRect GetRowRect(int row) const;
  int GetRowHeight(int row) const;
  int GetHoverRow() const { return m_hover; }

  // Input at a point of the rows' area (the list's own events come here).
  void MouseMove(const OWL::TPoint& point);
  void MouseLeave();
  void LeftButtonDown(const OWL::TPoint& point);
  // Answers whether the key was taken (Enter).
  bool KeyDown(unsigned key);
  void FocusChanged(bool gained);
  // Measures every row again at the list's width.
  void MeasureRows();
  // Paints one row (the list's drawing routine).
  void DrawRow(OWL::TDC& dc, int row, const OWL::TRect& rect);

 protected:
  void SetupWindow() override;

 private:
  int Width() const;
  void RepaintRow(int row);
  void Run(int row);

  std::map<int, std::unique_ptr<ListBoxItem>> m_items;
  int m_nextKey = 0;
  int m_hover = -1;
  bool m_measuring = false;
  TLinkAction* m_action = nullptr;
};
