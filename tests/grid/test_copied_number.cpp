// A number copied inside the program and pasted onto a number or amount
// column: refused when the column would round it, as the same text typed is
// refused; decimals that are zeros, and other columns, take it.
#include <gtest/gtest.h>

#include "document/TipoDato.h"
#include "grid/PasteText.h"

namespace {

TEST(CopiedNumber, RefusedWhereTheColumnWouldRoundIt) {
  struct Case {
    int type;
    int decimals;
    const char* stored;
    int code;
  } cases[] = {
      {TipoDato::kAmount, 2, "127.455", TipoDato::kErrTooManyDecimals},
      {TipoDato::kAmount, 2, "-0.001", TipoDato::kErrTooManyDecimals},
      {TipoDato::kAmount, 2, "127.450", TipoDato::kOk},
      {TipoDato::kAmount, 2, "127.45", TipoDato::kOk},
      {TipoDato::kAmount, 2, "1200", TipoDato::kOk},
      {TipoDato::kAmount, 0, "12.5", TipoDato::kErrTooManyDecimals},
      {TipoDato::kAmount, 0, "12.000", TipoDato::kOk},
      {TipoDato::kNumber, 3, "0.0004", TipoDato::kErrTooManyDecimals},
      {TipoDato::kNumber, 3, "0.125", TipoDato::kOk},
      {TipoDato::kAmount, 2, "", TipoDato::kOk},
      {TipoDato::kAmount, 2, "=1/3", TipoDato::kOk},
      {TipoDato::kText, 2, "127.455", TipoDato::kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TipoDato type(c.type);
    type.SetDecimals(c.decimals);
    EXPECT_EQ(CheckCopiedNumber(type, CStringW::FromStdUtf8(c.stored)), c.code);
  }
}

}  // namespace
