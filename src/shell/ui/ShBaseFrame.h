#pragma once
// The main window: the decorated MDI frame around the client, with the
// menus and accelerators of the language module, the tool bar, the status
// bar, the scroll tip and the information pane in its resizable bottom
// decoration. It remembers its placement ("MainWindow") and the pane's
// height in lines ("LinesInfoWin") in the program settings.
//
// Menus: 3050 (File, Tools, Window) with the Help menu 3052 appended as a
// pop-up titled with string 3271 while no table window is active
// (ResetMenu). Accelerators: table 2501.
//
// Errors: nothing throws; a menu or table missing from the module leaves the
// frame without it.
// Threads: the user-interface thread.

#include <memory>
#include <optional>

#include "platform/owl/TGadgets.h"
#include "shell/ui/MainDecoratedMDIFrame.h"

class InfoWindow;
struct MainWindowPlacement;
class ResizableDecoration;
class ShBaseClient;
class StatusBarProgressPainter;
class WindowPosizione;

class ShBaseFrame : public MainDecoratedMDIFrame {
 public:
  ShBaseFrame(const CStringW& title, ShBaseClient* client);
  ~ShBaseFrame() override;

  // The status bar, the harbor's tool bar, the scroll tip and the
  // information pane in its resizable decoration; once, after construction.
  void CreateDecorations();
  void CreateToolBar();
  // The no-file menu: 3050 with the Help menu.
  void ResetMenu();
  // A new program language: help released, caption, accelerators, titles
  // of the messages window and the start page, menus.
  void RefreshLanguage();
  // A dialog rectangle moved back over the frame (see DialogPlacement.h).
  OWL::TRect FitRectInFrame(const OWL::TRect& dialog) const;

  OWL::TStatusBar* GetStatusBar() const { return m_statusBar; }
  OWL::TControlBar* GetToolBar() const { return m_toolBar; }
  InfoWindow* GetInfoWindow() const { return m_infoWindow; }
  OWL::TWindow* GetTextInputBar() const { return m_textInputBar; }
  ResizableDecoration* GetInfoDecoration() const { return m_infoDecoration; }
  ShBaseClient* GetClient() const;
  void SetStatusText(const CStringW& text);

  // The saved placement as it is applied, none (the default placement) for
  // one without width or height or a start minimized: inside the screen
  // size (the larger of the primary and the virtual screen), moved back
  // over a right or bottom edge it passes (a screen smaller than the one it
  // was saved on), as large as the screen at most.
  static std::optional<MainWindowPlacement> FitSavedPlacement(const MainWindowPlacement& placement, int showCommand,
                                                              int screenWidth, int screenHeight);
  // The placement into the "MainWindow" setting (the close check runs it).
  // It is kept in the screen's own pixels, whatever the display scale: the
  // window's place and size in the toolkit's scaled units times the scale.
  // A start at another scale divides by its own scale, so the window covers
  // the same part of the screen.
  void SavePlacement();
  // The rectangle with each edge times the factor, rounded to the nearest
  // pixel; the maximized flag stays.
  static MainWindowPlacement ScalePlacement(const MainWindowPlacement& placement, double factor);
  bool CanClose() override;

 protected:
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvSysColorChange() override;
  void EvDropFiles(OWL::TDropInfo dropInfo) override;

 private:
  void ApplySavedPlacement();

  OWL::TStatusBar* m_statusBar = nullptr;
  OWL::TControlBar* m_toolBar = nullptr;
  InfoWindow* m_infoWindow = nullptr;
  OWL::TWindow* m_textInputBar = nullptr;
  ResizableDecoration* m_infoDecoration = nullptr;
  WindowPosizione* m_tip = nullptr;
  std::unique_ptr<StatusBarProgressPainter> m_progressPainter;
  bool m_decorated = false;
};

// The main frame; null while there is none.
ShBaseFrame* GetShBaseFrame();

// Makes the text input bar of the frame (the grid's user interface installs
// it); the frame puts it at the top under the tool bar. Null: no bar.
using TextInputBarMaker = OWL::TWindow* (*)(ShBaseFrame& frame);
void SetTextInputBarMaker(TextInputBarMaker maker);

// The no-file menu of the current language module: 3050 and the Help menu.
OWL::TMenu MakeNoFileMenu();
