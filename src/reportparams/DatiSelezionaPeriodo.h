#pragma once
// DatiSelezionaPeriodo: the period a report, an export or a dialog works on:
// either the whole file ("all", not specified) or a begin and an end date,
// together with a subdivision frequency and the sub-period meant.
//
// Dates are "yyyymmdd" texts compared as texts; an empty date means no limit
// on that side. The frequency counts months when positive (1, 2, 3, 4, 6, 12)
// and days when negative (-1 a day, -7 a week); 0 is none.
//
// Numbered fields (base key b): b+1 lastPage, b+20 begin, b+21 end, b+22
// specified, b+23 sortColumn; periodId and frequency are not stored.
// XML: element "DatiSelezionaPeriodo" with "intFrequency", "csPeriodID",
// "csPeriodo_DataFine", "csPeriodo_DataInizio", "ncdCampoPerSort",
// "periodoSpecificato", then the base element.

#include <string_view>

#include "foundation/CStringW.h"
#include "reportparams/ParametriDlgXML.h"

class BDTabDati;
class ListaContCampo;

// A date given to a command: "yyyy-mm-dd" or "yyyymmdd" naming a day that
// exists. "2024-13-45", "2024-02-30" and "garbage" are not.
bool IsCommandDateText(const CStringWBase& text);

class DatiSelezionaPeriodo : public ParametriDlgXML {
 public:
  static constexpr int kBeginKey = 20;
  static constexpr int kEndKey = 21;
  static constexpr int kSpecifiedKey = 22;
  static constexpr int kSortColumnKey = 23;
  static constexpr int kDateColumn = 1010;  // Date of Transactions
  static constexpr const char* kElement = "DatiSelezionaPeriodo";

  DatiSelezionaPeriodo() = default;
  DatiSelezionaPeriodo(const DatiSelezionaPeriodo& other) = default;
  DatiSelezionaPeriodo& operator=(const DatiSelezionaPeriodo& other) = default;

  // "period_begin" and "period_end" (ISO dates, "yyyy-mm-dd"); when either is
  // given, specified follows the dates; else "period_all" clears specified.
  void ReadCommandParams(const ContCampoNomeValore& params) override;
  void LoadFromRecord(const ContCampo& record, int base) override;
  void SaveToRecord(ContCampo& record, int base) const override;
  // Base part, specified false, no dates; periodId, frequency and
  // sortColumn keep their values.
  void SetDefaults() override;
  void ReadXml(const tinyxml2::XMLNode* node) override;
  tinyxml2::XMLElement* WriteXml(tinyxml2::XMLDocument& document) const override;

  // Specified, sortColumn, begin and end equal (the rest does not count).
  bool Equals(const DatiSelezionaPeriodo& other) const;

  // The dates and the period id when specified, else empty.
  CStringW GetStartDate() const { return specified ? begin : CStringW(); }
  CStringW GetEndDate() const { return specified ? end : CStringW(); }
  CStringW GetPeriodId() const { return specified ? periodId : CStringW(); }
  bool ContainsDate(const CStringW& date) const;
  bool IsBeforeStart(const CStringW& date) const;
  bool IsAfterEnd(const CStringW& date) const;
  // The same for a date read in place (a row's field).
  bool ContainsDate(std::u16string_view date) const;
  bool IsBeforeStart(std::u16string_view date) const;
  bool IsAfterEnd(std::u16string_view date) const;
  bool HasBeginAndEnd() const { return begin.HasText() && end.HasText(); }
  // No period: not specified, no dates, no period id, no frequency.
  void Clear() {
    specified = false;
    begin.Empty();
    end.Empty();
    periodId.Empty();
    frequency = 0;
  }
  void SpecifiedFromDates() { specified = begin.HasText() || end.HasText(); }
  // Copies specified, begin and end.
  void AssignDates(const DatiSelezionaPeriodo& other);

  // "3M", "7D", empty for none.
  CStringW GetFrequencyCode() const;
  // "Month", "Quarter", "@1 Days"... in the language given (0 the current).
  CStringW GetFrequencyText(unsigned language) const;
  // The choices of the subdivision page, each item {1: frequency, 3: label}.
  static void FillFrequencyChoices(ListaContCampo& list);
  // The dates in the locale's short form ("...\31.12.24"); empty when not
  // specified. The form files store (SetTableFields); headings, titles and
  // labels show GetPeriodTextForReader.
  CStringW GetPeriodText() const;
  // The same dates as a reader sees them ("01.01.24 - 31.12.24", "... -
  // 31.12.24"); empty when not specified.
  CStringW GetPeriodTextForReader() const;
  // "2024", "May 2024", "2. Quarter 2024"...: empty unless the dates cover
  // one whole year, month, quarter or half-year.
  CStringW FormatPeriodText(bool shortForm, unsigned language) const;
  // "2024Y01", "2024M05", "2024Q02", "2024S01"; empty otherwise.
  CStringW GetPeriodCode() const;
  // The table's properties 4 start date, 5 end date, 6 frequency code,
  // 1 period id and 8 period text.
  void SetTableFields(BDTabDati& table) const;

  // Makes this the index-th sub-period of the frequency from the date (a
  // monthly sub-period is the whole block of the calendar year that holds
  // the date). Index 0 keeps the dates, with no frequency and no period id.
  void SetSubdivision(const CStringW& date, int frequency, int index);
  // A copy, specified, from the first of count sub-periods of the begin to
  // the last one, stopping at the one that reaches the end. With
  // withinPeriod its dates stay within this period's (a period that starts
  // or ends inside a sub-period is not widened to the sub-period's bounds);
  // without, they are the sub-periods' own.
  DatiSelezionaPeriodo MakeSubdivisionPeriod(int frequency, int count, bool withinPeriod = true) const;
  // Narrows the dates to the other's when it is specified: a begin before
  // its begin becomes its begin, an end after its end its end.
  void ClipTo(const DatiSelezionaPeriodo& other);
  // A copy widened to whole years when both dates are set.
  DatiSelezionaPeriodo WholeYears() const;
  // An unspecified period takes the other's dates (false when the other is
  // not specified or lacks a date); with wholeYears the dates become the
  // whole years of the other's. True when a period results.
  bool TakeFrom(const DatiSelezionaPeriodo& other, bool wholeYears);

  bool specified = false;
  CStringW begin;
  CStringW end;
  CStringW periodId;
  int frequency = 0;
  int sortColumn = kDateColumn;
};

// What the whole period of a file needs of the file: its Transactions table
// (null when it has none) and the accounting period of its base data.
// The accounting kinds implement it.
class IFilePeriodSource {
 public:
  virtual ~IFilePeriodSource() = default;
  virtual const BDTabDati* GetTransactionsTable() const = 0;
  virtual CStringW GetOpeningDate() const = 0;
  virtual CStringW GetClosingDate() const = 0;
};

// The first and last dates of the Transactions rows that are not empty, as
// the period of the whole file takes them: found row by row (Add), or in
// parts of the rows that are then joined in any order (Join). The views
// are of the rows' own texts and hold while the rows stay as they are.
struct TransactionDates {
  bool anyRow = false;   // a row that is not empty was met
  bool anyDate = false;  // one of them has a date
  std::u16string_view first;
  std::u16string_view last;
  // The date of a row that is not empty (empty: the row has none).
  void Add(std::u16string_view date);
  void Join(const TransactionDates& other);
};

// The period of the whole file: the accounting period widened to every
// dated transaction (unspecified without a file). A non-empty transaction
// without a date leaves the begin to the opening date; with clearIfNoDates a
// Transactions table whose rows have no date gives no begin. dates: those
// of the file's Transactions rows when the caller has found them already
// (the rows are then not walked again).
DatiSelezionaPeriodo MakeFilePeriod(const IFilePeriodSource* file, bool clearIfNoDates,
                                    const TransactionDates* dates = nullptr);
