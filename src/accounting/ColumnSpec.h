#pragma once
// ColumnSpec: one row of a schema table of accounting files, and the column
// it makes. The builders of ContBase keep their columns as arrays of specs,
// so the schema reads as the table it is.

#include <cstdint>

#include "document/Colonna.h"
#include "foundation/Decimal.h"

class ColonnaList;

struct ColumnSpec {
  // Flags.
  static constexpr uint32_t kUpper = 1;           // typed text turned to upper case
  static constexpr uint32_t kHidden = 2;          // Visible off
  static constexpr uint32_t kSysProtected = 4;    // the kind computes the cells
  static constexpr uint32_t kWrap = 8;            // WrapText
  static constexpr uint32_t kTwoDecimals = 16;    // Number with 2 decimals, the file's rounding
  static constexpr uint32_t kBudgetOnly = 32;     // only in the Budget table
  static constexpr uint32_t kNotSystem = 64;      // not part of the kind's schema
  // Alignment left to the column factory (1 unless String).
  static constexpr int kFactoryAlignment = -1;

  unsigned resId;  // string-table entry "XmlName;Header;Description"
  int columnId;
  int type;        // TipoDato type code
  int width;
  int alignment = kFactoryAlignment;
  uint32_t flags = 0;
  const char16_t* minValue = nullptr;
  const char16_t* maxValue = nullptr;
  int maxLength = 0;  // 0: the type's default
};

// The column a ColumnSpec describes, in the language; Amount columns (and 2-decimal
// Number columns, for the rounding) take the format given.
Colonna MakeColumn(unsigned language, const ColumnSpec& spec, const DecimalFormat& amountFormat);
// Appends the columns of the specs (kBudgetOnly ones only with the flag).
void AppendColumns(ColonnaList& view, unsigned language, const ColumnSpec* specs, int count,
                   const DecimalFormat& amountFormat, bool withBudgetOnly = false);
