// Conversions between the wide and the narrow string in a code page, and the
// MD5 digest of a wide text.
//
// UTF-8 is converted here directly (invalid bytes become U+FFFD, one per
// maximal invalid sequence; a lone surrogate becomes U+FFFD). Every other
// code page goes through iconv, whose descriptors are opened once per code
// page and direction and kept for the life of the process; for a code page
// of one byte per character (ANSI, OEM, ...) iconv fills a pair of tables
// once and the conversions use those.

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/md5.h>

#include "foundation/CStringA.h"
#include "foundation/CStringW.h"
#include "foundation/StringBlock_p.h"

namespace strblock {

// --- UTF-8 ---

namespace {
constexpr char16_t kReplacement = 0xFFFD;

// Length of the valid UTF-8 sequence at p (1 to 4), or 0 when the bytes there
// do not start one; `taken` is then the length of the maximal invalid prefix.
size_t Utf8Sequence(const unsigned char* p, size_t left, size_t& taken, uint32_t& code) {
  const unsigned char b = p[0];
  taken = 1;
  if (b < 0x80) {
    code = b;
    return 1;
  }
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    code = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    code = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    code = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (k >= left || p[k] < lo || p[k] > hi) return 0;
    code = (code << 6) | (p[k] & 0x3F);
    lo = 0x80;
    hi = 0xBF;
    taken = k + 1;
  }
  return need + 1;
}
}  // namespace

size_t Utf8DecodedLength(std::string_view bytes) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  size_t units = 0;
  while (left != 0) {
    if (*p < 0x80) {
      ++p, --left, ++units;
      continue;
    }
    size_t taken;
    uint32_t code;
    const size_t n = Utf8Sequence(p, left, taken, code);
    units += (n == 4) ? 2 : 1;
    const size_t step = n != 0 ? n : taken;
    p += step;
    left -= step;
  }
  return units;
}

void Utf8Decode(std::string_view bytes, char16_t* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  while (left != 0) {
    if (*p < 0x80) {
      *out++ = *p++;
      --left;
      continue;
    }
    size_t taken;
    uint32_t code;
    const size_t n = Utf8Sequence(p, left, taken, code);
    if (n == 0) {
      *out++ = kReplacement;
      p += taken;
      left -= taken;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      *out++ = char16_t(0xD800 + (code >> 10));
      *out++ = char16_t(0xDC00 + (code & 0x3FF));
    } else {
      *out++ = char16_t(code);
    }
    p += n;
    left -= n;
  }
}

namespace {
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

size_t Utf8Length(std::u16string_view units) {
  size_t bytes = 0;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u < 0x80)
      bytes += 1;
    else if (u < 0x800)
      bytes += 2;
    else if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1]))
      bytes += 4, ++i;
    else
      bytes += 3;  // also a lone surrogate, written as U+FFFD
  }
  return bytes;
}

void Utf8Encode(std::u16string_view units, char* out) {
  unsigned char* o = reinterpret_cast<unsigned char*>(out);
  for (size_t i = 0; i < units.size(); ++i) {
    uint32_t c = units[i];
    if (c < 0x80) {
      *o++ = static_cast<unsigned char>(c);
      continue;
    }
    if (c < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (c >> 6));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
      continue;
    }
    if (IsHigh(char16_t(c)) && i + 1 < units.size() && IsLow(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
      *o++ = static_cast<unsigned char>(0xF0 | (c >> 18));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
      continue;
    }
    if (IsHigh(char16_t(c)) || IsLow(char16_t(c))) c = kReplacement;
    *o++ = static_cast<unsigned char>(0xE0 | (c >> 12));
    *o++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
}

// --- Other code pages, through iconv ---

namespace {
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// The iconv name of a code page; empty when we know none.
std::string CharsetName(unsigned codePage) {
  switch (codePage) {
    case CP_ACP: return "CP1252";
    case CP_OEMCP: return "IBM850";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 12000: return "UTF-32LE";
    case 12001: return "UTF-32BE";
    case 20127: return "ASCII";
    case 65000: return "UTF-7";
    default: break;
  }
  if (codePage >= 28591 && codePage <= 28606) return "ISO-8859-" + std::to_string(codePage - 28590);
  return "CP" + std::to_string(codePage);
}

// Open descriptors, one per code page and direction. Reachable for the life
// of the process; iconv descriptors are not shared between threads at once.
class IconvCache {
 public:
  template <class Fn>
  bool With(unsigned codePage, bool toUnicode, Fn fn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto key = std::make_pair(codePage, toUnicode);
    auto it = m_open.find(key);
    if (it == m_open.end()) {
      const std::string name = CharsetName(codePage);
      iconv_t cd = toUnicode ? iconv_open(kUtf16, name.c_str()) : iconv_open(name.c_str(), kUtf16);
      it = m_open.emplace(key, cd).first;
    }
    if (it->second == iconv_t(-1)) return false;
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    fn(it->second);
    return true;
  }

 private:
  std::mutex m_mutex;
  std::map<std::pair<unsigned, bool>, iconv_t> m_open;
};

IconvCache& Cache() {
  static IconvCache* cache = new IconvCache;  // never destroyed: usable during exit
  return *cache;
}

// Converts with iconv into `out` (a std::string or std::u16string). At an
// input that cannot be converted, `bad` writes a substitute and answers how
// many input bytes to skip (0 ends the conversion).
template <class Out, class Bad>
void RunIconv(iconv_t cd, std::string_view input, Out& out, Bad bad) {
  constexpr size_t kUnit = sizeof(typename Out::value_type);
  size_t used = 0;
  out.resize(input.size() / kUnit + 16);
  const auto room = [&](size_t more) {
    if (used + more > out.size()) out.resize(out.size() * 2 + more);
  };
  const char* in = input.data();
  size_t inLeft = input.size();
  bool flushed = false;
  while (!flushed) {
    char* outPtr = reinterpret_cast<char*>(out.data() + used);
    size_t outLeft = (out.size() - used) * kUnit;
    const size_t before = outLeft;
    // With the input used up, one more call returns to the initial state.
    const size_t r = inLeft == 0 ? iconv(cd, nullptr, nullptr, &outPtr, &outLeft)
                                 : iconv(cd, const_cast<char**>(&in), &inLeft, &outPtr, &outLeft);
    const int error = errno;
    used += (before - outLeft) / kUnit;
    if (r != size_t(-1)) {
      flushed = inLeft == 0;
      continue;
    }
    if (error == E2BIG) {
      room(out.size() + 16);
      continue;
    }
    if (inLeft == 0) break;
    room(4);
    const size_t skip = std::min(bad(error == EINVAL, in, out, used), inLeft);
    if (skip == 0) {
      inLeft = 0;
      continue;
    }
    in += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
}

// A code page of one byte per character, as a pair of tables built once
// from iconv: conversions with it need no iconv call.
struct SingleByteTable {
  char16_t toUnit[256];
  std::vector<int16_t> toByte = std::vector<int16_t>(65536, -1);
};

// Decodes each byte alone; null when a byte starts a longer sequence or
// gives more than one unit (a multi-byte or stateful code page).
std::unique_ptr<SingleByteTable> BuildSingleByteTable(iconv_t cd) {
  auto table = std::make_unique<SingleByteTable>();
  for (int b = 0; b < 256; ++b) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char byte = char(b);
    char* in = &byte;
    size_t inLeft = 1;
    char16_t units[4];
    char* out = reinterpret_cast<char*>(units);
    size_t outLeft = sizeof(units);
    const size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
    const size_t produced = (sizeof(units) - outLeft) / sizeof(char16_t);
    if (r == size_t(-1) && errno == EILSEQ) {
      table->toUnit[b] = kReplacement;
      continue;
    }
    if (r == size_t(-1) || produced != 1) return nullptr;
    table->toUnit[b] = units[0];
  }
  for (int b = 255; b >= 0; --b)
    if (table->toUnit[b] != kReplacement) table->toByte[table->toUnit[b]] = int16_t(b);
  return table;
}

const SingleByteTable* SingleByte(unsigned codePage) {
  // Never destroyed: usable during exit.
  static auto* mutex = new std::mutex;
  static auto* tables = new std::map<unsigned, std::unique_ptr<SingleByteTable>>;
  std::lock_guard<std::mutex> lock(*mutex);
  auto it = tables->find(codePage);
  if (it == tables->end()) {
    std::unique_ptr<SingleByteTable> table;
    Cache().With(codePage, true, [&](iconv_t cd) { table = BuildSingleByteTable(cd); });
    it = tables->emplace(codePage, std::move(table)).first;
  }
  return it->second.get();
}
}  // namespace

std::u16string DecodeBytes(std::string_view bytes, unsigned codePage) {
  std::u16string out;
  if (bytes.empty()) return out;
  if (codePage == CP_UTF8) {
    out.resize(Utf8DecodedLength(bytes));
    Utf8Decode(bytes, out.data());
    return out;
  }
  if (const SingleByteTable* table = SingleByte(codePage)) {
    out.resize(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) out[i] = table->toUnit[static_cast<unsigned char>(bytes[i])];
    return out;
  }
  Cache().With(codePage, true, [&](iconv_t cd) {
    RunIconv(cd, bytes, out, [](bool truncated, const char*, std::u16string& o, size_t& used) -> size_t {
      o[used++] = kReplacement;
      return truncated ? 0 : 1;
    });
  });
  return out;
}

std::string EncodeUnits(std::u16string_view units, unsigned codePage) {
  std::string out;
  if (units.empty()) return out;
  if (codePage == CP_UTF8) {
    out.resize(Utf8Length(units));
    Utf8Encode(units, out.data());
    return out;
  }
  if (const SingleByteTable* table = SingleByte(codePage)) {
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
      const int16_t b = table->toByte[units[i]];
      out.push_back(b >= 0 ? char(b) : '?');
      // A surrogate pair is one character: one "?".
      if (b < 0 && i + 1 < units.size() && IsHigh(units[i]) && IsLow(units[i + 1])) ++i;
    }
    return out;
  }
  const char16_t* end = units.data() + units.size();
  const std::string_view input(reinterpret_cast<const char*>(units.data()), units.size() * sizeof(char16_t));
  Cache().With(codePage, false, [&](iconv_t cd) {
    RunIconv(cd, input, out, [end](bool truncated, const char* at, std::string& o, size_t& used) -> size_t {
      // A unit, or a surrogate pair, without a character in the code page.
      o[used++] = '?';
      const char16_t* u = reinterpret_cast<const char16_t*>(at);
      if (truncated) return 0;
      return (u + 1 < end && IsHigh(u[0]) && IsLow(u[1]) ? 2 : 1) * sizeof(char16_t);
    });
  });
  return out;
}

}  // namespace strblock

using namespace strblock;

// --- Wide string ---

bool CStringWBase::FromCodePage(const CStringA& bytes, unsigned codePage) {
  if (!bytes.HasText()) {
    Empty();
    return true;
  }
  const std::string_view source = bytes.View();
  if (codePage == CP_UTF8) {
    // Decoded straight into the block.
    size_t count = Utf8DecodedLength(source);
    if (count == 0) {
      Empty();
      return true;
    }
    if (count >= kMaxCapacity || !PrepareWrite(uint32_t(count + 1))) {
      std::u16string all(count, u'\0');
      Utf8Decode(source, all.data());
      CopyFrom(all.data(), uint32_t(std::min<size_t>(count, kMaxCapacity - 1)));
      return true;
    }
    Utf8Decode(source, m_data->buffer);
    m_data->length = uint32_t(count);
    m_data->buffer[count] = 0;
    return true;
  }
  const std::u16string units = DecodeBytes(source, codePage);
  if (units.empty()) {
    Empty();
    return true;
  }
  CopyFrom(units.data(), uint32_t(std::min<size_t>(units.size(), kMaxCapacity - 1)));
  return true;
}

bool CStringWBase::FromUtf8(const CStringA& bytes) {
  Empty();
  if (bytes.HasText()) FromCodePage(bytes, CP_UTF8);
  return true;
}

CStringA CStringWBase::ToNarrow(unsigned codePage) const {
  CStringA result;
  result.FromWide(*this, codePage);
  return result;
}

CStringA CStringWBase::ToUtf8() const {
  CStringA result;
  if (HasText()) result.FromWide(*this, CP_UTF8);
  return result;
}

std::string CStringWBase::ToStdUtf8() const { return EncodeUnits(View(), CP_UTF8); }

CStringW CStringWBase::Md5Hex(bool upperCase) const {
  CStringW result;
  if (IsEmpty()) return result;
  // The digest covers the text's UTF-16 little-endian bytes.
  std::u16string_view text = View();
  std::u16string swapped;
  if constexpr (std::endian::native != std::endian::little) {
    swapped.assign(text);
    for (char16_t& u : swapped) u = char16_t((u >> 8) | (u << 8));
    text = swapped;
  }
  CryptoPP::Weak::MD5 md5;
  CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
  md5.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size() * sizeof(char16_t));
  // Two hex digits per byte, high nibble first.
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  char16_t hex[2 * sizeof(digest)];
  for (size_t n = 0; n < sizeof(digest); ++n) {
    hex[2 * n] = static_cast<char16_t>(digits[digest[n] >> 4]);
    hex[2 * n + 1] = static_cast<char16_t>(digits[digest[n] & 0x0F]);
  }
  result.AssignChars(hex, uint32_t(sizeof(hex) / sizeof(hex[0])));
  return result;
}

CStringW CStringW::FromAscii(const char* text) {
  CStringW result;
  if (text != nullptr) result.AssignAscii(text);
  return result;
}

CStringW CStringW::FromStdUtf8(std::string_view text) {
  CStringW result;
  const size_t count = Utf8DecodedLength(text);
  if (count == 0) return result;
  std::u16string units(count, u'\0');
  Utf8Decode(text, units.data());
  result.AssignChars(units.data(), uint32_t(std::min<size_t>(count, kMaxCapacity - 1)));
  return result;
}

// --- Narrow string ---

bool CStringA::FromWide(const CStringWBase& text, unsigned codePage) {
  if (text.IsEmpty()) {
    Empty();
    return true;
  }
  if (!strblock::MakeUnique(m_data)) return true;
  const std::u16string_view units = text.View();
  if (codePage == CP_UTF8) {
    // Encoded straight into the block.
    const size_t count = Utf8Length(units);
    if (count < kMaxCapacity && PrepareWrite(uint32_t(count + 1))) {
      Utf8Encode(units, m_data->buffer);
      m_data->length = uint32_t(count);
      m_data->buffer[count] = 0;
      return true;
    }
  }
  const std::string bytes = EncodeUnits(units, codePage);
  if (bytes.empty()) {
    Empty();
    return true;
  }
  CopyFrom(bytes.data(), uint32_t(std::min<size_t>(bytes.size(), kMaxCapacity - 1)));
  return true;
}

CStringW CStringA::ToWide() const {
  CStringW result;
  result.FromCodePage(*this, CP_ACP);
  return result;
}

CStringA CStringA::ToUtf8() const {
  if (!HasText()) return CStringA();
  return ToWide().ToUtf8();
}

bool CStringA::ConvertCharset(int kind, int /*ignored*/) {
  if (kind == kCharsetNone || kind == kCharsetAnsi) return true;
  if (kind != kCharsetOem) return false;
  if (IsEmpty()) return true;
  // OEM to ANSI, byte for byte, up to the first zero byte.
  const std::string_view text = View();
  const std::string_view plain = text.substr(0, std::min(text.size(), text.find('\0')));
  const std::u16string units = DecodeBytes(plain, CP_OEMCP);
  const std::string ansi = EncodeUnits(units, CP_ACP);
  if (ansi.size() != plain.size() || !strblock::MakeUnique(m_data)) return true;
  std::memcpy(m_data->buffer, ansi.data(), ansi.size());
  return true;
}
