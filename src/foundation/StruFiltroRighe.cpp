/*
 * Decides whether one text passes one criterion. Matches works on a copy of the text, upper-cased
 * when case is ignored, lets the operator pick the comparison with the stored value, and applies
 * negation last.
 */
#include "foundation/StruFiltroRighe.h"

StruFiltroRighe::~StruFiltroRighe() {
  label.Release();
  value.Release();
}

void StruFiltroRighe::SetIgnoreCase(bool flag) {
  ignoreCase = flag ? 1 : 0;
  // The original letters are not kept, so clearing the flag later leaves the value in upper case.
  if (flag) value.MakeUpper();
}

bool StruFiltroRighe::Matches(const CStringWBase& text) const {
  CStringW prepared(text);
  if (ignoreCase && op >= FilterEqual && op <= FilterNotContains) prepared.MakeUpper();
  bool result = false;
  uint32_t position = 0;
  switch (op) {
    case FilterEqual: result = prepared.Compare(value, true) == 0; break;
    case FilterDifferent: result = prepared.Compare(value, true) != 0; break;
    case FilterGreater: result = prepared.Compare(value, true) > 0; break;
    case FilterLess: result = prepared.Compare(value, true) < 0; break;
    case FilterGreaterOrEqual: result = prepared.Compare(value, true) >= 0; break;
    case FilterLessOrEqual: result = prepared.Compare(value, true) <= 0; break;
    case FilterContains: result = prepared.Find(value, position, true, wholeWord != 0); break;
    case FilterNotContains: result = !prepared.Find(value, position, true, wholeWord != 0); break;
    case FilterBlank: result = text.IsEmpty(); break;
    case FilterNotBlank: result = !text.IsEmpty(); break;
    default: result = false; break;
  }
  // Negation also reaches the default case: an operator outside 1 to 10 gives true when negate is
  // set.
  return negate ? !result : result;
}

CStringW GetFilterOperatorText(int32_t op) {
  // Indexed by the operator itself, so entry 0 is a filler; operator 7 gives 3571.
  static constexpr unsigned kIds[] = {0, 3565, 3566, 3567, 3568, 3569, 3570, 3571, 3572, 3575, 3576};
  if (op < FilterEqual || op > FilterNotBlank) return CStringW();
  return GetResString(kIds[op]);
}
