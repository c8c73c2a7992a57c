// Page operators written straight into the page's content stream; see
// PdfContentOps_p.h.

#include "report/PdfContentOps_p.h"

#include "report/PdfDevice.h"

#include <hpdf_consts.h>
#include <hpdf_font.h>
#include <hpdf_gstate.h>
#include <hpdf_mmgr.h>
#include <hpdf_objects.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <hpdf_utils.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Report {

namespace {

// The texts of numbers with decimals written last, by their bits: a number
// between -32767 and 32767 is at most twelve characters ("-32766.99999");
// the last byte of a text holds its length. An empty slot has the bits of
// zero, a whole number, which never comes here.
constexpr int kRealTextsBits = 10;
constexpr size_t kRealTextSize = 16;
struct RealTexts {
  uint32_t bits[size_t(1) << kRealTextsBits] = {};
  char text[size_t(1) << kRealTextsBits][kRealTextSize] = {};
};
thread_local RealTexts t_realTexts;

// A finite number within the limits that is not whole, as libharu writes it.
char* FormatDecimals(char* out, HPDF_REAL value) {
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

}  // namespace

HPDF_UINT PdfTextWidth(HPDF_Font font, std::string_view bytes) {
  const auto* data = reinterpret_cast<const HPDF_BYTE*>(bytes.data());
  if (HPDF_Font_Validate(font) && bytes.size() <= HPDF_LIMIT_MAX_STRING_LEN) {
    const auto* attr = static_cast<const HPDF_FontAttr_Rec*>(font->attr);
    if (attr->type == HPDF_FONT_TRUETYPE && attr->widths != nullptr && attr->used != nullptr) {
      HPDF_UINT width = 0;
      size_t i = 0;
      for (; i < bytes.size() && attr->used[data[i]] != 0; ++i) width += HPDF_UINT(HPDF_INT(attr->widths[data[i]]));
      if (i == bytes.size()) return width;
    }
  }
  return HPDF_Font_TextWidth(font, data, HPDF_UINT(bytes.size())).width;
}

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
    // Filled backwards from the middle; the 16 bytes from the first digit
    // are copied at once (at most five are digits).
    char digits[2 * kRealTextSize] = {};
    char* const end = digits + kRealTextSize;
    char* t = end;
    do {
      *--t = static_cast<char>(number % 10 + '0');
      number /= 10;
    } while (number > 0);
    std::memcpy(out, t, kRealTextSize);
    return out + (end - t);
  }
  // A page repeats the same coordinates over and over (the columns' x, the
  // rows' y of every page): the text of a number with decimals is kept by
  // its bits in a small table of the thread's own, and taken from there.
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  RealTexts& kept = t_realTexts;
  const size_t slot = (bits * 0x9E3779B1u) >> (32 - kRealTextsBits);
  if (kept.bits[slot] == bits) {
    // The whole slot at once: the bytes after the text are written over
    // by what follows it.
    std::memcpy(out, kept.text[slot], kRealTextSize);
    return out + kept.text[slot][kRealTextSize - 1];
  }
  char* const start = out;
  out = FormatDecimals(out, value);
  kept.bits[slot] = bits;
  std::memcpy(kept.text[slot], start, size_t(out - start));
  kept.text[slot][kRealTextSize - 1] = static_cast<char>(out - start);
  return out;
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

// Writes the bytes; a failure is reported like libharu's operators do. A
// page's content is a memory stream: bytes that fit in the room left in its
// current block are copied there as the stream's own write copies them
// (the block's write position and the stream's size move on by as much),
// without its calls and byte-by-byte copy; anything else (a block to add, a
// stream of another kind, a stream with an error recorded, which libharu
// writes nothing to) goes through libharu.
// The room of the page's memory stream's block, when its own write would
// copy count bytes there; null otherwise.
HPDF_MemStreamAttr RoomFor(HPDF_Stream stream, HPDF_UINT count) {
  if (stream->type != HPDF_STREAM_MEMORY || stream->attr == nullptr || count == 0 || stream->error == nullptr ||
      stream->error->error_no != HPDF_NOERROR) {
    return nullptr;
  }
  auto* memory = static_cast<HPDF_MemStreamAttr>(stream->attr);
  const bool fits =
      memory->w_ptr != nullptr && memory->w_pos <= memory->buf_siz && memory->buf_siz - memory->w_pos >= count;
  return fits ? memory : nullptr;
}

void CopyInto(HPDF_Stream stream, HPDF_MemStreamAttr memory, const char* from, HPDF_UINT count) {
  std::memcpy(memory->w_ptr, from, count);
  memory->w_ptr += count;
  memory->w_pos += count;
  stream->size += count;
}

void Write(HPDF_Page page, const char* from, const char* to) {
  HPDF_Stream stream = Attr(page)->stream;
  const auto count = HPDF_UINT(to - from);
  if (HPDF_MemStreamAttr memory = RoomFor(stream, count)) {
    CopyInto(stream, memory, from, count);
    return;
  }
  if (HPDF_Stream_Write(stream, reinterpret_cast<const HPDF_BYTE*>(from), count) != HPDF_OK) {
    HPDF_CheckError(page->error);
  }
}

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The text of the colour written last on this thread ("r g b"): a page
// sets the same colour before nearly every text and rectangle.
struct RgbText {
  bool set = false;
  HPDF_REAL r = 0, g = 0, b = 0;
  size_t length = 0;
  char text[48] = {};
};
thread_local RgbText t_rgbText;

// The texts of the moves written last ("1 0 0 1 x y cm"), by the bits of
// their two numbers: a table's cells repeat the same few moves. A slot of
// length 0 is empty.
constexpr int kMoveTextsBits = 6;
struct MoveText {
  uint64_t key = 0;
  uint8_t length = 0;
  char text[40] = {};
};
thread_local MoveText t_moveTexts[size_t(1) << kMoveTextsBits];

char* AppendRgb(char* out, HPDF_REAL r, HPDF_REAL g, HPDF_REAL b, std::string_view op) {
  RgbText& kept = t_rgbText;
  // Compared by bits: -0 and 0 are written apart.
  if (kept.set && std::bit_cast<uint32_t>(r) == std::bit_cast<uint32_t>(kept.r) &&
      std::bit_cast<uint32_t>(g) == std::bit_cast<uint32_t>(kept.g) &&
      std::bit_cast<uint32_t>(b) == std::bit_cast<uint32_t>(kept.b)) {
    std::memcpy(out, kept.text, kept.length);
    return Append(out + kept.length, op);
  }
  char* const start = out;
  out = PdfAppendReal(out, r);
  *out++ = ' ';
  out = PdfAppendReal(out, g);
  *out++ = ' ';
  out = PdfAppendReal(out, b);
  const size_t length = size_t(out - start);
  if (length <= sizeof kept.text) {
    kept.set = true;
    kept.r = r;
    kept.g = g;
    kept.b = b;
    kept.length = length;
    std::memcpy(kept.text, start, length);
  }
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

namespace {

// "a b c d x y cm" as Concat writes it; up to 96 bytes from `out` may be
// written.
char* AppendConcat(char* out, HPDF_REAL a, HPDF_REAL b, HPDF_REAL c, HPDF_REAL d, HPDF_REAL x, HPDF_REAL y) {
  char* const start = out;
  if (a == 1 && b == 0 && c == 0 && d == 1) {
    // A move alone (most of them): the four numbers as they are written
    // ("0" for a zero of either sign), and the text of the move kept by
    // the bits of its two numbers.
    const uint64_t key = uint64_t(std::bit_cast<uint32_t>(x)) << 32 | std::bit_cast<uint32_t>(y);
    MoveText& kept = t_moveTexts[size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kMoveTextsBits))];
    if (kept.length != 0 && kept.key == key) {
      std::memcpy(out, kept.text, sizeof kept.text);
      return out + kept.length;
    }
    out = Append(out, "1 0 0 1 ");
    out = PdfAppendReal(out, x);
    *out++ = ' ';
    out = PdfAppendReal(out, y);
    out = Append(out, " cm\012");
    const size_t length = size_t(out - start);
    kept.key = key;
    kept.length = length <= sizeof kept.text ? uint8_t(length) : 0;
    if (kept.length != 0) std::memcpy(kept.text, start, length);
    return out;
  }
  for (const HPDF_REAL value : {a, b, c, d}) {
    out = PdfAppendReal(out, value);
    *out++ = ' ';
  }
  out = PdfAppendReal(out, x);
  *out++ = ' ';
  out = PdfAppendReal(out, y);
  return Append(out, " cm\012");
}
constexpr size_t kConcatRoom = 96;

// The page's matrix multiplied as libharu multiplies it.
void MultiplyMatrix(HPDF_GState state, HPDF_REAL a, HPDF_REAL b, HPDF_REAL c, HPDF_REAL d, HPDF_REAL x,
                    HPDF_REAL y) {
  const HPDF_TransMatrix tm = state->trans_matrix;
  state->trans_matrix.a = tm.a * a + tm.b * c;
  state->trans_matrix.b = tm.a * b + tm.b * d;
  state->trans_matrix.c = tm.c * a + tm.d * c;
  state->trans_matrix.d = tm.c * b + tm.d * d;
  state->trans_matrix.x = tm.x + x * tm.a + y * tm.c;
  state->trans_matrix.y = tm.y + x * tm.b + y * tm.d;
}

}  // namespace

bool PdfContentOps::Concat(HPDF_Page page, HPDF_REAL a, HPDF_REAL b, HPDF_REAL c, HPDF_REAL d, HPDF_REAL x,
                           HPDF_REAL y) {
  if (!Ready(page)) return false;
  char buf[kConcatRoom + 32];
  Write(page, buf, AppendConcat(buf, a, b, c, d, x, y));
  MultiplyMatrix(Attr(page)->gstate, a, b, c, d, x, y);
  return true;
}

PdfStateRecords::~PdfStateRecords() {
  for (HPDF_GState record : m_records) m_free(record);
}

bool PdfStateRecords::Serves(HPDF_MMgr mmgr) const {
  return mmgr != nullptr && mmgr->mpool == nullptr && mmgr->alloc_fn == m_alloc && mmgr->free_fn == m_free;
}

HPDF_GState PdfStateRecords::Take(HPDF_MMgr mmgr) {
  if (m_records.empty() || !Serves(mmgr)) return nullptr;
  const HPDF_GState record = m_records.back();
  m_records.pop_back();
  return record;
}

bool PdfStateRecords::Keep(HPDF_MMgr mmgr, HPDF_GState record) {
  // As many as the states a page may save: more are never taken at once.
  constexpr size_t kKept = HPDF_LIMIT_MAX_GSTATE + 4;
  if (mmgr == nullptr || mmgr->mpool != nullptr || mmgr->free_fn == nullptr || m_records.size() >= kKept) {
    return false;
  }
  if (m_records.empty()) {
    m_alloc = mmgr->alloc_fn;
    m_free = mmgr->free_fn;
  } else if (!Serves(mmgr)) {
    return false;
  }
  m_records.push_back(record);
  return true;
}

namespace {

// A state saved as SaveState saves it (a record kept, or libharu's); null
// when libharu could make none.
HPDF_GState SavedState(HPDF_Page page, HPDF_GState current, PdfStateRecords* records) {
  HPDF_GState saved = nullptr;
  if (records != nullptr && current != nullptr && current->depth < HPDF_LIMIT_MAX_GSTATE) {
    saved = records->Take(page->mmgr);
  }
  if (saved != nullptr) {
    *saved = *current;
    saved->prev = current;
    saved->depth = current->depth + 1;
    return saved;
  }
  return HPDF_GState_New(page->mmgr, current);
}

// At most this many steps are written at once.
constexpr size_t kMostStepsAtOnce = 16;

}  // namespace

bool PdfContentOps::SaveState(HPDF_Page page, PdfStateRecords* records) {
  if (!Ready(page)) return false;
  HPDF_PageAttr attr = Attr(page);
  HPDF_MemStreamAttr memory = RoomFor(attr->stream, 2);
  if (memory == nullptr) return false;
  // A record kept, filled as libharu's HPDF_GState_New fills a new one; at
  // the depth libharu refuses, or without one, libharu's.
  const HPDF_GState saved = SavedState(page, attr->gstate, records);
  if (saved == nullptr) {
    HPDF_CheckError(page->error);
    return true;
  }
  CopyInto(attr->stream, memory, "q\012", 2);
  attr->gstate = saved;
  return true;
}

size_t PdfContentOps::SaveStatesAndMoves(HPDF_Page page, const PdfStateStep* steps, size_t count,
                                         PdfStateRecords* records) {
  if (count == 0 || count > kMostStepsAtOnce || !Ready(page)) return 0;
  // The bytes first, with where each step's end; nothing changes unless
  // they all fit in the content block.
  char buf[kMostStepsAtOnce * kConcatRoom + 32];
  size_t ends[kMostStepsAtOnce];
  char* out = buf;
  for (size_t i = 0; i < count; ++i) {
    const PdfStateStep& step = steps[i];
    if (step.save) {
      out = Append(out, "q\012");
    } else {
      const float* m = step.matrix;
      out = AppendConcat(out, m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    ends[i] = size_t(out - buf);
  }
  HPDF_PageAttr attr = Attr(page);
  HPDF_MemStreamAttr memory = RoomFor(attr->stream, HPDF_UINT(out - buf));
  if (memory == nullptr) return 0;
  for (size_t i = 0; i < count; ++i) {
    const PdfStateStep& step = steps[i];
    if (!step.save) {
      const float* m = step.matrix;
      MultiplyMatrix(attr->gstate, m[0], m[1], m[2], m[3], m[4], m[5]);
      continue;
    }
    HPDF_GState saved = SavedState(page, attr->gstate, records);
    if (saved == nullptr) {
      // As SaveState leaves it: the steps before are written, this one not.
      HPDF_CheckError(page->error);
      if (i > 0) CopyInto(attr->stream, memory, buf, HPDF_UINT(ends[i - 1]));
      return i + 1;
    }
    attr->gstate = saved;
  }
  CopyInto(attr->stream, memory, buf, HPDF_UINT(out - buf));
  return count;
}

bool PdfContentOps::RestoreState(HPDF_Page page, PdfStateRecords* records) {
  if (!Ready(page)) return false;
  HPDF_PageAttr attr = Attr(page);
  // Nothing saved: libharu's error.
  if (attr->gstate == nullptr || attr->gstate->prev == nullptr) return false;
  HPDF_MemStreamAttr memory = RoomFor(attr->stream, 2);
  if (memory == nullptr) return false;
  // What HPDF_GState_Free does, the record kept when it can be.
  const HPDF_GState done = attr->gstate;
  attr->gstate = done->prev;
  if (records == nullptr || !records->Keep(page->mmgr, done)) HPDF_FreeMem(page->mmgr, done);
  CopyInto(attr->stream, memory, "Q\012", 2);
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

namespace {

// The bytes of a text written with its operators in one buffer: each takes
// at most four characters escaped, after at most 128 of the font's name,
// size and position.
constexpr size_t kInlineTextBytes = 90;

// The bytes libharu writes escaped in a string (HPDF_NEEDS_ESCAPE).
constexpr std::array<bool, 256> kNeedsEscape = [] {
  std::array<bool, 256> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = HPDF_NEEDS_ESCAPE(c);
  return table;
}();

// The name of a font in a page's font resources that TextRun asked libharu
// for last, with the operators it wrote last before a text in that font
// ("/Fn size Tf", "BT", "x y Td"). The name is used again while the element
// found for it is still in the resources' list at its place, holds the font
// and has the same key: a page's fonts are only added to, each once, so the
// element is the one libharu's search by font finds first.
constexpr size_t kFontNameSize = 65;
constexpr size_t kTextStartSize = 128;
struct TextStart {
  HPDF_Dict fonts = nullptr;
  HPDF_UINT index = 0;
  HPDF_DictElement element = nullptr;
  HPDF_Font font = nullptr;
  size_t nameLength = 0;
  char name[kFontNameSize] = {};
  // The operators, for the bits of the size and position; none when
  // length is 0.
  uint32_t size = 0, x = 0, y = 0;
  size_t length = 0;
  char text[kTextStartSize] = {};
};
thread_local TextStart t_textStart;

bool HoldsFont(HPDF_DictElement element, HPDF_Font font) {
  const auto* header = static_cast<const HPDF_Obj_Header*>(element->value);
  if (header->obj_class == HPDF_OCLASS_PROXY) return static_cast<const HPDF_Proxy_Rec*>(element->value)->obj == font;
  return element->value == font;
}

bool KeptNameStands(const TextStart& kept, HPDF_Dict fonts, HPDF_Font font) {
  if (kept.element == nullptr || fonts != kept.fonts || font != kept.font || fonts->list == nullptr ||
      kept.index >= fonts->list->count || fonts->list->obj[kept.index] != kept.element ||
      !HoldsFont(kept.element, font)) {
    return false;
  }
  // The key, its ending zero included.
  for (size_t i = 0; i <= kept.nameLength; ++i)
    if (kept.element->key[i] != kept.name[i]) return false;
  return true;
}

// The page's name of the font as HPDF_Page_GetLocalFontName gives it (which
// adds the font to the page's resources when it is not there), kept for the
// next text; false when libharu gives none or a name written only escaped.
bool FindFontName(HPDF_Page page, HPDF_Font font, TextStart& kept) {
  HPDF_PageAttr attr = Attr(page);
  if (KeptNameStands(kept, attr->fonts, font)) return true;
  kept.element = nullptr;
  kept.length = 0;
  const char* name = HPDF_Page_GetLocalFontName(page, font);
  if (name == nullptr) return false;
  const size_t length = std::strlen(name);
  if (length >= kFontNameSize) return false;
  for (size_t i = 0; i < length; ++i) {
    // The font names libharu gives ("F1", ...) need no escape; any other
    // goes through libharu.
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c <= 0x20 || c >= 0x7F || std::strchr("#()<>[]{}/%", c) != nullptr) return false;
  }
  std::memcpy(kept.name, name, length + 1);
  kept.nameLength = length;
  // The element whose key libharu gave, to find the name by next time.
  HPDF_Dict fonts = attr->fonts;
  if (fonts == nullptr || fonts->list == nullptr) return true;
  for (HPDF_UINT i = 0; i < fonts->list->count; ++i) {
    auto* element = static_cast<HPDF_DictElement>(fonts->list->obj[i]);
    if (element != nullptr && element->key == name) {
      kept.fonts = fonts;
      kept.index = i;
      kept.element = element;
      kept.font = font;
      break;
    }
  }
  return true;
}

}  // namespace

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
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') {
      bytes = bytes.substr(0, i);
      break;
    }
  }
  if (bytes.size() > HPDF_LIMIT_MAX_STRING_LEN) return false;
  TextStart& kept = t_textStart;
  if (!FindFontName(page, font, kept)) return false;
  char buf[512];
  char* out = buf;
  const uint32_t sizeBits = std::bit_cast<uint32_t>(size);
  const uint32_t xBits = std::bit_cast<uint32_t>(x);
  const uint32_t yBits = std::bit_cast<uint32_t>(y);
  if (kept.length != 0 && kept.size == sizeBits && kept.x == xBits && kept.y == yBits) {
    std::memcpy(buf, kept.text, kTextStartSize);
    out = buf + kept.length;
  } else {
    *out++ = '/';
    std::memcpy(out, kept.name, kept.nameLength);
    out += kept.nameLength;
    *out++ = ' ';
    out = PdfAppendReal(out, size);
    out = Append(out, " Tf\012" "BT\012");
    out = AppendPoint(out, x, y, " Td\012");
    kept.length = 0;
    if (kept.element != nullptr && size_t(out - buf) <= kTextStartSize) {
      kept.size = sizeBits;
      kept.x = xBits;
      kept.y = yBits;
      kept.length = size_t(out - buf);
      std::memcpy(kept.text, buf, kept.length);
    }
  }
  attr->gstate->font = font;
  attr->gstate->font_size = size;
  attr->gstate->writing_mode = fontAttr->writing_mode;
  // libharu leaves out a text without width.
  bool show = false;
  if (!bytes.empty()) show = PdfTextWidth(font, bytes) * size / 1000 != 0;
  if (show && bytes.size() <= kInlineTextBytes) {
    // The string as libharu's HPDF_Stream_WriteEscapeText2 writes it, in
    // the same write as the operators around it.
    *out++ = '(';
    for (const char byte : bytes) {
      const auto c = static_cast<HPDF_BYTE>(byte);
      if (kNeedsEscape[c]) {
        *out++ = '\\';
        *out++ = static_cast<char>((c >> 6) + 0x30);
        *out++ = static_cast<char>(((c & 0x38) >> 3) + 0x30);
        *out++ = static_cast<char>((c & 0x07) + 0x30);
      } else {
        *out++ = static_cast<char>(c);
      }
    }
    *out++ = ')';
    out = Append(out, " Tj\012" "ET\012");
  } else if (show) {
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
