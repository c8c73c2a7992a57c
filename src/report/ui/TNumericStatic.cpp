/*
 * Keeps the control's template text as a pattern at set-up, then fills that pattern afresh for
 * each WM_SETNUMBER above 0.
 */
#include "report/ui/TNumericStatic.h"

#include <string>

#include "platform/owl/TPrinter.h"

TNumericStatic::TNumericStatic(OWL::TWindow* parent, unsigned resourceId) : TStatic(parent, resourceId) {}

CStringW TNumericStatic::Format(const CStringW& format, int number) {
  const std::u16string_view source = format.View();
  // Only the first "%d" is replaced: "Page %d of %d" with 12 gives "Page 12 of %d".
  const size_t at = source.find(u"%d");
  if (at == std::u16string_view::npos) return format;
  std::u16string result(source.substr(0, at));
  for (char digit : std::to_string(number)) result.push_back(char16_t(digit));
  result += source.substr(at + 2);
  return CStringW(result.c_str());
}

void TNumericStatic::SetupWindow() {
  TStatic::SetupWindow();
  // Saved because SetNumber overwrites the control's text, and the "%d" would be gone by the
  // second number.
  m_format = GetText();
}

OWL::TResult TNumericStatic::WindowProc(unsigned message, OWL::TParam1 param1, OWL::TParam2 param2) {
  if (message != WM_SETNUMBER) return TStatic::WindowProc(message, param1, param2);
  SetNumber(static_cast<int>(param1));
  return 0;
}

void TNumericStatic::SetNumber(int number) {
  m_number = number;
  if (number <= 0) return;
  SetText(Format(m_format, number));
  ShowWindow(SW_SHOWNA);
  if (OWL::TWindow* parent = GetParentO()) {
    if (OWL::TWindow* placeholder = parent->ChildWithId(static_cast<unsigned>(-1))) placeholder->ShowWindow(SW_HIDE);
    // UpdateWindow paints the parent now rather than at a later paint message.
    parent->Invalidate();
    parent->UpdateWindow();
  }
}
