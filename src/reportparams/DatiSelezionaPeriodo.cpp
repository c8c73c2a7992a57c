/*
 * Keeps a period as two date texts with a flag that says whether they count, and derives names,
 * codes, sub-periods and file-wide ranges from them. Dates are eight digits, year first, so
 * comparing the texts compares the days. Values arrive from commands, records or XML; the tests on
 * dates then treat an unspecified period or an empty bound as open. Sub-periods are computed step
 * by step from a begin date, and a file's period is gathered from its transactions and then
 * widened by its opening and closing dates.
 */
#include "reportparams/DatiSelezionaPeriodo.h"

#include <cstdlib>
#include <string>

#include <tinyxml2.h>

#include "document/BDTabDati.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/DateUtil.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/XmlText.h"
#include "shell/StringIds.h"

namespace {

}  // namespace

// Accepts "20240229" and "2024-02-29" and nothing looser: dashes count only in a text of ten
// characters, at positions 4 and 7. Whether the day exists is left to IsValidDate.
bool IsCommandDateText(const CStringWBase& text) {
  const std::u16string_view view = text.View();
  std::u16string digits;
  for (size_t i = 0; i < view.size(); ++i) {
    const char16_t unit = view[i];
    if (unit >= u'0' && unit <= u'9') {
      digits.push_back(unit);
    } else if (!(unit == u'-' && view.size() == 10 && (i == 4 || i == 7))) {
      return false;
    }
  }
  // Eight digits among ten characters prove that both dashes are there; with one dash there would
  // be nine digits.
  if (digits.size() != 8 || (view.size() != 8 && view.size() != 10)) return false;
  const int year = std::atoi(std::string(digits.begin(), digits.begin() + 4).c_str());
  const int month = std::atoi(std::string(digits.begin() + 4, digits.begin() + 6).c_str());
  const int day = std::atoi(std::string(digits.begin() + 6, digits.end()).c_str());
  return IsValidDate(year, month, day);
}

namespace {

CStringW IsoParameter(const CStringW& value) {
  // Nothing is parsed from an empty value, so it stays empty and clears the bound it is meant for.
  if (value.IsEmpty()) return value;
  CStringW date(value);
  date.ParseIsoDate();
  return date;
}

CStringW Text(unsigned id, unsigned language) {
  // Language 0 asks for the text without naming a language.
  return language == 0 ? GetResString(id) : GetResStringLang(id, language);
}

// Puts the number in place of each "@1" of the resource text.
CStringW WithNumber(unsigned id, int number, unsigned language) {
  CStringW text = Text(id, language);
  CStringW digits;
  digits.SetInt(number, true);
  text.ReplaceAll(CStringW(u"@1"), digits);
  return text;
}

CStringW TwoDigits(int value) {
  CStringW text;
  // Gives codes a fixed width: 3 becomes "03", 12 stays "12".
  if (value < 10) text.AppendChar(u'0');
  CStringW digits;
  digits.SetInt(value, true);
  text.Append(digits);
  return text;
}

// The year both dates lie in; 0 when they differ or are no dates.
int CommonYear(const CStringW& begin, const CStringW& end) {
  const int year = GetYearOfDate(begin);
  // The test against 0 keeps two texts that are no dates from passing as a common year.
  return year != 0 && year == GetYearOfDate(end) ? year : 0;
}

// Integers of the XML form are read with atoi semantics: the leading number.
void ReadIntAtoi(const tinyxml2::XMLNode* node, const char* name, int& output) {
  // Output changes only when XmlGetChildInt reports success; otherwise the field keeps its earlier
  // value.
  int32_t value = output;
  if (XmlGetChildInt(node, name, value)) output = value;
}

}  // namespace

// --- Record forms ---

void DatiSelezionaPeriodo::ReadCommandParams(const ContCampoNomeValore& params) {
  CStringW value;
  bool named = false;
  // A text that is not a date leaves the period as it was: parsing it would
  // make a date out of anything (today for "garbage", 20241345 for
  // "2024-13-45"). The command language refuses such a command beforehand.
  if (params.TryGetValue(CStringW(u"period_begin"), value) && (value.IsEmpty() || IsCommandDateText(value))) {
    // An empty value is accepted too: it clears the bound and still counts as named.
    begin = IsoParameter(value);
    named = true;
  }
  if (params.TryGetValue(CStringW(u"period_end"), value) && (value.IsEmpty() || IsCommandDateText(value))) {
    end = IsoParameter(value);
    named = true;
  }
  // One accepted date is enough to make "period_all" ignored. For "period_all" its presence
  // decides, not its value.
  if (named) {
    SpecifiedFromDates();
  } else if (params.TryGetValue(CStringW(u"period_all"), value)) {
    specified = false;
  }
}

void DatiSelezionaPeriodo::LoadFromRecord(const ContCampo& record, int base) {
  ParametriDlgXML::LoadFromRecord(record, base);
  // The frequency and the period id have no record field and are left untouched by a load; only
  // the XML form carries them.
  begin = record.GetField(base + kBeginKey);
  end = record.GetField(base + kEndKey);
  specified = record.GetFieldInt(base + kSpecifiedKey) != 0;
  sortColumn = record.GetFieldInt(base + kSortColumnKey);
}

void DatiSelezionaPeriodo::SaveToRecord(ContCampo& record, int base) const {
  ParametriDlgXML::SaveToRecord(record, base);
  record.SetField(base + kBeginKey, begin);
  record.SetField(base + kEndKey, end);
  record.SetFieldInt(base + kSpecifiedKey, specified ? 1 : 0);
  record.SetFieldInt(base + kSortColumnKey, sortColumn);
}

void DatiSelezionaPeriodo::SetDefaults() {
  ParametriDlgXML::SetDefaults();
  specified = false;
  begin.Empty();
  end.Empty();
}

void DatiSelezionaPeriodo::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (!node) return;
  ReadIntAtoi(node, "intFrequency", frequency);
  XmlGetChildText(node, "csPeriodID", periodId);
  XmlGetChildText(node, "csPeriodo_DataFine", end);
  XmlGetChildText(node, "csPeriodo_DataInizio", begin);
  ReadIntAtoi(node, "ncdCampoPerSort", sortColumn);
  XmlGetChildBool(node, "periodoSpecificato", specified);
  // The base class gets the element just found, because WriteXml nests the base's own element
  // inside it.
  ParametriDlgXML::ReadXml(node);
}

tinyxml2::XMLElement* DatiSelezionaPeriodo::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  XmlAddChildInt("intFrequency", element, frequency);
  XmlAddChildText("csPeriodID", element, periodId);
  XmlAddChildText("csPeriodo_DataFine", element, end);
  XmlAddChildText("csPeriodo_DataInizio", element, begin);
  XmlAddChildInt("ncdCampoPerSort", element, sortColumn);
  XmlAddChildBool("periodoSpecificato", element, specified);
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

bool DatiSelezionaPeriodo::Equals(const DatiSelezionaPeriodo& other) const {
  // Compares the selection alone: periods that differ only in frequency or period id are equal.
  return specified == other.specified && sortColumn == other.sortColumn && begin == other.begin &&
         end == other.end;
}

// --- Tests on dates ---

bool DatiSelezionaPeriodo::ContainsDate(const CStringW& date) const { return ContainsDate(date.View()); }

bool DatiSelezionaPeriodo::IsBeforeStart(const CStringW& date) const { return IsBeforeStart(date.View()); }

bool DatiSelezionaPeriodo::IsAfterEnd(const CStringW& date) const { return IsAfterEnd(date.View()); }

bool DatiSelezionaPeriodo::ContainsDate(std::u16string_view date) const {
  // Both bounds belong to the period, since the two tests are strict. An unspecified period
  // contains every date.
  return !IsBeforeStart(date) && !IsAfterEnd(date);
}

bool DatiSelezionaPeriodo::IsBeforeStart(std::u16string_view date) const {
  return specified && begin.HasText() && CompareTextExact(date, begin.View()) < 0;
}

bool DatiSelezionaPeriodo::IsAfterEnd(std::u16string_view date) const {
  return specified && end.HasText() && CompareTextExact(date, end.View()) > 0;
}

void DatiSelezionaPeriodo::AssignDates(const DatiSelezionaPeriodo& other) {
  // Takes over the selection only; frequency, period id and sort column stay this object's own.
  specified = other.specified;
  begin = other.begin;
  end = other.end;
}

// --- Texts ---

CStringW DatiSelezionaPeriodo::GetFrequencyCode() const { return FormatMonthsOrDays(frequency); }

CStringW DatiSelezionaPeriodo::GetFrequencyText(unsigned language) const {
  // The sign carries the unit: positive values are months, negative ones days. The common lengths
  // have names of their own; others are counted, so 2 gives the months text with 2 and -14 the
  // days text with 14.
  switch (frequency) {
    case -7: return Text(StringIds::kWeek, language);
    case -1: return Text(StringIds::kDay, language);
    case 0: return CStringW();
    case 1: return Text(StringIds::kMonth, language);
    case 3: return Text(StringIds::kQuarter, language);
    case 6: return Text(StringIds::kSemester, language);
    case 12: return Text(StringIds::kYear, language);
    default: break;
  }
  if (frequency < 0) return WithNumber(StringIds::kDaysCount, -frequency, language);
  return WithNumber(StringIds::kMonthsCount, frequency, language);
}

void DatiSelezionaPeriodo::FillFrequencyChoices(ListaContCampo& list) {
  static constexpr struct {
    int frequency;
    unsigned label;
  } kChoices[] = {
      {-1, StringIds::kFrequencyDaily},    {1, StringIds::kFrequency1Month},
      {2, StringIds::kFrequency2Months},   {3, StringIds::kFrequency3Months},
      {4, StringIds::kFrequency4Months},   {6, StringIds::kFrequency6Months},
      {12, StringIds::kFrequencyYearly},
  };
  // The order of the table is the order of the list. GetFrequencyText can name lengths that are
  // not offered here, such as -7.
  for (const auto& choice : kChoices) {
    ContCampo item;
    item.SetFieldInt(ListaContCampo::kChoiceKey, choice.frequency);
    item.SetField(ListaContCampo::kChoiceText, GetResString(choice.label));
    list.Append(item);
  }
}

CStringW DatiSelezionaPeriodo::GetPeriodText() const {
  // Dates left in an unspecified period are not shown.
  return specified ? FormatDateRange(begin, end) : CStringW();
}

CStringW DatiSelezionaPeriodo::GetPeriodTextForReader() const {
  return specified ? FormatDateRangeForReader(begin, end) : CStringW();
}

// Names a period that is exactly a year, month, quarter or half-year within one calendar year; for
// other ranges the result is empty and the caller needs another text.
CStringW DatiSelezionaPeriodo::FormatPeriodText(bool shortForm, unsigned language) const {
  const int year = CommonYear(begin, end);
  if (year == 0) return CStringW();
  CStringW yearText;
  yearText.SetInt(year, true);
  if (GetWholeYear(begin, end) != 0) return yearText;
  CStringW text;
  if (const int month = GetWholeMonth(begin, end)) {
    // The month identifiers must follow one another from January: March is the first identifier +
    // 3 - 1. Quarters and half-years count from a base one below their first text, so nothing is
    // subtracted there.
    text = Text((shortForm ? StringIds::kMonthShortFirst : StringIds::kMonthLongFirst) + month - 1,
                language);
  } else if (const int quarter = GetWholeQuarter(begin, end)) {
    text = Text((shortForm ? StringIds::kQuarterShortBase : StringIds::kQuarterLongBase) + quarter,
                language);
  } else if (const int half = GetWholeHalfYear(begin, end)) {
    text = Text((shortForm ? StringIds::kSemesterShortBase : StringIds::kSemesterLongBase) + half,
                language);
  } else {
    return CStringW();
  }
  text.AppendChar(u' ');
  text.Append(yearText);
  return text;
}

// Builds the year followed by a letter and two digits: 20240401 to 20240630 gives "2024Q02", March
// 2024 "2024M03" and the whole year "2024Y01". A range that is none of these gives an empty code,
// not the bare year.
CStringW DatiSelezionaPeriodo::GetPeriodCode() const {
  const int year = CommonYear(begin, end);
  if (year == 0) return CStringW();
  CStringW code;
  code.SetInt(year, true);
  if (GetWholeYear(begin, end) != 0) {
    code.Append(CStringW(u"Y01"));
  } else if (const int month = GetWholeMonth(begin, end)) {
    code.AppendChar(u'M');
    code.Append(TwoDigits(month));
  } else if (const int quarter = GetWholeQuarter(begin, end)) {
    code.AppendChar(u'Q');
    code.Append(TwoDigits(quarter));
  } else if (const int half = GetWholeHalfYear(begin, end)) {
    code.AppendChar(u'S');
    code.Append(TwoDigits(half));
  } else {
    return CStringW();
  }
  return code;
}

void DatiSelezionaPeriodo::SetTableFields(BDTabDati& table) const {
  table.SetProperty(4, GetStartDate());
  table.SetProperty(5, GetEndDate());
  table.SetProperty(6, GetFrequencyCode());
  table.SetProperty(1, periodId);
  table.SetProperty(8, GetPeriodText());
}

// --- Computations ---

void DatiSelezionaPeriodo::SetSubdivision(const CStringW& date, int frequencyToUse, int index) {
  // An index below 1 skips the loop: the dates stay as they were, while the period becomes
  // specified, with frequency 0 and no id.
  if (index < 0) index = 0;
  frequency = 0;
  specified = true;
  periodId.Empty();
  // Frequency 0 steps by single days, like -1.
  const int days = frequencyToUse < 0 ? -frequencyToUse : 1;
  CStringW next(date);
  // Walks from the date to the wanted sub-period, overwriting the fields on each step so that the
  // last one remains. From 20240101 with -7 and index 2, the first step gives 0101 to 0107 and the
  // second 0108 to 0114, with id 2.
  for (int i = 1; i <= index; ++i) {
    periodId.SetInt(i, true);
    frequency = frequencyToUse;
    if (frequencyToUse > 0) {
      begin = GetPeriodStart(next, frequencyToUse);
      // Months that do not divide the year (5, 7, ...): the block that would
      // run past December ends with the year, and the next one starts in
      // January, as every block of a year starts in it.
      end = GetPeriodEndInYear(next, frequencyToUse);
      // Continues from the end really reached: with 5 months a year gives January to May, June to
      // October and November to December.
      next = GetNextMonthStart(end);
    } else {
      begin = next;
      end = AddDays(next, days - 1);
      next = AddDays(next, days);
    }
  }
}

// Returns the range covered by up to count sub-periods from this period's begin. For 20240215 to
// 20241231 with 3 months and count 2, the steps end on 20240331 and 20240630, so the result is
// 20240101 to 20240630, and withinPeriod moves its begin back to 20240215. A count below 1 keeps
// the dates as they are.
DatiSelezionaPeriodo DatiSelezionaPeriodo::MakeSubdivisionPeriod(int frequencyToUse, int count,
                                                                 bool withinPeriod) const {
  DatiSelezionaPeriodo result(*this);
  result.specified = true;
  DatiSelezionaPeriodo step;
  for (int i = 1; i <= count; ++i) {
    // Each sub-period continues from the one before: the same as the i-th
    // sub-period of the begin, without walking from the start every time.
    if (i == 1) {
      step.SetSubdivision(begin, frequencyToUse, 1);
      // Only the first step sets the begin. In months it may lie before this period's begin, as
      // blocks are aligned to the year.
      result.begin = step.begin;
    } else {
      const CStringW from =
          frequencyToUse > 0 ? GetNextMonthStart(step.end) : AddDays(step.end, 1);
      step.SetSubdivision(from, frequencyToUse, 1);
    }
    result.end = step.end;
    // Stops at the sub-period that reaches the end. That one is included whole, so the result can
    // run past the end unless it is clipped.
    if (end.LessOrEqual(step.end)) break;
  }
  // Clips nothing when this period is not specified, though the result itself is.
  if (withinPeriod) result.ClipTo(*this);
  return result;
}

void DatiSelezionaPeriodo::ClipTo(const DatiSelezionaPeriodo& other) {
  if (!other.specified) return;
  // Bounds only move inwards: an empty one is open and takes the other's date, while an empty
  // bound of the other period sets no limit.
  if (other.begin.HasText() && (begin.IsEmpty() || begin.Less(other.begin))) begin = other.begin;
  if (other.end.HasText() && (end.IsEmpty() || other.end.Less(end))) end = other.end;
}

DatiSelezionaPeriodo DatiSelezionaPeriodo::WholeYears() const {
  DatiSelezionaPeriodo result(*this);
  // A period with an open side is returned unchanged. Otherwise 20230315 to 20240610 becomes
  // 20230101 to 20241231.
  if (HasBeginAndEnd()) {
    result.begin = MakeDateText(GetYearOfDate(begin), 1, 1);
    result.end = MakeDateText(GetYearOfDate(end), 12, 31);
  }
  return result;
}

bool DatiSelezionaPeriodo::TakeFrom(const DatiSelezionaPeriodo& other, bool wholeYears) {
  // A period that is already specified keeps its own dates here; the other one only fills a gap.
  if (!specified) {
    if (!other.specified) return false;
    begin = other.begin;
    end = other.end;
    specified = true;
    // The result is false, but the copied dates and the specified flag remain.
    if (begin.IsEmpty() || end.IsEmpty()) return false;
  }
  if (wholeYears) {
    begin = MakeDateText(GetYearOfDate(other.begin), 1, 1);
    end = MakeDateText(GetYearOfDate(other.end), 12, 31);
  }
  return true;
}

// Rows without a date count as rows: "20240310", "" and "20240105" give an empty first, last
// 20240310 and anyDate true. MakeFilePeriod relies on this when it fills an empty begin from the
// opening date.
void TransactionDates::Add(std::u16string_view date) {
  if (!date.empty()) anyDate = true;
  // The first row must be taken without comparing, because no date sorts before the empty initial
  // value.
  if (!anyRow || CompareTextExact(date, first) < 0) first = date;
  if (!anyRow || CompareTextExact(date, last) > 0) last = date;
  // Set after both comparisons, since each of them asks whether this is the first row.
  anyRow = true;
}

void TransactionDates::Join(const TransactionDates& other) {
  // A part without rows has to be skipped: its empty first would win as the smallest date.
  if (!other.anyRow) return;
  if (!anyRow) {
    *this = other;
    return;
  }
  anyDate = anyDate || other.anyDate;
  if (CompareTextExact(other.first, first) < 0) first = other.first;
  if (CompareTextExact(other.last, last) > 0) last = other.last;
}

// Finds the range of a whole file. With transactions from 20240110 to 20241120, opening 20240101
// and closing 20240630 the result is 20240101 to 20241120. Dates gathered beforehand spare the
// walk over the rows, but are used only when the file has a transactions table.
DatiSelezionaPeriodo MakeFilePeriod(const IFilePeriodSource* file, bool clearIfNoDates,
                                    const TransactionDates* dates) {
  DatiSelezionaPeriodo period;
  if (!file) return period;
  period.specified = true;
  const BDTabDati* transactions = file->GetTransactionsTable();
  bool anyDate = false;
  if (transactions) {
    // The dates are compared where they lie; the first and last are
    // copied once.
    TransactionDates found;
    if (dates == nullptr) {
      for (const auto& row : transactions->GetRows()) {
        if (!row->IsEmpty()) found.Add(row->GetFieldView(DatiSelezionaPeriodo::kDateColumn));
      }
      dates = &found;
    }
    anyDate = dates->anyDate;
    period.begin.AssignChars(dates->first.data(), static_cast<uint32_t>(dates->first.size()));
    period.end.AssignChars(dates->last.data(), static_cast<uint32_t>(dates->last.size()));
    if (period.end.Less(period.begin)) period.end = period.begin;
  }
  const CStringW opening = file->GetOpeningDate();
  const CStringW closing = file->GetClosingDate();
  // Empty bounds are filled before the comparisons below, which can then only widen the range.
  if (period.begin.IsEmpty()) period.begin = opening;
  if (period.end.IsEmpty()) period.end = closing;
  // An empty opening date would sort before the begin and erase it, hence the test for text. An
  // empty closing date is never later than the end and needs none.
  if (opening.HasText() && period.begin.Greater(opening)) period.begin = opening;
  if (period.end.Less(closing)) period.end = closing;
  // Covers a file with an opening date but neither transactions nor a closing date: the end
  // becomes the opening day.
  if (period.end.Less(period.begin)) period.end = period.begin;
  // Comes last because the line above still needs the begin. Only the begin is cleared, and a file
  // without a transactions table keeps it.
  if (clearIfNoDates && transactions && !anyDate) period.begin.Empty();
  return period;
}
