#pragma once
// The page setup of a view as the page-setup dialog shows it, and read back
// from what the user typed: the two header texts, the four margins as texts
// in centimetres ("1.50 cm", the locale's decimal mark), the zoom's
// magnitude with the "shrink to page width" box for its sign, and the boxes
// of the flags.
//
// Reading: a margin is a number typed as in a cell, "cm" after it or not
// (CStringWBase::ReadTypedHundredthsCm), in hundredths of a centimetre,
// rounded half to even; the zoom takes the integer at the start of its text
// (0 when there is none) kept between 30 and 300, negative when the page is
// shrunk to its width.
//
// Errors: a negative margin would put the printed table beyond the paper's
// edge, and a margin that is no length as typed would be read as another
// one; ReadPageSetupForm refuses the first with StringIds::kMsgNewValueNotValid
// and the second with StringIds::kMsgNumberMark (the grid's message for a
// text that is no number), names the margin and leaves the page setup
// unchanged. Everything else is accepted.
// Threads: any; nothing is kept.

#include <array>

#include "document/DefTabStampa.h"
#include "foundation/CStringW.h"

struct PageSetupForm {
  CStringW headerLeft;
  CStringW headerRight;
  std::array<CStringW, DefTabStampa::kMarginCount> margins;  // by DefTabStampa::Margin
  CStringW zoom;                                             // the zoom's magnitude
  bool shrinkToWidth = false;                                // the zoom's sign
  bool shrinkToPrintable = false;
  bool landscape = false;
  std::array<bool, DefTabStampa::kFlagCount> flags{};        // by DefTabStampa::Flag
};

// What the dialog shows for a page setup.
PageSetupForm MakePageSetupForm(const DefTabStampa& setup);

// The form's values into the page setup (its other fields kept). 0 when
// accepted; the refusal's string id otherwise, with the refused margin's
// index in badMargin (when given) and the page setup unchanged.
unsigned ReadPageSetupForm(const PageSetupForm& form, DefTabStampa& setup, int* badMargin = nullptr);

// A zoom typed as text with the shrink-to-width box: the integer at the start
// of the text (0 when none), raised to 30 or lowered to 300, negated when
// shrinking.
int ZoomFromText(const CStringWBase& text, bool shrinkToWidth);
