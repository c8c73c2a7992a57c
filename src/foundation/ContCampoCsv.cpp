// ContCampo: the CSV line form and the narrow field form of old files.

#include <string>
#include <vector>

#include "foundation/CStringA.h"
#include "foundation/ContCampo.h"

namespace {

// Appends a value in the quoted CSV form: every double quote becomes \" (the
// form FromCsvLine reads back); a value holding the separator is enclosed in
// double quotes. A closing quote right after a backslash would read as an
// escaped quote, so trailing backslashes are written after the closing quote:
// quoting is a switch, and backslashes outside quotes are plain text.
void AppendQuotedValue(std::u16string& line, std::u16string_view value, char16_t separator) {
  const bool enclose = value.find(separator) != std::u16string_view::npos;
  size_t body = value.size();
  if (enclose) {
    while (body > 0 && value[body - 1] == u'\\') {
      --body;
    }
    line.push_back(u'"');
  }
  for (size_t i = 0; i < body; ++i) {
    if (value[i] == u'"') {
      line.push_back(u'\\');
    }
    line.push_back(value[i]);
  }
  if (enclose) {
    line.push_back(u'"');
    line.append(value.substr(body));
  }
}

}  // namespace

void ContCampo::ToCsvLine(CStringWBase& output, char16_t separator, bool quote,
                          int minCount) const {
  const int highest = GetHighestKey();
  const int count = highest > minCount ? highest : minCount;
  // Position of the first entry of each key, from one walk.
  std::vector<int> positions(static_cast<size_t>(highest) + 1, kNoEntry);
  for (int position = NextEntry(kNoEntry); position != kNoEntry; position = NextEntry(position)) {
    const int key = GetEntryKey(position);
    if (positions[static_cast<size_t>(key)] == kNoEntry) {
      positions[static_cast<size_t>(key)] = position;
    }
  }
  std::u16string line;
  line.reserve(GetLength() + static_cast<size_t>(count > 0 ? count : 0));
  CStringW value;
  for (int key = 1; key <= count; ++key) {
    if (key > 1) {
      line.push_back(separator);
    }
    if (key > highest || positions[static_cast<size_t>(key)] == kNoEntry) {
      continue;
    }
    ExtractValue(positions[static_cast<size_t>(key)], value);
    if (quote) {
      AppendQuotedValue(line, value.View(), separator);
    } else {
      line.append(value.View());
    }
  }
  output.AssignChars(line.data(), static_cast<uint32_t>(line.size()));
}

void ContCampo::FromCsvLine(const CStringWBase& text, char16_t separator, bool quote) {
  const CStringW keep(text);  // the text may share this record's block
  Empty();
  const std::u16string_view units = keep.View();
  std::u16string piece;
  bool inQuotes = false;
  int key = 1;
  for (size_t i = 0; i < units.size() && key <= kMaxKey; ++i) {
    const char16_t unit = units[i];
    if (quote) {
      if (unit == u'\\' && i + 1 < units.size() && units[i + 1] == u'"') {
        piece.push_back(u'"');
        ++i;
        continue;
      }
      if (unit == u'"') {
        inQuotes = !inQuotes;
        continue;
      }
    }
    if (unit == separator && !inQuotes) {
      SetFieldUnits(key, piece.data(), static_cast<uint32_t>(piece.size()));
      piece.clear();
      ++key;
      continue;
    }
    piece.push_back(unit);
  }
  SetFieldUnits(key, piece.data(), static_cast<uint32_t>(piece.size()));
}

void ContCampo::FromLegacyText(const CStringA& text) {
  FromLegacyText(text.GetRawBuffer(), text.GetLength());
}

// Fields start with byte 0x01 followed by a key code b: key b - 1 for b up to
// 128, key b + 383 above. The value bytes up to the next 0x01 become units of
// the same number (no code page). Reading stops at the first zero byte.
void ContCampo::FromLegacyText(const char* bytes, uint32_t count) {
  Empty();
  if (bytes == nullptr) {
    return;
  }
  uint32_t end = 0;
  while (end < count && bytes[end] != 0) {
    ++end;
  }
  std::u16string value;
  uint32_t i = 0;
  while (i < end) {
    if (bytes[i] != 0x01) {
      ++i;  // text before the first field has no key
      continue;
    }
    if (i + 1 >= end) {
      break;  // a field start without its key code
    }
    const unsigned code = static_cast<unsigned char>(bytes[i + 1]);
    const int key = code <= 128 ? static_cast<int>(code) - 1 : static_cast<int>(code) + 383;
    uint32_t j = i + 2;
    value.clear();
    while (j < end && bytes[j] != 0x01) {
      value.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[j])));
      ++j;
    }
    SetFieldUnits(key, value.data(), static_cast<uint32_t>(value.size()));
    i = j;
  }
}
