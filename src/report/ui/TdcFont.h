#pragma once
// A font of the screen and printer device (TdcDevice): the face the PDF
// output embeds for the family, bold and italic (PdfTextMetrics::FaceFor),
// drawn at the font's size in points. The device measures texts with the PDF
// output's widths, so the face drawn is the same file wherever the system has
// it.
//
// Errors: nothing fails; a font whose face is missing draws with the
// desktop's substitute.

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
