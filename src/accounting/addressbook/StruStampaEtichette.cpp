/*
 * Converts the label print settings to and from a stored record, composes the text of the labels,
 * and checks that paper and fonts can hold them. Loading raises missing or low values to usable
 * ones but leaves large margins and fonts alone, so the room and font checks have to pass before a
 * report is built. BuildLabels walks the table rows and has ComposeLabelText run the layout, a
 * list of column numbers and special codes, once for each row it prints.
 */
#include "accounting/addressbook/StruStampaEtichette.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "document/TipoDato.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// Keys after the record base.
constexpr int kPageMarginRightKey = 10;  // .. 17: page right, left, top, bottom; label the same
// These numbers are the stored format: changing one makes records already saved read back into the
// wrong setting. The base class uses the same record and base, so its keys must stay apart from
// these.
constexpr int kAcrossKey = 18;
constexpr int kDownKey = 19;
constexpr int kCentreHorizontallyKey = 24;
constexpr int kCentreVerticallyKey = 25;
constexpr int kReduceToFitKey = 26;
constexpr int kBaseFontKey = 27;
constexpr int kMinFontKey = 28;
constexpr int kLandscapeKey = 29;
constexpr int kWarnKey = 30;

int Clamp(int value, int lowest, int highest) { return std::min(std::max(value, lowest), highest); }

// A margin is never negative; a huge one simply leaves no room (PageHasRoom).
double ReadMargin(const ContCampo& record, int key) { return std::max(record.GetFieldDouble(key), 0.0); }

}  // namespace

void StruStampaEtichette::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgCC::LoadFromRecord(record, base);
  // The order of this list fixes the keys and must be the same in SaveToRecord. The left label
  // margin has index 5, so it is read from base + 15.
  double* margins[] = {&pageMarginRight,  &pageMarginLeft,  &pageMarginTop,  &pageMarginBottom,
                       &labelMarginRight, &labelMarginLeft, &labelMarginTop, &labelMarginBottom};
  for (int i = 0; i < 8; ++i) *margins[i] = ReadMargin(record, base + kPageMarginRightKey + i);
  // An absent field reads 0: the counts and the base size are raised to
  // their least values, so the grid of labels always has a cell.
  labelsAcross = Clamp(record.GetFieldInt(base + kAcrossKey), 1, kMaxLabels);
  // A stored 0 becomes 1 and a count above kMaxLabels becomes kMaxLabels.
  labelsDown = Clamp(record.GetFieldInt(base + kDownKey), 1, kMaxLabels);
  centreHorizontally = record.GetFieldInt(base + kCentreHorizontallyKey) != 0;
  centreVertically = record.GetFieldInt(base + kCentreVerticallyKey) != 0;
  reduceToFit = record.GetFieldInt(base + kReduceToFitKey) != 0;
  // Only the lower end is enforced here; sizes above kMaxFontSize are kept and left to
  // FontSizesFit.
  baseFontSize = std::max(record.GetFieldInt(base + kBaseFontKey), 1);
  minFontSize = std::max(record.GetFieldInt(base + kMinFontKey), 0);
  landscape = record.GetFieldInt(base + kLandscapeKey) != 0;
  warnTextExceeds = record.GetFieldInt(base + kWarnKey) != 0;
}

// Writes the keys LoadFromRecord reads. The layout is not among the fields written here; the
// caller keeps it separately.
void StruStampaEtichette::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgCC::SaveToRecord(record, base);
  const double margins[] = {pageMarginRight,  pageMarginLeft,  pageMarginTop,  pageMarginBottom,
                            labelMarginRight, labelMarginLeft, labelMarginTop, labelMarginBottom};
  // Margins are stored as whole hundredths of a centimetre; the cast drops any fraction, so 12.7
  // is kept as 12.
  for (int i = 0; i < 8; ++i) record.SetFieldInt(base + kPageMarginRightKey + i, static_cast<int32_t>(margins[i]));
  record.SetFieldInt(base + kAcrossKey, labelsAcross);
  record.SetFieldInt(base + kDownKey, labelsDown);
  record.SetFieldInt(base + kCentreHorizontallyKey, centreHorizontally ? 1 : 0);
  record.SetFieldInt(base + kCentreVerticallyKey, centreVertically ? 1 : 0);
  record.SetFieldInt(base + kReduceToFitKey, reduceToFit ? 1 : 0);
  record.SetFieldInt(base + kBaseFontKey, baseFontSize);
  record.SetFieldInt(base + kMinFontKey, minFontSize);
  record.SetFieldInt(base + kLandscapeKey, landscape ? 1 : 0);
  record.SetFieldInt(base + kWarnKey, warnTextExceeds ? 1 : 0);
}

// Appending right after the highest key keeps the items numbered without gaps. ComposeLabelText
// stops at the first key that reads 0, so a gap would cut off the items behind it.
void StruStampaEtichette::AddLayoutItem(int item) { layout.SetFieldInt(layout.GetHighestKey() + 1, item); }

void StruStampaEtichette::RemoveLastLayoutItem() {
  // A highest key of 0 means there is no item to remove.
  const int key = layout.GetHighestKey();
  if (key > 0) layout.RemoveField(key);
}

// Adds to the list without emptying it first, and answers false only for an empty layout; a table
// with no row to print still gives true. With rows 2 to 4 selected, row 3 empty and 2 copies, the
// list gains the labels of rows 2, 2, 4 and 4.
bool StruStampaEtichette::BuildLabels(const BDTabDati& table, ListaContCampo& labels) const {
  if (layout.IsEmpty()) {
    GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgLabelLayoutEmpty);
    return false;
  }
  const RigaList& rows = table.GetRows();
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    const Riga& row = *rows.GetAt(i);
    if (row.IsEmpty()) continue;
    // Both ends of the selection belong to it, and they count positions in the table, empty rows
    // included.
    if (selectedRowsOnly && (i < firstRow || i > lastRow)) continue;
    ContCampo label;
    ComposeLabelText(table, row, label);
    // Has to follow ComposeLabelText, which empties the label before filling it. The report reads
    // this field to tie a warning to its row.
    label.SetFieldInt(kLabelRowField, i);
    for (int copy = 0; copy < std::max(copies, 1); ++copy) labels.Append(label);
  }
  return true;
}

// Builds the text in line and stores each finished line under the next key from kFirstLineField.
// Take the layout column 5, space, column 6, return, column 7: if 5 and 6 are empty, the space and
// the return do nothing and column 7 becomes the first line.
bool StruStampaEtichette::ComposeLabelText(const BDTabDati& table, const Riga& row, ContCampo& label) const {
  label.Empty();
  CStringW line;
  int lineKey = kFirstLineField;
  auto storeLine = [&]() {
    label.SetField(lineKey++, line);
    line.Empty();
  };
  const int last = layout.GetHighestKey();
  for (int key = 1; key <= last; ++key) {
    const int item = layout.GetFieldInt(key);
    if (item == 0) break;
    switch (item) {
      case kSpace:
        // A space at the start of a line is dropped, so an empty leading column does not indent
        // the text.
        if (line.HasText()) line.AppendChar(u' ');
        break;
      case kReturn:
        // An ordinary return on an empty line is ignored, so columns without a value leave no
        // blank lines.
        if (line.HasText()) storeLine();
        break;
      case kAlwaysReturn:
        // This code keeps a blank line on purpose; the single space gives the stored line some
        // content.
        if (line.IsEmpty()) line.AppendChar(u' ');
        storeLine();
        break;
      default: {
        const CStringW value = row.GetField(item);
        if (value.IsEmpty()) break;
        TipoDato type;
        CStringW shown;
        // The value is shown in the format of its column and the language of the file. If the
        // column has no type or the formatting fails, the raw value is printed instead of being
        // lost.
        if (table.GetColumnType(item, type) &&
            type.FormatForDisplay(value, CStringW(), table.GetFileLanguage(), shown)) {
          line.Append(shown);
        } else {
          line.Append(value);
        }
        break;
      }
    }
  }
  // Stores a last line that no return has closed.
  if (line.HasText()) storeLine();
  return true;
}

// Compares the label margins with one cell of the grid, in both directions. Paper of 254 mm
// without page margins and with 2 labels across gives cells of 127 mm: side margins of 600 each
// (120 mm together) fit, 650 each (130 mm) do not.
bool StruStampaEtichette::LabelHasRoom(float paperWidth, float paperHeight) const {
  // Millimetres, as PageHasRoom.
  const double width = (paperWidth / 72.0 * 25.4 - (pageMarginLeft + pageMarginRight) / 10.0) /
                       std::max(labelsAcross, 1);
  const double height = (paperHeight / 72.0 * 25.4 - (pageMarginTop + pageMarginBottom) / 10.0) /
                        std::max(labelsDown, 1);
  return (labelMarginLeft + labelMarginRight) / 10.0 < width &&
         (labelMarginTop + labelMarginBottom) / 10.0 < height;
}

// The least size is tested as well as the base size, as loading caps neither of them.
bool StruStampaEtichette::FontSizesFit() const {
  return baseFontSize <= kMaxFontSize && minFontSize <= kMaxFontSize;
}

bool StruStampaEtichette::PageHasRoom(float paperWidth, float paperHeight) const {
  // Points to millimetres, margins from hundredths of a centimetre.
  const double width = paperWidth / 72.0 * 25.4 - (pageMarginLeft + pageMarginRight) / 10.0;
  const double height = paperHeight / 72.0 * 25.4 - (pageMarginTop + pageMarginBottom) / 10.0;
  // Margins that use up the paper exactly count as no room. On paper 720 points wide, which is 254
  // mm, two side margins of 1270 leave a width of 0 and the answer is false.
  return width > 0 && height > 0;
}
