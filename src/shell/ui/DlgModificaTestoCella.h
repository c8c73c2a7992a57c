#pragma once
// A long cell text in a sizable box (template 4079 "Input cell value", help
// topic 2215): the multi-line edit 20 keeps its distances to the right and
// bottom edges and the buttons OK, Cancel and "&?" their distance to the
// bottom edge as the box is sized. The caller may keep the box's rectangle
// for the next run.
//
// Threads: the user-interface thread.

#include "platform/sys/Geometry.h"
#include "shell/ui/QulDialogWindow.h"

class DlgModificaTestoCella : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4079;
  static constexpr int kHelpTopic = 2215;
  static constexpr unsigned kTextEdit = 20;

  DlgModificaTestoCella(OWL::TWindow* parent, const CStringW& text);

  // The text: given, and after OK the edited one.
  const CStringW& GetText() const { return m_text; }
  // The box's place (left, top) and client size; a positive width makes the
  // next run open there.
  void SetRememberedRect(const OWL::TRect& rect) { m_rect = rect; }
  const OWL::TRect& GetRememberedRect() const { return m_rect; }

  // Sizable: the toolkit's fixed dialog size is lifted after creation.
  bool Create() override;

 protected:
  void SetupWindow() override;
  void EvSize(unsigned sizeType, const OWL::TSize& size) override;
  void CmOk() override;

 private:
  CStringW m_text;
  OWL::TRect m_rect;
  bool m_measured = false;
  int m_editRightGap = 0;
  int m_editBottomGap = 0;
  int m_buttonBottomGap[3] = {0, 0, 0};
  int m_buttonRightGap[3] = {0, 0, 0};
};
