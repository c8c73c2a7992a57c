#pragma once
// The device font chosen for a view's computed style.
//
// The size is the computed "font-size"; bold when "font-weight" is exactly
// "bold", italic when "font-style" is exactly "italic". The "font-family" text
// is split at commas and each name trimmed; the first name the device can make
// a font of is taken, else the device's default font. Without a view or a
// style there is no font.
//
// The wrapped font belongs to the device (which caches it); the wrapper only
// points at it.

#include "report/IBaseFont.h"

namespace Report {

class IBaseDevice;
class ICssStyle;
class IView;

class CssViewFont : public IBaseFont {
 public:
  CssViewFont(IBaseDevice& device, const IView* view);

  // The device font of a computed style: what GetDeviceFont answers for a
  // view of that style.
  static IBaseFont* DeviceFontOf(IBaseDevice& device, const ICssStyle* style);

  std::u16string GetFamily() const override;
  void* GetHandle() const override;
  float GetSize() const override;
  bool IsBold() const override;
  bool IsItalic() const override;
  bool IsValid() const override;

  // The device's own font (what the device's measuring and drawing expect);
  // null when there is none.
  IBaseFont* GetDeviceFont() const { return m_font; }

 private:
  IBaseFont* m_font = nullptr;
};

}  // namespace Report
