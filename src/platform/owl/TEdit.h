#pragma once
// Edits (TControl.h): one line, or several with ES_MULTILINE (lines end with
// CR LF in the texts read and written). Every change of the text sends
// EN_CHANGE to the parent.

#include "platform/owl/TControl.h"

namespace OWL {

class TEdit : public TControl {
 public:
  TEdit(TWindow* parent, unsigned id, const CStringW& text, int x, int y, int width, int height,
        unsigned textLimit = 0, bool multiline = false);
  TEdit(TWindow* parent, unsigned resourceId, unsigned textLimit = 0);

  CStringW GetText() const { return GetWindowText(); }
  void SetText(const CStringWBase& text) { SetWindowText(text); }
  void Clear() { SetWindowText(CStringW()); }
  // The selection as character positions (start = end: the caret).
  void GetSelection(int& start, int& end) const;
  // Selects from start to end (-1 as end: to the end of the text).
  void SetSelection(int start, int end);
  // Replaces the selection by the text.
  void Insert(const CStringWBase& text);
  // Whether the user changed the text since ClearModify.
  bool IsModified() const;
  void ClearModify();
  void SetReadOnly(bool readOnly);
  bool IsMultiline() const;
  int GetNumLines() const;
  CStringW GetLine(int line) const;
};

}  // namespace OWL
