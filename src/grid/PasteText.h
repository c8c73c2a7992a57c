#pragma once
// The text that Paste reads from the clipboard, cut into cells: a TAB ends a
// cell, a line feed ends a row, carriage returns are ignored. A cell that
// opens with a quote is quoted up to its closing quote, as spreadsheets write
// a cell holding a TAB, a line break or a quote: inside, TABs and line feeds
// are the cell's own and a doubled quote gives one quote; text after the
// closing quote is added as it stands. A quote that no quote closes is text.
// QuoteCopiedCell writes a cell so, and the grid's copy uses it: copied text
// pastes back into the same cells.
//
// Errors: nothing fails; an empty text has no cells.

#include <functional>

#include "foundation/CStringW.h"

class TipoDato;

// Calls store(row, column, text) for every cell in the order of the text
// (offsets from the block's top-left cell); the last cell only when it is
// not empty. progress(characters read) is called after each row.
void ParsePasteText(const CStringW& text, const std::function<void(int, int, const CStringW&)>& store,
                    const std::function<void(uint32_t)>& progress = nullptr);

// The block the text fills: the rows and columns of the cells it stores
// (one more column than the most cell separators of a row, one more row
// than the row breaks followed by more text). 0 × 0 for an empty text.
struct PasteBlock {
  int rows = 0;
  int columns = 0;
};
PasteBlock MeasurePasteText(const CStringW& text);

// A cell's text as copied text holds it: in quotes, with its quotes doubled,
// when it holds a TAB, a line break or opens with a quote; else unchanged.
CStringW QuoteCopiedCell(const CStringW& cell);

// A pasted cell's text made ready for its column (TipoDato::NormalizeInput),
// refusing what the normalising would quietly lose: a number cell with
// letters (other than the thousands mark "m"), with digits that would be
// dropped or with text that would become empty, a date or time that does not
// read. In a text cell line feeds and TABs become blanks. Answers
// TipoDato::kOk, else the type's error code (text unchanged).
int NormalizePastedCell(const TipoDato& type, CStringW& text);

// A cell copied inside the program carries its stored value ("20260103" for
// a date): pasted into a column of another type it would be read as that
// type's value (an amount of 20260103.00). True when a stored value of
// sourceType keeps its meaning in the target column (the same type, a number
// into an amount or back, anything into a text or a check box, a source of
// unknown type: -1); else Paste reads the cell's shown text as the
// clipboard's text is read (NormalizePastedCell).
bool CopiedValueKeepsItsMeaning(int sourceType, const TipoDato& target);

// A stored number copied inside the program (from a book whose amounts hold
// more decimals, say) onto a number or amount column: kErrTooManyDecimals
// when the column would round it, as a typed or pasted text with those
// decimals is refused; decimals that are zeros round nothing. kOk for any
// other column, an empty value and a formula.
int CheckCopiedNumber(const TipoDato& target, const CStringW& stored);
