#pragma once
// DefTabStampa: the page setup of one table view.
//
// The page-setup dialog of the grid edits it and the table print reads it.
// Lengths are kept in tenths of a millimetre; SetMarginsMm/GetMarginsMm hand
// them in and out in millimetres (setting rounds up to the next tenth).
// A plain value: copying copies every member.

#include <array>

#include "foundation/CStringW.h"
#include "foundation/FloatGeometry.h"

class DefTabStampa {
 public:
  // The twelve print flags, in their stored order.
  enum Flag : int {
    kFileHeader = 0,
    kTableHeader,
    kAutotext,
    kColumnHeaders,
    kPageNumbers,
    kPrintTime,
    kPrintDate,
    kRowNumbers,
    kGrid,
    kLargeFont,
    kPageBreak,
    kAsOnScreen,
    kFlagCount
  };
  // The four margins, in their stored order.
  enum Margin : int { kLeft = 0, kRight, kTop, kBottom, kMarginCount };

  static constexpr int kDefaultZoom = -100;
  static constexpr int kDefaultMargin = 100;  // tenths of a millimetre
  static constexpr int kMinZoom = 30;         // magnitude kept by the dialog
  static constexpr int kMaxZoom = 300;

  DefTabStampa();
  DefTabStampa(const DefTabStampa& other) = default;
  DefTabStampa& operator=(const DefTabStampa& other) = default;
  void Assign(const DefTabStampa& other) { *this = other; }
  bool operator==(const DefTabStampa& other) const = default;

  // The three leading values and the value after the zoom: stored and copied.
  int GetLeadingValue(int index) const;
  void SetLeadingValue(int index, int value);
  int GetValueAfterZoom() const { return m_valueAfterZoom; }
  void SetValueAfterZoom(int value) { m_valueAfterZoom = value; }

  bool IsLandscape() const { return m_landscape; }
  void SetLandscape(bool landscape) { m_landscape = landscape; }
  // Zoom in percent; negative: its magnitude, shrunk to the page width.
  int GetZoom() const { return m_zoom; }
  void SetZoom(int zoom) { m_zoom = zoom; }
  bool IsShrinkToPageWidth() const { return m_zoom < 0; }

  // Margins in tenths of a millimetre (0 for an index out of range).
  int GetMargin(int margin) const;
  void SetMargin(int margin, int tenths);
  // Margins in millimetres: each value times ten, rounded up.
  void SetMarginsMm(const FloatRect& margins);
  FloatRect GetMarginsMm() const;
  bool IsShrinkToPrintableArea() const { return m_shrinkToPrintable; }
  void SetShrinkToPrintableArea(bool shrink) { m_shrinkToPrintable = shrink; }

  // The twelve flags (false for an index out of range).
  bool GetFlag(int flag) const;
  void SetFlag(int flag, bool value);

  const CStringW& GetHeaderLeft() const { return m_headerLeft; }
  void SetHeaderLeft(const CStringWBase& text) { m_headerLeft = text; }
  const CStringW& GetHeaderRight() const { return m_headerRight; }
  void SetHeaderRight(const CStringWBase& text) { m_headerRight = text; }
  // The two texts after the headers (the table print's autotexts).
  const CStringW& GetAutotext1() const { return m_autotext1; }
  void SetAutotext1(const CStringWBase& text) { m_autotext1 = text; }
  const CStringW& GetAutotext2() const { return m_autotext2; }
  void SetAutotext2(const CStringWBase& text) { m_autotext2 = text; }
  const CStringW& GetTitle() const { return m_title; }
  void SetTitle(const CStringWBase& text) { m_title = text; }
  const CStringW& GetTitle2() const { return m_title2; }
  void SetTitle2(const CStringWBase& text) { m_title2 = text; }
  const CStringW& GetLastText() const { return m_lastText; }
  void SetLastText(const CStringWBase& text) { m_lastText = text; }

  // Tenths of a millimetre for a length in millimetres, rounded up (float
  // noise of a value read back by GetMarginsMm does not round up again).
  static int MmToTenths(float millimetres);

 private:
  std::array<int, 3> m_leading{};
  bool m_landscape = false;
  int m_zoom = kDefaultZoom;
  int m_valueAfterZoom = 0;
  std::array<int, kMarginCount> m_margins{kDefaultMargin, kDefaultMargin, kDefaultMargin,
                                          kDefaultMargin};
  bool m_shrinkToPrintable = true;
  std::array<bool, kFlagCount> m_flags{true, true, true, true, true, false,
                                       false, false, false, false, true, false};
  CStringW m_headerLeft;
  CStringW m_headerRight;
  CStringW m_autotext1;
  CStringW m_autotext2;
  CStringW m_title;
  CStringW m_title2;
  CStringW m_lastText;
};
