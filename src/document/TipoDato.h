#pragma once
// TipoDato: the data type of a table column.
//
// Every cell value is stored as text in a canonical form:
//   0 text       as typed, without control characters
//   1 number     the fixed number text ("-", digits, "." and decimals)
//   2 amount     the same, with the type's decimals
//   3 date       "yyyymmdd"
//   4 time       nine digits "hhmmssiii"
//   5 check box  "1" when checked, empty when not
// The empty text is the empty value of every type.
//
// The type turns typed text into the stored form (NormalizeInput), checks a
// value against the column's limits (Validate), cleans imported values (Strip,
// Clean) and gives the texts shown in the grid, in the editor and in exports.
//
// Errors: nothing throws. Validate answers an error code (kOk when valid);
// GetTableErrorMessageId gives the string-table id of the message for a code.
// Rounding: numbers and amounts are written with the type's decimals and
// rounding type (a RoundingType, default 1) when validated and displayed.

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/Decimal.h"

class TipoDato {
 public:
  // Type codes.
  static constexpr int kText = 0;
  static constexpr int kNumber = 1;
  static constexpr int kAmount = 2;
  static constexpr int kDate = 3;
  static constexpr int kTime = 4;
  static constexpr int kCheckBox = 5;

  // Length limits.
  static constexpr int kDefaultMaxLength = 256;
  static constexpr int kCheckBoxMaxLength = 5;
  static constexpr int kUnlimitedLength = 10000000;  // what a MaxLength of 0 stands for

  // Error codes of Validate, of the row list's field writes and of the table.
  static constexpr int kOk = 0;
  static constexpr int kErrUnknownType = 1;
  static constexpr int kErrRowInUse = 2;       // no such row
  static constexpr int kErrFieldNotFound = 3;  // the column is missing
  static constexpr int kErrBelowMinimum = 5;
  static constexpr int kErrAboveMaximum = 6;
  static constexpr int kErrInvalidDate = 7;
  static constexpr int kErrNotNumeric = 8;
  static constexpr int kErrInvalidTime = 9;
  static constexpr int kErrRowTooLong = 10;
  // A typed or pasted number with more decimals than the column holds: it
  // would be rounded (NormalizePastedCell).
  static constexpr int kErrTooManyDecimals = 11;
  // A typed or pasted number with a mark that is neither the locale's
  // decimal mark nor one that parts groups of three digits before it ("12,5"
  // where "." is the decimal mark): never read with another meaning.
  static constexpr int kErrNumberMark = 12;

  // String id of "Yes", the display form of a checked box.
  static constexpr unsigned kYesTextId = 3450;

  explicit TipoDato(int typeCode = kText);
  TipoDato(const TipoDato& other) = default;
  TipoDato& operator=(const TipoDato& other) = default;
  void Assign(const TipoDato& other) { *this = other; }
  // Every member equal.
  bool operator==(const TipoDato& other) const = default;

  // --- Members ---
  int GetType() const { return m_type; }
  void SetType(int typeCode) { m_type = typeCode; }
  int GetMaxLength() const { return m_maxLength; }
  void SetMaxLength(int length) { m_maxLength = length; }
  int GetMinLength() const { return m_minLength; }
  void SetMinLength(int length) { m_minLength = length; }
  int GetDecimals() const { return m_decimals; }
  void SetDecimals(int decimals) { m_decimals = decimals; }
  int GetRounding() const { return m_rounding; }
  void SetRounding(int rounding) { m_rounding = rounding; }
  DecimalFormat GetDecimalFormat() const;
  bool IsUpperCase() const { return m_upperCase; }
  void SetUpperCase(bool upperCase) { m_upperCase = upperCase; }
  const CStringW& GetMinValue() const { return m_minValue; }
  void SetMinValue(const CStringWBase& text) { m_minValue = text; }
  const CStringW& GetMaxValue() const { return m_maxValue; }
  void SetMaxValue(const CStringWBase& text) { m_maxValue = text; }

  bool IsNumeric() const { return m_type == kNumber || m_type == kAmount; }
  // A value shown whole or not at all (a number, an amount, a date, a
  // time): where it does not fit, the grid and the printed table show marks
  // (WholeValueOrMarks), never some of its characters.
  bool IsShownWholeOrNot() const { return IsNumeric() || m_type == kDate || m_type == kTime; }
  bool IsKnownType() const { return m_type >= kText && m_type <= kCheckBox; }

  // --- Checking and converting ---
  // Checks a value (may rewrite it into its canonical form); kOk when valid.
  int Validate(CStringWBase& text) const;
  // Typed text to the stored form; false when it cannot be read. Empty text
  // and formulas (text starting with "=") stay as they are.
  bool NormalizeInput(CStringWBase& text) const;
  // Clean-up of imported values: without conversion (Strip) and with light
  // conversion (Clean). False only for an unknown type code.
  bool Strip(CStringWBase& text) const;
  bool Clean(CStringWBase& text) const;

  // --- Showing ---
  // The grid's text of a stored value with a display pattern (empty pattern:
  // the type's default). False when there is nothing to format (empty value,
  // text type, unknown type, a stored date that is not a date): the caller
  // then shows the value as it is.
  bool FormatForDisplay(const CStringWBase& value, const CStringW& pattern, unsigned language,
                        CStringWBase& output) const;
  // The text put into the editor. Empty text: true, unchanged.
  bool FormatForEditing(CStringWBase& text, unsigned language) const;
  // The export form: dates "yyyy-mm-dd", times "hh:mm:ss.iii". False for an
  // empty text and an unknown type.
  bool FormatIso(CStringWBase& text) const;

  // String-table id of the message for an error code (3010 for an undefined
  // code).
  static unsigned GetTableErrorMessageId(int code);
  // The text of such a message: the string of the id, with the locale's
  // decimal mark in the message on the marks of a number.
  static CStringW GetTableErrorText(unsigned messageId);
  // What a dialog says of a text typed where a number goes that is no
  // number as a cell reads one: the text in quotes, then why.
  static CStringW TypedNumberRefusal(const CStringWBase& typed);

 private:
  int ValidateText(CStringWBase& text) const;
  int ValidateNumber(CStringWBase& text) const;
  int ValidateTime(CStringWBase& text) const;

  int m_type = kText;
  int m_maxLength = kDefaultMaxLength;
  int m_minLength = 0;
  int m_decimals = 0;
  int m_rounding = RoundCommercialV4;
  bool m_upperCase = false;
  CStringW m_minValue;
  CStringW m_maxValue;
};
