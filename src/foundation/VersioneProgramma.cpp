#include "foundation/VersioneProgramma.h"

#include <string>

namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// The value of a run of digits; saturates at the largest int32.
int32_t DigitsValue(std::u16string_view digits) {
  int64_t value = 0;
  for (char16_t unit : digits) {
    value = value * 10 + (unit - u'0');
    // Testing after each digit keeps value at or below INT32_MAX before the next multiplication,
    // so the int64 cannot overflow however long the run is.
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

void AppendNumber(std::string& out, int32_t value) { out += std::to_string(value); }

}  // namespace

void VersioneProgramma::Parse(const CStringWBase& text) {
  *this = VersioneProgramma();
  std::u16string_view view = text.View();
  while (!view.empty() && IsBlank(view.front())) view.remove_prefix(1);
  while (!view.empty() && IsBlank(view.back())) view.remove_suffix(1);
  if (view.size() < 3) return;
  int dots = 0;
  for (char16_t unit : view) {
    if (unit == u'.') {
      ++dots;
    } else if (unit < u'0' || unit > u'9') {
      return;
    }
  }
  if (dots != 2 && dots != 3) return;
  int32_t parts[4] = {0, 0, 0, 0};
  int index = 0;
  size_t start = 0;
  // The loop goes one step past the last character so that the final number, which has no dot
  // behind it, is stored too. The dot count checked above keeps index within parts.
  for (size_t i = 0; i <= view.size(); ++i) {
    if (i == view.size() || view[i] == u'.') {
      parts[index++] = DigitsValue(view.substr(start, i - start));
      start = i + 1;
    }
  }
  m_major = parts[0];
  m_minor = parts[1];
  m_revision = parts[2];
  m_build = parts[3];
}

CStringW VersioneProgramma::Format() const {
  std::string out;
  AppendNumber(out, m_major);
  out += '.';
  AppendNumber(out, m_minor);
  out += '.';
  AppendNumber(out, m_revision);
  if (m_build != 0) {
    out += '.';
    AppendNumber(out, m_build);
  }
  return CStringW::FromAscii(out.c_str());
}

int VersioneProgramma::Compare(const VersioneProgramma& other) const {
  const int32_t mine[4] = {m_major, m_minor, m_revision, m_build};
  const int32_t theirs[4] = {other.m_major, other.m_minor, other.m_revision, other.m_build};
  for (int i = 0; i < 4; ++i) {
    // The first differing part decides, compared as a number: 1.10.0 is above 1.9.0, although its
    // text would sort lower.
    if (mine[i] != theirs[i]) return mine[i] < theirs[i] ? -1 : 1;
  }
  return 0;
}
