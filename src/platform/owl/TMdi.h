#pragma once
// The multi-document windows: the MDI client (the area that holds the
// document windows), the MDI child (one document window with a client
// window that fills it), the MDI frame around a client, and the decorated
// MDI frame, which places decorations (tool bars, status bar, panes) at its
// four edges around the client.
//
// Activation: when another child becomes active, the one that loses the
// activation and the one that gains it each get EvMDIActivate (activated,
// deactivated); when the last child goes, the previous one gets it with no
// activated child. A child activated while the active one is shown
// maximised is maximised in its place (the other one stays maximised below
// it); a hidden
// child is never shown or resized by the activation of another.
//
// Closing a child (its close box, or EvSysCommand with SC_CLOSE) asks
// CanClose, removes its system window and deletes the child object once the
// current message is handled; classes that only hide their child override
// EvSysCommand and call Hide. When the closed or hidden child was the active
// one, the next shown child (the topmost) becomes active, maximised when the
// closed one was, and takes the keyboard focus when the focus was in the
// frame or nowhere. The activation goes back to the child that was active
// before the closed one (the last one still shown), as the desktop's
// multi-document programs do; only when none of them is left does the
// topmost shown child take it.
//
// The window menu: the frame's pop-up that holds the Cascade command
// (CM_CASCADECHILDREN) lists the shown children each time it opens, after a
// separator at its end, numbered "&1 " to "&9 " in the order they were made,
// the active one checked; its items (IDW_FIRSTMDICHILD onwards) bring
// their child forward.
//
// Decorations stack from the frame's edge toward the client in insertion
// order; top and bottom ones span the whole width, left and right ones lie
// between them; the client fills what remains. A top or bottom decoration
// keeps the height of its Attr.H (when set), a left or right one its Attr.W.
//
// Errors: nothing throws; calls before the system windows exist do nothing
// and answer null, false or 0.
// Threads: the user-interface thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/owl/TFrameWindow.h"

namespace OWL {

class TMDIChild;
class TMDIClientPrivate;

// System commands of EvSysCommand.
constexpr unsigned SC_CLOSE = 0xF060;
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_MAXIMIZE = 0xF030;
constexpr unsigned SC_RESTORE = 0xF120;

// The window menu's commands: the frame's Window pop-up is the one that
// holds CM_CASCADECHILDREN; the list of the children takes the ids from
// IDW_FIRSTMDICHILD on (at most kMaxListedMDIChildren of them).
constexpr unsigned CM_CASCADECHILDREN = 24361;
constexpr unsigned IDW_FIRSTMDICHILD = 0xFF00;
constexpr unsigned kMaxListedMDIChildren = 9;

class TMDIClient : public TWindow {
 public:
  explicit TMDIClient(TWindow* parent = nullptr);
  ~TMDIClient() override;

  // The active child (the last activated while the frame is inactive); null when none.
  TMDIChild* GetActiveMDIChild() const;
  // Makes the child the active one and brings it to the top.
  void ActivateChild(TMDIChild* child);
  // The children with a system window, topmost first.
  std::vector<TMDIChild*> GetMDIChildren() const;
  void TileChildren(bool horizontal = true);
  void CascadeChildren();
  void ArrangeIcons();
  // The child goes behind the others: last in the stacking order and the
  // activation history (a window shown without being meant for work, which
  // the window system may have activated on its way).
  void PutBehind(TMDIChild* child);
  // The shown children in the order they were made (the window menu's list).
  std::vector<TMDIChild*> GetListedChildren() const;
  // Replaces the list of children at the end of the window menu pop-up by
  // the shown children (see above).
  void ListChildrenInMenu(TMenu& popup) const;
  // The window menu's items (IDW_FIRSTMDICHILD onwards).
  bool Find(TEventInfo& info) override;

 protected:
  void CleanupWindow() override;

 private:
  friend class TMDIChild;
  void ChildActivated(TMDIChild* child);
  // After the active child went away or was hidden: the topmost shown child
  // other than it becomes active (see above); answers it (null: none).
  TMDIChild* ActivateNextAfter(TMDIChild* leaving, bool maximized, bool focus);
  void CmListedChild(unsigned id);
  void CeListedChild(TCommandEnabler& ce);
  // A child went: it leaves the activation history.
  void ChildGone(TMDIChild* child);
  std::unique_ptr<TMDIClientPrivate> m_c;
};

class TMDIChild : public TWindow {
 public:
  // A child of the client with a title and the window that fills it (the
  // child owns it).
  TMDIChild(TMDIClient& parent, const CStringW& title, TWindow* clientWindow = nullptr);
  ~TMDIChild() override;

  TWindow* GetClientWindow() const { return m_client; }
  TMDIClient* GetMDIClient() const;
  // Restores, maximizes or minimizes inside the client.
  void Maximize();
  void Restore();
  bool IsMaximized() const;
  // The rectangle of the child in its client when shown restored: its own
  // while it is, the one before Maximize while maximised (the whole client
  // when it was maximised otherwise).
  TRect GetRestoredRect() const;
  // Removes the system window now and deletes the object once the current
  // message is handled. While a nested loop runs that began after the child
  // was made (platform/owl/NestedLoop.h), both wait for the top level.
  void DestroyAndDelete();
  // Hides the child (it stays for later) and hands the activation on.
  void Hide();

  // The activation of this child changed (see above).
  virtual void EvMDIActivate(TWindow* activated, TWindow* deactivated);
  // SC_CLOSE closes (CanClose, then DestroyAndDelete; while a nested loop
  // runs that began after the child was made, at the top level); others do
  // nothing here.
  virtual void EvSysCommand(unsigned command);

 protected:
  void SetupWindow() override;

 private:
  // While a nested loop runs that began after the child was made: the close
  // (SC_CLOSE, or 0 for DestroyAndDelete) runs again at the top level, and
  // true is answered.
  bool CloseWaitsForTopLevel(unsigned sysCommand);

  TWindow* m_client = nullptr;
  TRect m_restored;  // the rectangle before Maximize; empty when none
  uint64_t m_madeInLoop = 0;  // the nested loop running when it was made
};

// Commands and their enabling that reach the frame and that it does not
// answer itself go to the client's tables (the client answers the file and
// window commands while no document window has the focus).
class TMDIFrame : public TFrameWindow {
 public:
  TMDIFrame(const CStringW& title, TMDIClient* client);
  TMDIClient* GetMDIClient() const;
  // Without the focus in the frame: the client of the active child when it
  // is shown (as if it had the focus), else the frame.
  TWindow* GetDefaultCommandTarget() override;
  // The window menu also lists the children (TMDIClient::ListChildrenInMenu).
  void EnableMenuItems(TMenu& popup) override;

 protected:
  bool Find(TEventInfo& info) override;
  // The frame passes the focus on to the window of the active child.
  void EvSetFocus(TWindow* lost) override;
};

// Edges of decorations.
enum class TLocation { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

class TDecoratedMDIFrame : public TMDIFrame {
 public:
  TDecoratedMDIFrame(const CStringW& title, TMDIClient* client);
  ~TDecoratedMDIFrame() override;

  // Places the window (made a child of the frame) at that edge.
  virtual void Insert(TWindow& decoration, TLocation location);
  // A decoration's place changed size (after its Attr.W or Attr.H changed).
  void UpdateDecorationSize(TWindow& decoration);
  // The decorations in insertion order, with their places.
  struct Decoration {
    TWindow* window;
    TLocation location;
  };
  const std::vector<Decoration>& GetDecorations() const { return m_decorations; }

 protected:
  void SetupWindow() override;

 private:
  void Place(const Decoration& decoration);
  std::vector<Decoration> m_decorations;
};

}  // namespace OWL
