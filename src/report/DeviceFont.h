#pragma once
// The common base of the device fonts: the four values a font is asked for.
//
// The base makes no native font: its Create stores the values only, so it is
// never valid. A device's font class overrides Create to make the native font
// after storing the values, and GetHandle to answer it.

#include <string>

#include "report/IBaseFont.h"

namespace Report {

class DeviceFont : public IBaseFont {
 public:
  DeviceFont() = default;
  DeviceFont(const DeviceFont&) = delete;
  DeviceFont& operator=(const DeviceFont&) = delete;

  // --- IBaseFont ---
  std::u16string GetFamily() const override { return m_family; }
  void* GetHandle() const override { return nullptr; }
  float GetSize() const override { return m_size; }
  bool IsBold() const override { return m_bold; }
  bool IsItalic() const override { return m_italic; }
  bool IsValid() const override { return GetHandle() != nullptr; }

  // Stores the values, makes the native font and answers IsValid.
  virtual bool Create(const std::u16string& family, float size, bool bold, bool italic);
  // The same with an empty family: the device's default face.
  virtual bool CreateDefault(float size, bool bold, bool italic);
  // True when size, bold, italic and family (exact, case-sensitive) are equal.
  virtual bool Matches(const std::u16string& family, float size, bool bold, bool italic) const;

 private:
  std::u16string m_family;
  float m_size = 0;
  bool m_bold = false;
  bool m_italic = false;
};

}  // namespace Report
