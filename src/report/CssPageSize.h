#pragma once
// The value of the "size" property of "@page" rules: a paper and an orientation.
//
// Papers: 0 auto, 1 custom, 2 A5, 3 A4, 4 A3, 5 B5, 6 B4, 7 letter, 8 legal,
// 9 ledger. Sizes are in points. A fresh page size counts as set and automatic.

#include "foundation/FloatGeometry.h"
#include "report/CssBaseValue.h"

namespace Report {

class CssPageSize : public CssBaseValue {
 public:
  enum Paper { PaperAuto = 0, PaperCustom = 1, PaperA5 = 2, PaperA4 = 3, PaperA3 = 4,
               PaperB5 = 5, PaperB4 = 6, PaperLetter = 7, PaperLegal = 8, PaperLedger = 9 };

  CssPageSize() { Reset(); }
  explicit CssPageSize(const char16_t* text) { Parse(text); }
  CssPageSize(int paper, bool landscape);

  // Pieces separated by blanks: up to two absolute lengths (width, height),
  // paper names, "auto", "portrait", "landscape". An unknown piece clears the
  // set flag; the pieces after it are still read.
  void Parse(const char16_t* text) override;
  void Reset() override;
  virtual void SetOrientation(bool landscape);
  virtual void SetSize(float width, float height);
  virtual void SetSize(const FloatSize& size);
  // An unknown paper number gives A4.
  virtual void SetPaper(int paper);

  // Width and height in the page's orientation (automatic reads as portrait).
  float GetWidth() const;
  float GetHeight() const;
  FloatSize GetSize() const;
  float GetWidthMm() const;
  float GetHeightMm() const;
  bool IsLandscape() const { return m_landscape; }
  bool IsPortrait() const { return m_portrait; }
  bool IsAuto() const { return m_paper == PaperAuto; }
  int GetPaper() const { return m_paper; }

 private:
  int m_paper = PaperAuto;
  float m_width = 0;
  float m_height = 0;
  bool m_landscape = false;
  bool m_portrait = false;
};

}  // namespace Report
