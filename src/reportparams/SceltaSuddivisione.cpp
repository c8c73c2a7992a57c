/*
 * Holds the rules behind the subdivision page, apart from its controls. From copies the fields out
 * of the record, the page edits the copy, and ApplyTo writes them back. The typed maximum passes
 * two tests: ReadMaxPeriods judges the text alone, and CheckMaxPeriods then judges the number
 * against the chosen kind.
 */
#include "reportparams/SceltaSuddivisione.h"

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ListaContiSelezione.h"
#include "shell/StringIds.h"

namespace {

// Digits beyond this many would overflow an int.
constexpr uint32_t kMaxDigits = 9;

// Collects the segments of both tables in one ListaContiSelezione first and copies them to the
// page's list afterwards, so the accounts' codes come before those of the categories. Items are
// appended; what list already holds stays.
void FillSegments(const BDTabDati* accounts, const BDTabDati* categories, int kind, ListaContCampo& list) {
  SelezioneSegmenti criteria;
  criteria.kind = kind;
  criteria.includeVoid = true;
  criteria.withTab = false;
  ListaContiSelezione segments;
  segments.FillSegments(accounts, criteria);
  segments.FillSegments(categories, criteria);
  for (const ContCampo& item : segments.Items()) {
    ContCampo choice;
    choice.SetField(ListaContCampo::kChoiceKey, item.GetField(ListaContiSelezione::kCodeField));
    choice.SetField(ListaContCampo::kChoiceText, item.GetField(ListaContiSelezione::kTextField));
    list.Append(choice);
  }
}

}  // namespace

// From and ApplyTo mirror each other field by field; a field added to one must be added to the
// other, or an edit is lost.
SceltaSuddivisione SceltaSuddivisione::From(const ContiPerPeriodo_Parametri& params) {
  SceltaSuddivisione choice;
  choice.kind = params.subdivisionKind;
  choice.frequency = params.frequency;
  choice.wholeYear = params.wholeYear;
  choice.periodTotals = params.periodTotals;
  choice.maxPeriods = params.maxPeriods;
  choice.segment = params.segment;
  choice.segmentLevel = params.segmentLevel;
  choice.segmentTotals = params.segmentTotals;
  return choice;
}

void SceltaSuddivisione::ApplyTo(ContiPerPeriodo_Parametri& params) const {
  params.subdivisionKind = kind;
  params.frequency = frequency;
  params.wholeYear = wholeYear;
  params.periodTotals = periodTotals;
  params.maxPeriods = maxPeriods;
  params.segment = segment;
  params.segmentLevel = segmentLevel;
  params.segmentTotals = segmentTotals;
}

// Only the display falls back to none when the file has no segment levels: kind itself is not
// changed, so ApplyTo still writes the segment kind back.
SceltaSuddivisione::Enabling SceltaSuddivisione::GetEnabling(bool hasSegmentLevels) const {
  Enabling enabling;
  if (kind == ContiPerPeriodo_Parametri::kByPeriod) {
    enabling.shownKind = kind;
    enabling.periodControls = true;
  } else if (kind == ContiPerPeriodo_Parametri::kBySegment && hasSegmentLevels) {
    enabling.shownKind = kind;
    enabling.segmentControls = true;
  }
  return enabling;
}

void SceltaSuddivisione::FillSegmentChoices(const BDTabDati* accounts, const BDTabDati* categories,
                                            ListaContCampo& list) {
  // The empty item goes in first so that the user can choose no segment.
  list.Append(ContCampo());
  FillSegments(accounts, categories, SelezioneSegmenti::kSegment, list);
}

void SceltaSuddivisione::FillSegmentLevelChoices(const BDTabDati* accounts, const BDTabDati* categories,
                                                 ListaContCampo& list) {
  FillSegments(accounts, categories, SelezioneSegmenti::kVoidSegment, list);
}

// Counts the colons anywhere in the key, so it undoes KeyOfLevel: level 2 gives "::" and "::"
// gives 2. An empty key is level 0.
int SceltaSuddivisione::LevelOfKey(const CStringWBase& key) {
  int colons = 0;
  for (char16_t unit : key.View()) {
    if (unit == u':') ++colons;
  }
  return colons;
}

CStringW SceltaSuddivisione::KeyOfLevel(int level) {
  CStringW key;
  for (int i = 0; i < level; ++i) key.AppendChar(u':');
  return key;
}

bool SceltaSuddivisione::ReadMaxPeriods(const CStringWBase& text, int& value, unsigned& errorId) {
  CStringW typed(text);
  typed.TrimCharBoth(u' ');
  if (typed.IsEmpty()) {
    value = 0;
    return true;
  }
  // A view into typed, which must therefore stay unchanged while digits is in use. The text is not
  // empty here, so front() may be read.
  std::u16string_view digits = typed.View();
  const bool negative = digits.front() == u'-';
  if (negative) digits.remove_prefix(1);
  // A lone "-" leaves no digits and is refused as not numeric, as is a number of ten digits, even
  // one with leading zeros.
  bool allDigits = !digits.empty() && digits.size() <= kMaxDigits;
  for (char16_t unit : digits) allDigits = allDigits && unit >= u'0' && unit <= u'9';
  if (!allDigits) {
    errorId = StringIds::kMsgNotNumeric;
    return false;
  }
  int number = 0;
  for (char16_t unit : digits) number = number * 10 + (unit - u'0');
  // "-0" is accepted as 0, while "-5" gets the message about the minimum.
  if (negative && number != 0) {
    errorId = StringIds::kMsgBelowMinimum;
    return false;
  }
  value = number;
  return true;
}

bool SceltaSuddivisione::CheckMaxPeriods(unsigned& errorId) const {
  // An empty text was read as 0, which is refused here only for a subdivision by period.
  if (kind != ContiPerPeriodo_Parametri::kByPeriod || maxPeriods >= 1) return true;
  errorId = StringIds::kMsgBelowMinimum;
  return false;
}
