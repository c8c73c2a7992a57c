/*
 * Turns a family, size, bold and italic into the face that PdfTextMetrics picks, and keeps a QFont
 * of that face behind a private class. The handle stays null until Create has run, and TdcDevice
 * neither measures nor draws with a font whose handle is null.
 */
#include "report/ui/TdcFont.h"

#include <QFont>
#include <QString>

#include "report/PdfTextMetrics.h"

namespace Report {

class TdcFontPrivate {
 public:
  QFont font;
  std::string faceFamily;
  bool made = false;
};

TdcFont::TdcFont() : d(std::make_unique<TdcFontPrivate>()) {}

TdcFont::~TdcFont() = default;

bool TdcFont::Create(const std::u16string& family, float size, bool bold, bool italic) {
  DeviceFont::Create(family, size, bold, italic);
  TrueTypeFace face;
  PdfTextMetrics::FaceFor(family, bold, italic, face);
  d->faceFamily = face.family;
  QFont font(QString::fromStdString(face.family));
  // Weight and slant follow the face FaceFor filled in, not the arguments of the call.
  font.setBold(face.bold);
  font.setItalic(face.italic);
  // Unhinted outlines keep the glyphs' advances those of the font file, the
  // widths the layout measured with.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::ForceOutline);
  font.setKerning(false);
  d->font = font;
  d->made = true;
  return IsValid();
}

bool TdcFont::CreateDefault(float size, bool bold, bool italic) {
  return Create(std::u16string(), size, bold, italic);
}

void* TdcFont::GetHandle() const { return d->made ? &d->font : nullptr; }

std::string TdcFont::GetFaceFamily() const { return d->faceFamily; }

}  // namespace Report
