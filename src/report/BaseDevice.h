#pragma once
// The common base of the drawing devices: the font cache.
//
// GetFont walks the fonts made so far in creation order and answers the first
// that matches; otherwise it makes one with CreateFont. A font that cannot be
// made is deleted at once and not remembered, so the next request tries again.
// The fonts belong to the device and are deleted with it.
//
// Threads: one thread at a time (the layout and painting of one output run).

#include <memory>
#include <string>
#include <vector>

#include "report/IBaseDevice.h"

namespace Report {

class DeviceFont;

class BaseDevice : public IBaseDevice {
 public:
  BaseDevice();
  ~BaseDevice() override;
  BaseDevice(const BaseDevice&) = delete;
  BaseDevice& operator=(const BaseDevice&) = delete;

  IBaseFont* GetFont(const std::u16string& family, float size, bool bold, bool italic) override;
  IBaseFont* GetDefaultFont(float size, bool bold, bool italic) override;

  // A new font object of the device's font class, not yet created. The base
  // makes a plain DeviceFont, which is never valid.
  virtual std::unique_ptr<DeviceFont> CreateFont();

  size_t GetFontCount() const { return m_fonts.size(); }

 private:
  IBaseFont* FindOrCreate(const std::u16string& family, float size, bool bold, bool italic,
                          bool defaultFace);

  std::vector<std::unique_ptr<DeviceFont>> m_fonts;
};

}  // namespace Report
