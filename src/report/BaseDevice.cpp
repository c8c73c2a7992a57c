/*
 * Answers font requests from a cache owned by the device and makes a font only when no cached one
 * matches. Both public lookups run through one search, the default face under an empty family
 * name.
 */
#include "report/BaseDevice.h"

#include "report/DeviceFont.h"

namespace Report {

BaseDevice::BaseDevice() = default;

// Defined here because destroying the vector needs the complete DeviceFont, which the header only
// forward declares.
BaseDevice::~BaseDevice() = default;

std::unique_ptr<DeviceFont> BaseDevice::CreateFont() { return std::make_unique<DeviceFont>(); }

IBaseFont* BaseDevice::GetFont(const std::u16string& family, float size, bool bold,
                               bool italic) {
  return FindOrCreate(family, size, bold, italic, false);
}

IBaseFont* BaseDevice::GetDefaultFont(float size, bool bold, bool italic) {
  return FindOrCreate(std::u16string(), size, bold, italic, true);
}

IBaseFont* BaseDevice::FindOrCreate(const std::u16string& family, float size, bool bold,
                                    bool italic, bool defaultFace) {
  for (const std::unique_ptr<DeviceFont>& font : m_fonts) {
    if (font->Matches(family, size, bold, italic)) return font.get();
  }
  std::unique_ptr<DeviceFont> font = CreateFont();
  if (font == nullptr) return nullptr;
  const bool made = defaultFace ? font->CreateDefault(size, bold, italic)
                                : font->Create(family, size, bold, italic);
  if (!made || !font->IsValid()) return nullptr;
  m_fonts.push_back(std::move(font));
  // Growing the vector moves the owning pointers, not the fonts, so pointers answered earlier stay
  // valid.
  return m_fonts.back().get();
}

}  // namespace Report
