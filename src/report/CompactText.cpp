/*
 * Keeps a text either in the object's own bytes or in a block from SmallBlocks, with the tag in
 * the last two bytes telling which. Assign clears first, so the text given to it must not point
 * into this object. A view from View lasts until the next Assign, Clear or destruction.
 */
#include "report/CompactText.h"

#include "foundation/SmallBlocks.h"

namespace Report {

void CompactText::Assign(std::u16string_view text) {
  Clear();
  if (text.size() <= kInside) {
    // An empty view may have no characters at all to copy from.
    if (!text.empty()) std::memcpy(m_bytes, text.data(), text.size() * sizeof(char16_t));
    SetTag(static_cast<uint16_t>(text.size()));
    return;
  }
  // Long tables make and drop such texts row after row.
  auto* buffer = static_cast<char16_t*>(SmallBlocks::Take(text.size() * sizeof(char16_t)));
  std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
  const auto length = static_cast<uint32_t>(text.size());
  std::memcpy(m_bytes, &buffer, sizeof buffer);
  // Clear reads this length back, since the block is given back with the size it was taken with.
  std::memcpy(m_bytes + 8, &length, sizeof length);
  SetTag(kOutside);
}

void CompactText::Clear() {
  if (Tag() == kOutside) {
    char16_t* buffer;
    uint32_t length;
    std::memcpy(&buffer, m_bytes, sizeof buffer);
    std::memcpy(&length, m_bytes + 8, sizeof length);
    SmallBlocks::Give(buffer, length * sizeof(char16_t));
  }
  // Tag 0 is an empty text held inside, so a second Clear gives nothing back.
  SetTag(0);
}

std::u16string_view CompactText::View() const {
  const uint16_t tag = Tag();
  if (tag != kOutside) return std::u16string_view(reinterpret_cast<const char16_t*>(m_bytes), tag);
  const char16_t* buffer;
  uint32_t length;
  std::memcpy(&buffer, m_bytes, sizeof buffer);
  std::memcpy(&length, m_bytes + 8, sizeof length);
  return std::u16string_view(buffer, length);
}

}  // namespace Report
