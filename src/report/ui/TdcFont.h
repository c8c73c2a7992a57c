#pragma once
// A font of the screen and printer device (TdcDevice): the family, size,
// bold and italic, and the face the PDF output embeds for them
// (PdfTextMetrics::FaceFor). The device measures and draws its texts with the
// PDF output's own layout of them (PdfTextMetrics), from the PDF output's
// font files: the toolkit's font this holds (the handle) draws nothing.
//
// Errors: nothing fails.

#include <memory>
#include <string>

#include "report/DeviceFont.h"

namespace Report {

class TdcFontPrivate;

class TdcFont : public DeviceFont {
 public:
  TdcFont();
  ~TdcFont() override;

  bool Create(const std::u16string& family, float size, bool bold, bool italic) override;
  bool CreateDefault(float size, bool bold, bool italic) override;
  // The native font (a QFont behind the device); null before Create.
  void* GetHandle() const override;

  // The face family drawn (e.g. "DejaVu Sans"), for tests and diagnostics.
  std::string GetFaceFamily() const;

 private:
  std::unique_ptr<TdcFontPrivate> d;
};

}  // namespace Report
