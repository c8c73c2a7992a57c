/*
 * Keeps the values a font was asked for so that later requests can be compared with them; validity
 * comes from GetHandle, which a derived class answers.
 */
#include "report/DeviceFont.h"

namespace Report {

bool DeviceFont::Create(const std::u16string& family, float size, bool bold, bool italic) {
  m_family = family;
  m_size = size;
  m_bold = bold;
  m_italic = italic;
  return IsValid();
}

bool DeviceFont::CreateDefault(float size, bool bold, bool italic) {
  return Create(std::u16string(), size, bold, italic);
}

bool DeviceFont::Matches(const std::u16string& family, float size, bool bold, bool italic) const {
  return m_size == size && m_bold == bold && m_italic == italic && m_family == family;
}

}  // namespace Report
