#pragma once
// TestoRisorsa: the parts of a string-table entry "name;text;extra".
//
// E is the entry in the requested language (the English one when that is
// empty), N the English entry:
//   identifierName         first part of E in identifier form
//   englishIdentifierName  first part of N in identifier form
//   text                   second part of E, or its first part when empty
//   extra                  third part of E

#include "foundation/CStringW.h"

class TestoRisorsa {
 public:
  static constexpr unsigned kEnglish = 9;

  TestoRisorsa(unsigned id, unsigned language);

  CStringW identifierName;
  CStringW englishIdentifierName;
  CStringW text;
  CStringW extra;
};
