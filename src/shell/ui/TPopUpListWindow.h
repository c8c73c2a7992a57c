#pragma once
// The pop-up auto list: a borderless window without activation under the
// text being typed, holding a list of candidates (TPopUpListBoxBm, id 200)
// and an optional one-line information text (id 201) under it.
//
// It talks to its parent (the edit that owns it) by messages: it posts
// kMsgSelectionMoved when the user moved the selection and kMsgItemClicked
// when an item was clicked, both with the selected index; it sends
// kMsgCloseRequest when it must close (the owner hides it). At most one
// pop-up list is open in the program: showing one closes the open one first,
// and a mouse click outside the open one, or a system command, closes it
// (PopUpListPreFilter, which the application runs on every mouse press).
//
// With a maximum of rows set, the window's height follows its rows: the
// information line's height + rows × the row height + 6, where rows is the
// smaller of the maximum and the item count (one row of 16 pixels when the
// list is empty); the line's height counts whether it is shown or not.
//
// Errors: nothing throws; without system window the calls do nothing.
// Threads: the user-interface thread.

#include <memory>
#include <string>

#include "platform/owl/TWindow.h"
#include "platform/sys/OpenEditors.h"

class TPopUpListBoxBm;
namespace OWL {
class TFont;
class TStatic;
}  // namespace OWL

class TPopUpListWindow : public OWL::TWindow {
 public:
  static constexpr unsigned kMsgSelectionMoved = 0x7BFA;
  static constexpr unsigned kMsgItemClicked = 0x7BFE;
  static constexpr unsigned kMsgCloseRequest = 0x7BF5;
  static constexpr unsigned kListId = 200;
  static constexpr unsigned kInformationId = 201;

  TPopUpListWindow(OWL::TWindow* parent, const CStringW& title);
  ~TPopUpListWindow() override;

  TPopUpListBoxBm& GetListBox() const { return *m_list; }
  void SetMaximumRows(int rows) { m_maximumRows = rows; }
  int GetMaximumRows() const { return m_maximumRows; }
  // The font of the list and the information line; with a font the line
  // becomes as high as the font's characters.
  void SetListFont(const OWL::TFont* font, bool redraw);
  // Shows the line with the text under the list (mode 3: 4 pixels in from
  // the left and right edges); an empty text hides it.
  void ShowInformation(const CStringW& text, int mode);
  void HideInformation();
  bool IsInformationShown() const { return m_informationShown; }
  int GetInformationHeight() const { return m_informationHeight; }
  CStringW GetInformationText() const;

  // The height the window takes for its rows (see above).
  int ComputeHeight() const;
  // Places the window in screen coordinates; with a maximum of rows the
  // height follows the rule above.
  void Place(int x, int y, int width, int height);
  // The book the list chooses for, from its next Show: while the list shows
  // that book is in use (sys::OpenEditor); null, the default, counts for
  // every book.
  void SetOwnerBook(const void* book) { m_ownerBook = book; }
  // Shows without activation (closing another open pop-up first) or hides.
  void Show();
  void Hide();
  bool IsShown() const;

  // The open pop-up list; null when none.
  static TPopUpListWindow* GetOpen();
  // Closes it: its parent is asked to (kMsgCloseRequest), a pop-up without
  // parent hides itself; afterwards no pop-up is open.
  void RequestClose();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;

 private:
  void Layout();
  void ListSelectionMoved();
  void ListClicked();

  TPopUpListBoxBm* m_list;
  OWL::TStatic* m_information;
  std::u16string m_title;
  const void* m_ownerBook = nullptr;
  sys::OpenEditor m_openEditor;
  int m_maximumRows = -1;
  int m_informationHeight = 18;
  bool m_informationShown = false;
};

// The application's filter of queued messages, for the open pop-up list: a
// button press (WM_NCLBUTTONDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN,
// WM_MBUTTONDOWN) at a screen point outside the pop-up, or any
// WM_SYSCOMMAND, closes it. Messages for the pop-up's own window (target)
// change nothing. Never consumes the message.
void PopUpListPreFilter(unsigned message, const OWL::TPoint& screenPoint, const OWL::TWindow* target);
