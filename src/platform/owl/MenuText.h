#pragma once
// A text from outside the program (a file's, a printer's or a window's
// name) as part of a menu item's text: shown as it stands, each "&" a plain
// "&" rather than a mnemonic of the item, a "\b" or tab a blank rather than
// the start of the item's key text (TMenu). Every such text goes into an
// item through here, so that no name steals or repeats a mnemonic.

#include <string>

#include "foundation/CStringW.h"

namespace OWL {

inline CStringW MenuPlainText(const CStringWBase& text) {
  std::u16string plain;
  plain.reserve(text.GetLength());
  for (uint32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text.GetAt(i);
    if (c == u'&') {
      plain += u"&&";
    } else {
      plain += (c == u'\b' || c == u'\t') ? u' ' : c;
    }
  }
  return CStringW(plain.c_str());
}

}  // namespace OWL
