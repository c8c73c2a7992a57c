#pragma once
// StruStampaEtichette: the settings of one label set-up of an address book
// (paper and label margins, labels across and down, font sizes, alignment,
// the warn flag) and its composed layout, and the composition of the labels
// from the rows of a table.
//
// Stored fields (record base b): the last page at b + 1, the margins as whole
// hundredths of a centimetre at b + 10 .. b + 17 (page right, left, top,
// bottom, then label right, left, top, bottom), labels across b + 18, down
// b + 19, then b + 24 .. b + 30: centre horizontally, centre vertically,
// reduce to fit, base font size, minimum font size, landscape, warn. 0 and
// false remove a field. Start position, copies and the row selection are
// working values of one print and are not stored.
//
// Layout items: a column id of the table, or kSpace (a blank), kReturn (end
// of a line that is not empty), kAlwaysReturn (end of line always).
//
// Errors: nothing throws. A record comes from the file: on reading, counts
// and sizes below their limits are raised to them (labels across and down
// and the base font size at least 1, the minimum font size and every margin
// at least 0), and counts above kMaxLabels are cut to it, so no stored value
// can make the label grid divide by zero or grow without end.

#include <cstdint>

#include "foundation/ContCampo.h"
#include "reportparams/ParametriDlgCC.h"

class BDTabDati;
class ListaContCampo;
class Riga;

class StruStampaEtichette : public ParametriDlgCC {
 public:
  static constexpr int kSpace = 1300;
  static constexpr int kReturn = 1310;
  static constexpr int kAlwaysReturn = 1320;
  // Fields of a label record: its source row, then its lines from 10 on.
  static constexpr int kLabelRowField = 1;
  static constexpr int kFirstLineField = 10;
  // The most labels across or down a sheet.
  static constexpr int kMaxLabels = 100;
  // The most layout items composed (the page shows as many).
  static constexpr int kMaxLayoutItems = 255;

  StruStampaEtichette() = default;
  StruStampaEtichette(const StruStampaEtichette& other) = default;
  StruStampaEtichette& operator=(const StruStampaEtichette& other) = default;

  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;

  // Appends the item under the layout's highest key plus 1.
  void AddLayoutItem(int item);
  // Removes the item under the layout's highest key.
  void RemoveLastLayoutItem();
  // The item at the position (from 1); 0 when absent.
  int GetLayoutItem(int key) const { return layout.GetFieldInt(key); }

  // One label per taken row (not empty and, with selectedRowsOnly, from
  // firstRow to lastRow), each as many times as copies says. An empty
  // layout: message 7826 and false.
  bool BuildLabels(const BDTabDati& table, ListaContCampo& labels) const;
  // The label of one row: its lines under 10, 11, ... as the layout composes
  // them. Always true.
  bool ComposeLabelText(const BDTabDati& table, const Riga& row, ContCampo& label) const;

  // Whether the paper (points) leaves room for labels inside the page
  // margins.
  bool PageHasRoom(float paperWidth, float paperHeight) const;
  // Whether each label of the grid on the paper (points) leaves room for
  // its text inside the label margins: wider or higher margins print blank
  // labels.
  bool LabelHasRoom(float paperWidth, float paperHeight) const;
  // Whether the base and the smallest font size are ones the PDF and the
  // printer take (at most kMaxFontSize points).
  bool FontSizesFit() const;
  static constexpr int kMaxFontSize = 600;

  bool centreHorizontally = true;
  bool centreVertically = true;
  bool reduceToFit = true;
  int baseFontSize = 12;
  int minFontSize = 8;
  bool landscape = false;
  int labelsAcross = 3;
  int labelsDown = 8;
  int startRow = 0;
  int startColumn = 0;
  int copies = 1;
  bool selectedRowsOnly = false;
  int32_t firstRow = -1;
  int32_t lastRow = -1;
  bool warnTextExceeds = true;
  // Hundredths of a centimetre.
  double pageMarginRight = 0;
  double pageMarginLeft = 0;
  double pageMarginTop = 0;
  double pageMarginBottom = 0;
  double labelMarginRight = 10;
  double labelMarginLeft = 10;
  double labelMarginTop = 10;
  double labelMarginBottom = 10;
  ContCampo layout;
};
