/*
 * Moves whole files between disk and memory, with reading kept apart from decoding. ReadFileBytes
 * and ReadTextFile both empty their output and load through ReadAllBytes, so a failed read leaves
 * it empty. ReadTextFile then hands the bytes to DecodeTextBytes, which picks the decoder from the
 * leading bytes or else from the flag. ClassifyTextBytes and TextBytesHaveByteOrderMark only
 * inspect bytes and decode nothing.
 */
#include "foundation/TextFile.h"

#include <cerrno>
#include <string>

#include "foundation/CStringA.h"
#include "foundation/TipoFile.h"

namespace {

// The whole file in binary mode; false when it cannot be opened or a read
// fails before the end.
bool ReadAllBytes(const CStringWBase& path, std::string& bytes) {
  bytes.clear();
  TipoFile file(path);
  if (!file.Open(TipoFile::kModeRead, false)) {
    return false;
  }
  const int64_t length = file.GetLength();
  // A length of 0 is not taken as an empty file: the byte loop below still reads whatever is
  // there.
  if (length > 0) {
    bytes.resize(static_cast<size_t>(length));
    if (!file.Read(bytes.data(), 1, bytes.size())) {
      return false;  // a short read: the file changed or could not be read
    }
  }
  // Whatever was added after the length was taken, up to the real end.
  uint8_t byte = 0;
  while (file.ReadByte(byte)) {
    bytes.push_back(static_cast<char>(byte));
  }
  // ReadByte answers false both at the end and on an error, and only ENODATA means the end. It is
  // fetched before Close, so that it still belongs to the last read.
  const bool atEnd = file.GetLastError() == ENODATA;
  file.Close();
  return atEnd;
}

void DecodeUtf16(std::string_view bytes, bool bigEndian, CStringWBase& output) {
  std::u16string units;
  units.reserve(bytes.size() / 2 + 1);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const unsigned first = static_cast<unsigned char>(bytes[i]);
    // An odd last byte is paired with 0: a lone 41 gives U+0041 in little-endian order and U+4100
    // in big-endian order.
    const unsigned second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned high = bigEndian ? first : second;
    const unsigned low = bigEndian ? second : first;
    units.push_back(static_cast<char16_t>(high * 256 + low));
  }
  output.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
}

CStringA MakeNarrow(std::string_view bytes) {
  CStringA narrow;
  narrow.AssignChars(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return narrow;
}

}  // namespace

void DecodeTextBytes(const std::string& bytes, CStringWBase& output, bool utf8) {
  const std::string_view view(bytes);
  // A byte-order mark wins over the utf8 flag and is cut off before decoding, so it never reaches
  // the output.
  if (view.starts_with("\xEF\xBB\xBF")) {
    output.FromUtf8(MakeNarrow(view.substr(3)));
  } else if (view.starts_with("\xFE\xFF")) {
    DecodeUtf16(view.substr(2), true, output);
  } else if (view.starts_with("\xFF\xFE")) {
    DecodeUtf16(view.substr(2), false, output);
  } else if (utf8) {
    output.FromUtf8(MakeNarrow(view));
  } else {
    output.FromCodePage(MakeNarrow(view), CP_ACP);
  }
}

// Decodes each sequence by hand to check its value. E2 82 AC starts with 2, grows to 0x82 and then
// to 0x20AC, which is at least 0x800 and so passes.
TextBytesKind ClassifyTextBytes(std::string_view bytes) {
  bool wide = false;
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    wide = true;
    size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII; stray
    // continuation bytes and leads above F4 also end in kOther.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      min = 0x80;
      code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      min = 0x800;
      code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      min = 0x10000;
      code = lead & 0x07u;
    } else {
      return TextBytesKind::kOther;
    }
    // A sequence cut off at the end counts as a fault, so a caller that passes only the start of a
    // file must cut it between characters.
    if (i + length > bytes.size()) return TextBytesKind::kOther;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0u) != 0x80u) return TextBytesKind::kOther;
      code = (code << 6) | (next & 0x3Fu);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below its minimum of
    // 0x800, and ED A0 80 to the surrogate D800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return TextBytesKind::kOther;
    i += length;
  }
  return wide ? TextBytesKind::kUtf8 : TextBytesKind::kAscii;
}

bool TextBytesHaveByteOrderMark(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE");
}

bool ReadFileBytes(const CStringWBase& path, CStringA& output) {
  std::string bytes;
  output.Empty();
  if (!ReadAllBytes(path, bytes)) {
    return false;
  }
  output.AssignChars(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return true;
}

bool ReadTextFile(const CStringWBase& path, CStringWBase& output, bool utf8) {
  std::string bytes;
  output.Empty();
  if (!ReadAllBytes(path, bytes)) {
    return false;
  }
  DecodeTextBytes(bytes, output, utf8);
  return true;
}

bool WriteTextFile(const CStringWBase& path, const CStringWBase& text, bool utf8) {
  TipoFile file(path);
  if (!file.Open(TipoFile::kModeWriteUpdate, false)) {
    return false;
  }
  const bool written = file.WriteText(text, utf8);
  // Close runs even after a failed write, and its answer counts because buffered data may fail
  // only then.
  const bool closed = file.Close();
  return written && closed;
}
