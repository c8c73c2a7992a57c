#pragma once
// The enumerated CSS values: one int after the set and inherit flags.
//
// Keywords compare exactly and case-sensitively. Display, text-decoration,
// overflow and break read an unknown text as their default (set) and know
// "inherit"; font-style, font-weight, the two alignments and the border style
// leave an unknown text (including "inherit") unset.

#include "report/CssBaseValue.h"

namespace Report {

// "none" 0, "block" 1, "inline" 2; default 1.
class CssDisplay : public CssBaseValue {
 public:
  CssDisplay() = default;
  explicit CssDisplay(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  // These read the value without looking at the set flag.
  bool IsNone() const { return m_value == 0; }
  bool IsBlock() const { return m_value == 1; }
  bool IsInline() const { return m_value == 2; }

 private:
  int m_value = 1;
};

// "none" 0, "underline" 1, "double-underline" 2, "double-strong-underline" 3.
class CssTextDecoration : public CssBaseValue {
 public:
  CssTextDecoration() = default;
  explicit CssTextDecoration(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  bool IsUnderline() const { return m_set && m_value == 1; }
  bool IsDoubleUnderline() const { return m_set && m_value == 2; }
  bool IsDoubleStrongUnderline() const { return m_set && m_value == 3; }

 private:
  int m_value = 0;
};

// "normal" 0, "italic" 1.
class CssFontStyle : public CssBaseValue {
 public:
  CssFontStyle() = default;
  explicit CssFontStyle(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  bool IsItalic() const { return m_set && m_value == 1; }

 private:
  int m_value = 0;
};

// "normal" 0, "bold" 1.
class CssFontWeigth : public CssBaseValue {
 public:
  CssFontWeigth() = default;
  explicit CssFontWeigth(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  bool IsBold() const { return m_set && m_value == 1; }

 private:
  int m_value = 0;
};

// "left" 1, "right" 2, "center" 3; default 0.
class CssAlign : public CssBaseValue {
 public:
  CssAlign() = default;
  explicit CssAlign(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  bool IsLeft() const { return m_set && m_value == 1; }
  bool IsRight() const { return m_set && m_value == 2; }
  bool IsCenter() const { return m_set && m_value == 3; }

 private:
  int m_value = 0;
};

// "top" 1, "bottom" 2, "middle" 3, "baseline" 4, "baseline-lower" 5; default 0.
class CssVAlign : public CssBaseValue {
 public:
  CssVAlign() = default;
  explicit CssVAlign(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  // These read the value without looking at the set flag.
  bool IsTop() const { return m_value == 1; }
  bool IsBottom() const { return m_value == 2; }
  bool IsMiddle() const { return m_value == 3; }
  bool IsBaseline() const { return m_value == 4; }
  bool IsBaselineLower() const { return m_value == 5; }

 private:
  int m_value = 0;
};

// "hidden" 1, "shrink" 2, "visible" 3; anything else 0 (as "auto").
class CssOverflow : public CssBaseValue {
 public:
  CssOverflow() = default;
  explicit CssOverflow(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  bool IsHidden() const { return m_set && m_value == 1; }
  bool IsShrink() const { return m_set && m_value == 2; }

 private:
  int m_value = 0;
};

// Page, column and line breaks: "auto" 0, "always" 1, "never" 2, "anywhere"
// 3 (for line-break-inside: a word too wide for the line may break between
// any two of its letters; elsewhere as "auto").
class CssBreak : public CssBaseValue {
 public:
  CssBreak() = default;
  explicit CssBreak(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
  void Reset() override;
  int GetValue() const { return m_value; }
  bool IsAlways() const { return m_set && m_value == 1; }
  bool IsNever() const { return m_set && m_value == 2; }
  bool IsAnywhere() const { return m_set && m_value == 3; }

 private:
  int m_value = 0;
};

// Set for a drawable border style: "solid", "dashed", "dotted", "double",
// "double-strong". "none", "hidden" and anything else stay unset.
class CssBorderStyle : public CssBaseValue {
 public:
  CssBorderStyle() = default;
  explicit CssBorderStyle(const char16_t* text) { Parse(text); }
  void Parse(const char16_t* text) override;
};

}  // namespace Report
