#include "report/PdfEmbeddedFonts_p.h"

#include <hpdf_encoder.h>
#include <hpdf_fontdef.h>
#include <hpdf_list.h>
#include <hpdf_streams.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Report {

namespace {

// The names that the Adobe glyph list gives to two characters each.
bool IsAmbiguousGlyphName(const char* name) {
  static const char* const kNames[] = {"Delta",  "Omega",  "Scedilla",       "Tcommaaccent", "fraction", "hyphen",
                                       "macron", "mu",     "periodcentered", "scedilla",     "space",    "tcommaaccent"};
  for (const char* ambiguous : kNames)
    if (std::strcmp(name, ambiguous) == 0) return true;
  return false;
}

// The name written for a character: libharu's, unless a reader could take it
// for another character or libharu has none.
std::string GlyphNameOf(HPDF_UNICODE unicode) {
  const char* name = HPDF_UnicodeToGryphName(unicode);
  // Control characters keep libharu's ".notdef"; a letter without a name
  // would be drawn by no reader.
  const bool unnamed = name == nullptr || *name == 0 || std::strcmp(name, ".notdef") == 0;
  if ((unnamed && unicode >= 0xA0) || (!unnamed && IsAmbiguousGlyphName(name))) {
    char own[16];
    std::snprintf(own, sizeof own, "uni%04X", unsigned(unicode));
    return own;
  }
  return name != nullptr ? name : ".notdef";
}

// libharu's writer of a single-byte encoding, with GlyphNameOf's names.
HPDF_STATUS WriteUnambiguousEncoding(HPDF_Encoder encoder, HPDF_Stream out) {
  auto* attr = static_cast<HPDF_BasicEncoderAttr>(encoder->attr);
  if (std::strcmp(attr->base_encoding, HPDF_ENCODING_FONT_SPECIFIC) == 0) return HPDF_OK;
  HPDF_STATUS status = HPDF_Stream_WriteStr(
      out, attr->has_differences ? "/Encoding <<\012/Type /Encoding\012/BaseEncoding " : "/Encoding ");
  if (status == HPDF_OK) status = HPDF_Stream_WriteEscapeName(out, attr->base_encoding);
  if (status == HPDF_OK) status = HPDF_Stream_WriteStr(out, "\012");
  if (status != HPDF_OK || !attr->has_differences) return status;
  std::string differences = "/Differences [";
  for (int code = attr->first_char; code <= attr->last_char; ++code) {
    if (attr->differences[code] != 1) continue;
    differences += std::to_string(code) + " /" + GlyphNameOf(attr->unicode_map[code]) + " ";
  }
  differences += "]\012>>\012";
  return HPDF_Stream_WriteStr(out, differences.c_str());
}

// The glyph's bytes in the font file; empty for an empty glyph or one that
// cannot be read.
std::vector<uint8_t> ReadGlyph(HPDF_TTFontDefAttr attr, unsigned gid) {
  std::vector<uint8_t> bytes;
  if (gid >= attr->num_glyphs || attr->stream == nullptr) return bytes;
  uint32_t start = attr->glyph_tbl.offsets[gid];
  uint32_t end = attr->glyph_tbl.offsets[gid + 1];
  if (attr->header.index_to_loc_format == 0) {
    start *= 2;
    end *= 2;
  }
  // A damaged table (or one of absurd size) is left as it is.
  if (end <= start || end - start > (1u << 20)) return bytes;
  bytes.resize(end - start);
  HPDF_UINT size = HPDF_UINT(bytes.size());
  if (HPDF_Stream_Seek(attr->stream, HPDF_INT(attr->glyph_tbl.base_offset + start), HPDF_SEEK_SET) != HPDF_OK ||
      HPDF_Stream_Read(attr->stream, bytes.data(), &size) != HPDF_OK || size != bytes.size()) {
    bytes.clear();
  }
  return bytes;
}

uint16_t Read16(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] << 8 | bytes[at + 1]); }

// The glyph ids of the components of a composite glyph (none for a simple one).
std::vector<unsigned> ComponentsOf(const std::vector<uint8_t>& glyph) {
  constexpr uint16_t kArgsAreWords = 0x0001;
  constexpr uint16_t kScale = 0x0008;
  constexpr uint16_t kMoreComponents = 0x0020;
  constexpr uint16_t kXyScale = 0x0040;
  constexpr uint16_t kTwoByTwo = 0x0080;
  std::vector<unsigned> components;
  if (glyph.size() < 10 || int16_t(Read16(glyph, 0)) >= 0) return components;
  size_t at = 10;
  uint16_t flags = 0;
  do {
    if (at + 4 > glyph.size()) break;
    flags = Read16(glyph, at);
    components.push_back(Read16(glyph, at + 2));
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kScale) at += 2;
    else if (flags & kXyScale) at += 4;
    else if (flags & kTwoByTwo) at += 8;
  } while (flags & kMoreComponents);
  return components;
}

void CompleteFont(HPDF_TTFontDefAttr attr) {
  if (!attr->embedding || attr->glyph_tbl.flgs == nullptr || attr->glyph_tbl.offsets == nullptr) return;
  std::vector<unsigned> pending;
  for (unsigned gid = 0; gid < attr->num_glyphs; ++gid)
    if (attr->glyph_tbl.flgs[gid] == 1) pending.push_back(gid);
  while (!pending.empty()) {
    const unsigned gid = pending.back();
    pending.pop_back();
    for (unsigned component : ComponentsOf(ReadGlyph(attr, gid))) {
      if (component >= attr->num_glyphs || attr->glyph_tbl.flgs[component] == 1) continue;
      attr->glyph_tbl.flgs[component] = 1;
      pending.push_back(component);
    }
  }
}

}  // namespace

void UseUnambiguousGlyphNames(HPDF_Encoder encoder) {
  if (encoder == nullptr || encoder->type != HPDF_ENCODER_TYPE_SINGLE_BYTE) return;
  if (encoder->write_fn == &HPDF_BasicEncoder_Write) encoder->write_fn = &WriteUnambiguousEncoding;
}

void CompleteCompositeGlyphs(HPDF_Doc doc) {
  if (doc == nullptr || doc->fontdef_list == nullptr) return;
  for (HPDF_UINT i = 0; i < doc->fontdef_list->count; ++i) {
    auto* fontdef = static_cast<HPDF_FontDef>(HPDF_List_ItemAt(doc->fontdef_list, i));
    if (fontdef == nullptr || fontdef->type != HPDF_FONTDEF_TYPE_TRUETYPE || fontdef->attr == nullptr) continue;
    CompleteFont(static_cast<HPDF_TTFontDefAttr>(fontdef->attr));
  }
}

}  // namespace Report
