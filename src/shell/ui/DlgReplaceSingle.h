#pragma once
// Confirmation of one replacement (template 4052 "Replace", help topic 2208):
// the found text ("Original") and the editable replacement. Answers: "&Find"
// (23) 1 = leave this match, "R&eplace" (25) 2, "Replace &all" (24) 3,
// Cancel 0. The caller keeps the object between runs; the box reopens where
// the user left it.
//
// The replacement as edited in the box is taken back on each of the three
// answers, so that the caller replaces with what the user sees.
//
// Threads: the user-interface thread.

#include "platform/sys/Geometry.h"
#include "shell/ui/QulDialogWindow.h"

class DlgReplaceSingle : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4052;
  static constexpr int kHelpTopic = 2208;
  static constexpr unsigned kFoundText = 21;
  static constexpr unsigned kReplaceEdit = 22;
  static constexpr unsigned kFindButton = 23;
  static constexpr unsigned kReplaceAllButton = 24;
  static constexpr unsigned kReplaceButton = 25;
  enum Answer { kCancel = 0, kFind = 1, kReplace = 2, kReplaceAll = 3 };

  explicit DlgReplaceSingle(OWL::TWindow* parent);

  void SetFoundText(const CStringW& text) { m_found = text; }
  void SetReplaceText(const CStringW& text) { m_replace = text; }
  const CStringW& GetReplaceText() const { return m_replace; }
  // Where the box stood when it last closed with an answer; empty before.
  const OWL::TRect& GetRememberedRect() const { return m_rect; }
  // Where the box opens (an empty rectangle: where the dialog places it).
  void RememberRect(const OWL::TRect& rect) { m_rect = rect; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmCancel() override;

 private:
  void Close(int answer);
  void CmFind() { Close(kFind); }
  void CmReplace() { Close(kReplace); }
  void CmReplaceAll() { Close(kReplaceAll); }

  CStringW m_found;
  CStringW m_replace;
  OWL::TRect m_rect;
};
