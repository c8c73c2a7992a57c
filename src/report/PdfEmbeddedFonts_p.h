#pragma once
// What the PDF device does to the TrueType fonts libharu embeds so that every
// glyph a text uses is drawn by every reader.
//
// Glyph names: a simple (single-byte) font lists in its /Differences the
// names of the codes that its encoding changes. libharu writes the Adobe
// glyph list's name of each character, and a few names stand for two
// characters there: readers take "/Omega" for the ohm sign U+2126 and
// "/Delta" for the increment U+2206, look those up in the font and find no
// glyph in the embedded subset (which holds the Greek letters). The encoder's
// writer is replaced by one that writes "uniXXXX" for such names and for
// characters libharu has no name for; every other name stays as libharu
// writes it, so the fonts of texts without such characters are unchanged.
//
// Composite glyphs: a subset keeps only the glyphs libharu marked as used, and
// libharu marks the components of a used composite glyph only one level down
// and only when their glyph id is below 32768 (it reads the id as a signed
// number). CJK fonts hold letters made of components with higher ids, and
// accented letters such as "ế" are made of composites; CompleteCompositeGlyphs
// marks, before the document is saved, every component at every depth.
//
// Both work on libharu's own structures (the version the program is built
// with); nothing fails: a glyph table that cannot be read is left as it is.

#include <hpdf.h>

namespace Report {

// Makes the encoder (a single-byte one; others are left alone) write
// unambiguous glyph names. Idempotent.
void UseUnambiguousGlyphNames(HPDF_Encoder encoder);

// Marks the components of every used composite glyph, at every depth, in
// every embedded TrueType font of the document.
void CompleteCompositeGlyphs(HPDF_Doc doc);

}  // namespace Report
