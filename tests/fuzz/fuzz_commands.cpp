// Fuzz target: the command socket's request frames and the command strings
// of the command language.
//
// Input: the first byte picks the reader (even: a request frame; odd: a
// command string, or with bit 1 set the file name of a request that opens a
// file) and, for frames, the size of the pieces the bytes arrive in
// (byte / 2 + 1); the rest is the data. Besides "no crash, no leak, no
// unbounded allocation", it checks that a frame read whole encodes back to
// the bytes it was read from, that the reader answers the same whatever the
// pieces, that a command string's options read back from their own
// "key=value" form, and that a request to open a file is "file_open" of the
// whole name the client sent and nothing more.

#include <algorithm>
#include <cstdint>
#include <string>

#include "foundation/CStringW.h"
#include "importexport/CmdExecute.h"
#include "importexport/CmdSocketService.h"
#include "platform/sys/CommandSocket.h"

namespace {

void FuzzFrame(const char* bytes, size_t size, size_t piece) {
  sys::CommandFrameReader whole;
  const auto status = whole.Feed(bytes, size);
  sys::CommandFrameReader pieces;
  for (size_t at = 0; at < size; at += piece) pieces.Feed(bytes + at, std::min(piece, size - at));
  if (pieces.GetStatus() != status) __builtin_trap();
  if (status == sys::CommandFrameReader::Status::kComplete) {
    const std::string encoded = sys::EncodeCommandRequest(whole.GetRequest());
    if (encoded.size() > size || encoded.compare(0, encoded.size(), bytes, encoded.size()) != 0) __builtin_trap();
    if (!sys::IsValidUtf8Text(whole.GetRequest().text)) __builtin_trap();
  }
}

void FuzzCommandString(const char* bytes, size_t size) {
  const std::string text(bytes, size);
  if (!sys::IsValidUtf8Text(text)) return;
  const CStringW command = CStringW::FromStdUtf8(text);
  CmdExecute_param params;
  params.ParseCommandString(command);
  // The known keys read back from "key=value" of their stored values, when
  // these hold no blank, quote or backslash (which would need quoting).
  const ContCampo& names = params.namedValues.Names();
  const ContCampo& values = params.namedValues.Values();
  std::u16string rebuilt;
  for (int position = names.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = names.NextEntry(position)) {
    CStringW name, value;
    names.ExtractValue(position, name);
    values.GetField(names.GetEntryKey(position), value);
    if (name.View().front() == u'-') return;  // one more "-" would be dropped
    for (char16_t unit : std::u16string(name.View()) + std::u16string(value.View())) {
      if (unit == u' ' || unit == u'"' || unit == u'\\' || unit == u'\t' || unit == u'\r' || unit == u'\n') return;
    }
    rebuilt += std::u16string(name.View()) + u"=" + std::u16string(value.View()) + u" ";
  }
  CmdExecute_param again;
  again.ParseCommandString(CStringW(rebuilt.c_str()));
  if (!(again.cmd == params.cmd) || !(again.cmd_file == params.cmd_file) || !(again.cmd_p1 == params.cmd_p1) ||
      again.exit != params.exit || again.xmlNames != params.xmlNames) {
    __builtin_trap();
  }
  const CStringW translated = TranslateDdeItem(command);
  if (translated.HasText()) {
    CmdExecute_param item;
    item.ParseCommandString(translated);
  }
}

void FuzzFileOpenRequest(const char* bytes, size_t size) {
  const std::string name(bytes, size);
  if (!sys::IsValidUtf8Text(name)) return;
  const auto check = [](const CStringW& text, const CStringW& expected) {
    CmdExecute_param params;
    const bool read = ReadFileOpenRequest(text, params);
    // A NUL character ends no file name: such a text opens nothing.
    if (text.View().find(u'\0') != std::u16string_view::npos) {
      if (read || params.cmd.HasText() || params.cmd_file.HasText()) __builtin_trap();
      return;
    }
    if (!read || !(params.cmd == u"file_open") || !(params.cmd_file == expected)) __builtin_trap();
    int options = 0;
    const ContCampo& names = params.namedValues.Names();
    for (int at = names.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = names.NextEntry(at)) ++options;
    if (options != 2 || params.exit || params.log_file.HasText() || params.cmd_table.HasText() ||
        params.cmd_p1.HasText()) {
      __builtin_trap();
    }
  };
  // The text as another program may send it, and the name as the clients
  // send it (quoted): the name read back is the whole name either way.
  const CStringW text = CStringW::FromStdUtf8(name);
  std::u16string_view expected(text.View());
  if (expected.size() >= 2 && expected.front() == u'"' && expected.back() == u'"') {
    expected = expected.substr(1, expected.size() - 2);
  }
  CStringW expectedName;
  expectedName.AssignChars(expected.data(), static_cast<uint32_t>(expected.size()));
  check(text, expectedName);
  check(CStringW(u"\"") + text + CStringW(u"\""), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto* bytes = reinterpret_cast<const char*>(data + 1);
  if ((data[0] & 1) == 0) {
    FuzzFrame(bytes, size - 1, static_cast<size_t>(data[0] / 2) + 1);
  } else if ((data[0] & 2) != 0) {
    FuzzFileOpenRequest(bytes, size - 1);
  } else {
    FuzzCommandString(bytes, size - 1);
  }
  return 0;
}
