/*
 * Brings typed file extensions into their stored form and checks settings against their limits.
 * The check walks a table of member pointers with bounds and answers the first breach; the save
 * interval comes after it, since it counts only while autosave is on.
 */
#include "shell/ProgramOptions.h"

#include <climits>
#include <string>

#include "shell/ImpostazioniProgramma.h"

CStringW NormaliseSecureExtensions(const CStringWBase& typed) {
  CStringW lower(typed);
  lower.MakeLower();
  // Dots turn into blanks before runs are squeezed: ".pdf .txt" becomes " pdf  txt" and then " pdf
  // txt".
  lower.ReplaceChar(u'.', u' ');
  // Every run of blanks becomes one blank.
  std::u16string text;
  for (const char16_t unit : lower.View()) {
    if (unit == u' ' && !text.empty() && text.back() == u' ') continue;
    text.push_back(unit);
  }
  return CStringW(text.c_str());
}

namespace {

struct Range {
  ProgramOption option;
  int ImpostazioniProgramma::*value;
  int minimum;
  int maximum;
};

// The row order decides which problem is reported when several values are out of range.
constexpr Range kRanges[] = {
    {ProgramOption::DecimalAmount, &ImpostazioniProgramma::DecimalAmount, 0, 6},
    {ProgramOption::MaxUndo, &ImpostazioniProgramma::MaxUndo, 0, 100},
    {ProgramOption::Zoom, &ImpostazioniProgramma::Zoom, kMinZoom, kMaxZoom},
    {ProgramOption::LinesInfoWin, &ImpostazioniProgramma::LinesInfoWin, 0, INT_MAX},
};

ProgramOptionProblem Problem(ProgramOption option, int minimum, int maximum) {
  ProgramOptionProblem problem;
  problem.option = option;
  problem.minimum = minimum;
  // INT_MAX marks a missing upper limit; for LinesInfoWin the maximum becomes -1, so HasMaximum
  // answers false.
  problem.maximum = maximum == INT_MAX ? minimum - 1 : maximum;
  return problem;
}

}  // namespace

ProgramOptionProblem CheckProgramOptions(const ImpostazioniProgramma& settings) {
  for (const Range& range : kRanges) {
    const int value = settings.*range.value;
    if (value < range.minimum || value > range.maximum) return Problem(range.option, range.minimum, range.maximum);
  }
  if (settings.SaveAutomatically && (settings.SaveInterval < 1 || settings.SaveInterval > 2000)) {
    return Problem(ProgramOption::SaveInterval, 1, 2000);
  }
  return {};
}
