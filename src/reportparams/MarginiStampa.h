#pragma once
// MarginiStampa: the page margins of a printed report or table.
//
// A field record (stored and copied as one ContCampo) whose numbered fields
// hold whole tenths of a millimetre as decimal text:
//   1 top, 2 bottom, 3 left, 4 right margin; 7 header and 8 footer distance;
//   9 the minimum space a new section needs at the bottom of a page;
//   11 shrink to the printer's printable area (1 yes, absent no).
// A value of 0 removes its field, so an absent field reads as 0.
//
// Rounding: the four margins are stored rounded up to the next tenth, the
// header, footer and section distances cut to the tenth below; a value that
// is a whole tenth up to float noise (12.4f is 12.3999996) keeps that tenth.
// Nothing is reported.

#include "foundation/ContCampo.h"
#include "foundation/FloatGeometry.h"

class MarginiStampa : public ContCampo {
 public:
  enum Key : int {
    kTop = 1,
    kBottom = 2,
    kLeft = 3,
    kRight = 4,
    kHeader = 7,
    kFooter = 8,
    kMinSectionSpace = 9,
    kShrinkToPrintable = 11,
  };

  // Top and left 25 mm, bottom and right 20 mm, header and footer 10 mm, no
  // minimum section space, shrunk to the printable area.
  MarginiStampa();
  // Left, top, right and bottom from the rectangle (millimetres), header and
  // footer 10 mm, the given minimum section space, not shrunk.
  MarginiStampa(const FloatRect& marginsMm, float minSectionSpaceMm);

  // --- Millimetres ---
  float GetTop() const { return TenthsToMm(kTop); }
  float GetBottom() const { return TenthsToMm(kBottom); }
  float GetLeft() const { return TenthsToMm(kLeft); }
  float GetRight() const { return TenthsToMm(kRight); }
  float GetHeader() const { return TenthsToMm(kHeader); }
  float GetFooter() const { return TenthsToMm(kFooter); }
  float GetMinSectionSpace() const { return TenthsToMm(kMinSectionSpace); }
  bool GetShrinkToPrintable() const { return GetFieldInt(kShrinkToPrintable) != 0; }

  void SetTop(float mm) { SetFieldInt(kTop, RoundUpTenths(mm)); }
  void SetBottom(float mm) { SetFieldInt(kBottom, RoundUpTenths(mm)); }
  void SetLeft(float mm) { SetFieldInt(kLeft, RoundUpTenths(mm)); }
  void SetRight(float mm) { SetFieldInt(kRight, RoundUpTenths(mm)); }
  void SetHeader(float mm) { SetFieldInt(kHeader, TruncateTenths(mm)); }
  void SetFooter(float mm) { SetFieldInt(kFooter, TruncateTenths(mm)); }
  void SetMinSectionSpace(float mm) { SetFieldInt(kMinSectionSpace, TruncateTenths(mm)); }
  void SetShrinkToPrintable(bool shrink) { SetFieldInt(kShrinkToPrintable, shrink ? 1 : 0); }

  // Left, top, right, bottom in millimetres (fields 3, 1, 4, 2).
  void SetRect(const FloatRect& marginsMm);
  FloatRect GetRect() const;

  // A margin typed in centimetres ("1.55", "1.5 cm" where the decimal mark
  // is "."; see CStringWBase::ReadTypedHundredthsCm) as a field value of
  // whole millimetres, the part below a millimetre dropped: "1.55" gives
  // 150. False (value untouched) for a negative margin or a text that is no
  // length as typed.
  static bool TenthsFromTypedCm(const CStringWBase& text, int& tenths);

  // Whole tenths of a millimetre for a length in millimetres.
  static int RoundUpTenths(float mm);
  static int TruncateTenths(float mm);

 private:
  float TenthsToMm(int key) const { return static_cast<float>(GetFieldInt(key)) / 10.0f; }
};
