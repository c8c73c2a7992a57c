#pragma once
// CSS lengths: a float value and a unit.
//
// Units: points (absolute), percent (stored as a fraction: "50%" is 0.5), em
// and auto. Lengths parse to points: "mm" times 2.8346457, "in" times 72,
// "pt", "px" and bare numbers as written. The unit is decided by its first
// letter only ("m", "i", "e", "%"), as the style sheets the program writes
// expect. A minus sign is not accepted.

#include "report/CssBaseValue.h"

namespace Report {

class CssLength : public CssBaseValue {
 public:
  enum Unit { Points = 0, Percent = 1, Em = 2, Auto = 3 };

  CssLength() = default;
  explicit CssLength(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;

  virtual bool IsAbsolute() const { return m_set && m_unit == Points; }
  virtual bool IsAuto() const { return m_set && m_unit == Auto; }
  virtual bool IsPercent() const { return m_set && m_unit == Percent; }
  virtual bool IsEm() const { return m_set && m_unit == Em; }
  // A set percent or em length becomes points: value times base.
  virtual void ResolveRelative(float base);
  virtual float GetValue() const { return m_value; }
  int GetUnit() const { return m_unit; }

 protected:
  // The number and unit part of Parse (after the flags and "auto").
  void ParseNumber(const char16_t* text);

  float m_value = 0;
  int m_unit = Points;
};

// Border widths: "thin" 0.25, "medium" 0.5, "thick" 1 point, else a length.
class CssBorderWidth : public CssLength {
 public:
  CssBorderWidth() = default;
  explicit CssBorderWidth(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
};

// Font sizes: the keywords "xx-small" 5 to "xx-large" 17 points, "smaller"
// 0.85 em and "larger" 1.2 em, else a length.
class CssFontSize : public CssLength {
 public:
  CssFontSize() = default;
  explicit CssFontSize(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  // Relative to the parent's size: unit em or percent, set or not.
  bool IsEm() const override { return m_unit == Em || m_unit == Percent; }
};

}  // namespace Report
