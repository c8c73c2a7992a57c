// Page operators written straight into the page's content stream; see
// PdfContentOps_p.h.

#include "report/PdfContentOps_p.h"

#include <hpdf_consts.h>
#include <hpdf_font.h>
#include <hpdf_gstate.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <hpdf_utils.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Report {

char* PdfAppendReal(char* out, HPDF_REAL value) {
  if (!std::isfinite(value)) {
    // Whatever libharu makes of it.
    char buf[HPDF_TMP_BUF_SIZ] = {};
    const char* end = HPDF_FToA(buf, value, buf + sizeof buf - 1);
    const size_t length = size_t(end - buf);
    std::memcpy(out, buf, length);
    return out + length;
  }
  if (value > HPDF_LIMIT_MAX_REAL) {
    value = HPDF_LIMIT_MAX_REAL;
  } else if (value < HPDF_LIMIT_MIN_REAL) {
    value = HPDF_LIMIT_MIN_REAL;
  }
  // Whole numbers (most matrices, colours and sizes) come out as their
  // digits alone, as libharu's arithmetic gives them too.
  if (value == static_cast<HPDF_REAL>(static_cast<int32_t>(value))) {
    int32_t number = static_cast<int32_t>(value);
    if (number < 0) {
      *out++ = '-';
      number = -number;
    }
    char digits[12];
    char* t = digits + sizeof digits;
    do {
      *--t = static_cast<char>(number % 10 + '0');
      number /= 10;
    } while (number > 0);
    const size_t length = size_t(digits + sizeof digits - t);
    std::memcpy(out, t, length);
    return out + length;
  }
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  // The same arithmetic as libharu's, types and roundings included.
  int32_t whole = static_cast<int32_t>(value + 0.000005);
  int32_t fraction = static_cast<int32_t>(static_cast<HPDF_REAL>(value - whole + 0.000005) * 100000);
  char digits[HPDF_REAL_LEN + 1];
  char* t = digits + HPDF_REAL_LEN;  // filled backwards
  for (int i = 0; i < 5; ++i) {
    *--t = static_cast<char>(fraction % 10 + '0');
    fraction /= 10;
  }
  char* const decimals = t;
  *--t = '.';
  if (whole == 0) *--t = '0';
  while (whole > 0) {
    *--t = static_cast<char>(whole % 10 + '0');
    whole /= 10;
  }
  // Trailing zeros of the decimals go, and the point when nothing follows it.
  char* end = digits + HPDF_REAL_LEN;
  while (end > decimals && end[-1] == '0') --end;
  if (end == decimals) --end;
  const size_t length = size_t(end - t);
  std::memcpy(out, t, length);
  return out + length;
}

namespace {

constexpr HPDF_Point kInitialPosition = {0, 0};

HPDF_PageAttr Attr(HPDF_Page page) { return static_cast<HPDF_PageAttr>(page->attr); }

// True when libharu would write the operators of a page description now.
bool Ready(HPDF_Page page) {
  return page != nullptr && page->error != nullptr && page->error->error_no == HPDF_NOERROR &&
         Attr(page)->gmode == HPDF_GMODE_PAGE_DESCRIPTION;
}

bool InUnitRange(HPDF_REAL r, HPDF_REAL g, HPDF_REAL b) {
  return !(r < 0 || r > 1 || g < 0 || g > 1 || b < 0 || b > 1);
}

// Writes the bytes; a failure is reported like libharu's operators do.
void Write(HPDF_Page page, const char* from, const char* to) {
  if (HPDF_Stream_Write(Attr(page)->stream, reinterpret_cast<const HPDF_BYTE*>(from), HPDF_UINT(to - from)) !=
      HPDF_OK) {
    HPDF_CheckError(page->error);
  }
}

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* AppendRgb(char* out, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b, std::string_view op) {
  out = PdfAppendReal(out, r);
  *out++ = ' ';
  out = PdfAppendReal(out, g);
  *out++ = ' ';
  out = PdfAppendReal(out, b);
  return Append(out, op);
}

char* AppendRect(char* out, HPDF_REAL x, HPDF_REAL y, HPDF_REAL width, HPDF_REAL height) {
  out = PdfAppendReal(out, x);
  *out++ = ' ';
  out = PdfAppendReal(out, y);
  *out++ = ' ';
  out = PdfAppendReal(out, width);
  *out++ = ' ';
  out = PdfAppendReal(out, height);
  return Append(out, " re\012");
}

char* AppendPoint(char* out, HPDF_REAL x, HPDF_REAL y, std::string_view op) {
  out = PdfAppendReal(out, x);
  *out++ = ' ';
  out = PdfAppendReal(out, y);
  return Append(out, op);
}

}  // namespace

bool PdfContentOps::Concat(HPDF_Page page, HPDF_REAL a, HPDF_REAL b, HPDF_REAL c, HPDF_REAL d, HPDF_REAL x,
                           HPDF_REAL y) {
  if (!Ready(page)) return false;
  char buf[128];
  char* out = buf;
  for (const HPDF_REAL value : {a, b, c, d, x}) {
    out = PdfAppendReal(out, value);
    *out++ = ' ';
  }
  out = PdfAppendReal(out, y);
  out = Append(out, " cm\012");
  Write(page, buf, out);
  HPDF_GState state = Attr(page)->gstate;
  const HPDF_TransMatrix tm = state->trans_matrix;
  state->trans_matrix.a = tm.a * a + tm.b * c;
  state->trans_matrix.b = tm.a * b + tm.b * d;
  state->trans_matrix.c = tm.c * a + tm.d * c;
  state->trans_matrix.d = tm.c * b + tm.d * d;
  state->trans_matrix.x = tm.x + x * tm.a + y * tm.c;
  state->trans_matrix.y = tm.y + x * tm.b + y * tm.d;
  return true;
}

bool PdfContentOps::SetRgbFill(HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b) {
  if (!Ready(page) || !InUnitRange(r, g, b)) return false;
  char buf[64];
  Write(page, buf, AppendRgb(buf, r, g, b, " rg\012"));
  HPDF_GState state = Attr(page)->gstate;
  state->rgb_fill = HPDF_RGBColor{r, g, b};
  state->cs_fill = HPDF_CS_DEVICE_RGB;
  return true;
}

bool PdfContentOps::Line(HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b, HPDF_REAL width,
                         HPDF_UINT16 dash, float x1, float y1, float x2, float y2) {
  if (!Ready(page) || !InUnitRange(r, g, b) || width < 0 || dash > HPDF_MAX_DASH_PATTERN) return false;
  char buf[256];
  char* out = AppendRgb(buf, r, g, b, " RG\012");
  out = PdfAppendReal(out, width);
  out = Append(out, " w\012" "1 J\012");
  if (dash == 0) {
    out = Append(out, "[] 0 d\012");
  } else {
    // libharu leaves a blank after each length of the pattern.
    out = Append(out, "[");
    out = HPDF_IToA(out, dash, out + 8);
    out = Append(out, " ] 0 d\012");
  }
  out = AppendPoint(out, x1, y1, " m\012");
  out = AppendPoint(out, x2, y2, " l\012");
  out = Append(out, "S\012");
  Write(page, buf, out);
  HPDF_PageAttr attr = Attr(page);
  HPDF_GState state = attr->gstate;
  state->rgb_stroke = HPDF_RGBColor{r, g, b};
  state->cs_stroke = HPDF_CS_DEVICE_RGB;
  state->line_width = width;
  state->line_cap = HPDF_ROUND_END;
  state->dash_mode = HPDF_DashMode{{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0};
  if (dash != 0) {
    state->dash_mode.num_ptn = 1;
    state->dash_mode.ptn[0] = dash;
  }
  attr->str_pos = HPDF_Point{x1, y1};
  attr->cur_pos = kInitialPosition;
  attr->gmode = HPDF_GMODE_PAGE_DESCRIPTION;
  return true;
}

bool PdfContentOps::FillRect(HPDF_Page page, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b, HPDF_REAL x, HPDF_REAL y,
                             HPDF_REAL width, HPDF_REAL height) {
  if (!Ready(page) || !InUnitRange(r, g, b)) return false;
  char buf[192];
  char* out = AppendRgb(buf, r, g, b, " rg\012");
  out = AppendRect(out, x, y, width, height);
  out = Append(out, "f\012");
  Write(page, buf, out);
  HPDF_PageAttr attr = Attr(page);
  attr->gstate->rgb_fill = HPDF_RGBColor{r, g, b};
  attr->gstate->cs_fill = HPDF_CS_DEVICE_RGB;
  attr->str_pos = HPDF_Point{x, y};
  attr->cur_pos = kInitialPosition;
  attr->gmode = HPDF_GMODE_PAGE_DESCRIPTION;
  return true;
}

bool PdfContentOps::ClipRect(HPDF_Page page, HPDF_REAL x, HPDF_REAL y, HPDF_REAL width, HPDF_REAL height) {
  if (!Ready(page)) return false;
  char buf[128];
  char* out = AppendRect(buf, x, y, width, height);
  out = Append(out, "W\012" "n\012");
  Write(page, buf, out);
  HPDF_PageAttr attr = Attr(page);
  attr->str_pos = HPDF_Point{x, y};
  attr->cur_pos = kInitialPosition;
  attr->gmode = HPDF_GMODE_PAGE_DESCRIPTION;
  return true;
}

bool PdfContentOps::TextRun(HPDF_Page page, HPDF_Font font, HPDF_REAL size, HPDF_REAL x, HPDF_REAL y,
                            std::string_view bytes) {
  if (!Ready(page) || !HPDF_Font_Validate(font) || page->mmgr != font->mmgr || size <= 0 ||
      size > HPDF_MAX_FONTSIZE) {
    return false;
  }
  const HPDF_FontAttr fontAttr = static_cast<HPDF_FontAttr>(font->attr);
  if (fontAttr->type == HPDF_FONT_TYPE0_TT || fontAttr->type == HPDF_FONT_TYPE0_CID) return false;
  HPDF_PageAttr attr = Attr(page);
  if (attr->gstate->word_space != 0 || attr->gstate->char_space != 0) return false;
  const size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  if (bytes.size() > HPDF_LIMIT_MAX_STRING_LEN) return false;
  const char* name = HPDF_Page_GetLocalFontName(page, font);
  if (name == nullptr) return false;
  const size_t nameLength = std::strlen(name);
  if (nameLength > 64) return false;
  char buf[192];
  char* out = buf;
  *out++ = '/';
  for (size_t i = 0; i < nameLength; ++i) {
    // The font names libharu gives ("F1", ...) need no escape; any other
    // goes through libharu.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c <= 0x20 || c >= 0x7F || std::strchr("#()<>[]{}/%", c) != nullptr) return false;
    *out++ = char(c);
  }
  *out++ = ' ';
  out = PdfAppendReal(out, size);
  out = Append(out, " Tf\012" "BT\012");
  out = AppendPoint(out, x, y, " Td\012");
  attr->gstate->font = font;
  attr->gstate->font_size = size;
  attr->gstate->writing_mode = fontAttr->writing_mode;
  // libharu leaves out a text without width.
  bool show = false;
  if (!bytes.empty()) {
    const HPDF_TextWidth width =
        HPDF_Font_TextWidth(font, reinterpret_cast<const HPDF_BYTE*>(bytes.data()), HPDF_UINT(bytes.size()));
    show = width.width * size / 1000 != 0;
  }
  if (show) {
    Write(page, buf, out);
    if (HPDF_Stream_WriteEscapeText2(attr->stream, bytes.data(), HPDF_UINT(bytes.size())) != HPDF_OK) {
      HPDF_CheckError(page->error);
    }
    out = Append(buf, " Tj\012" "ET\012");
  } else {
    out = Append(out, "ET\012");
  }
  Write(page, buf, out);
  attr->text_matrix = HPDF_TransMatrix{1, 0, 0, 1, x, y};
  attr->text_pos = kInitialPosition;
  attr->gmode = HPDF_GMODE_PAGE_DESCRIPTION;
  return true;
}

}  // namespace Report
