/*
 * Turns the distinct text style codes of a list of rows into CSS class rules. A set of codes
 * already met keeps each selector to one rule, however many rows share the code.
 */
#include "reportparams/StyleTable.h"

#include <set>
#include <string>

#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "report/CssStyleSheet.h"

namespace {

std::u16string DecimalText(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::unique_ptr<IStyleBuilder> StyleTable::Clone() const {
  // The copy borrows the same row list, so the list must outlive the clone as well.
  return std::make_unique<StyleTable>(*this);
}

void StyleTable::AddRules(Report::CssStyleSheet& sheet) const {
  // Without a row list no rule is added.
  if (!m_rows) return;
  std::set<int32_t> seen;
  for (const auto& row : *m_rows) {
    const int32_t code = row->textStyle;
    if (!seen.insert(code).second) continue;
    const std::u16string selector = u".rs" + DecimalText(code);
    // The size counts in tenths of the parent's: 12 gives "120%", 8 gives "80%".
    const std::u16string size = DecimalText(TextStylePointSize(code) * 10) + u"%";
    if (IsTextStyleBold(code) && IsTextStyleItalic(code)) {
      AddStyleRule(sheet, selector.c_str(),
                   {{u"font-size", size}, {u"font-weight", u"bold"}, {u"font-style", u"italic"}});
    } else if (IsTextStyleBold(code)) {
      AddStyleRule(sheet, selector.c_str(), {{u"font-size", size}, {u"font-weight", u"bold"}});
    } else if (IsTextStyleItalic(code)) {
      AddStyleRule(sheet, selector.c_str(), {{u"font-size", size}, {u"font-style", u"italic"}});
    } else {
      AddStyleRule(sheet, selector.c_str(), {{u"font-size", size}});
    }
  }
}
