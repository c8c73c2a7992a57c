// Fuzz target: the command socket's request frames and the command strings
// of the command language.
//
// Input: the first byte picks the reader (even: a request frame; odd: a
// command string, or with bit 1 set the file name of a request that opens a
// file, or with bit 2 set a short item: the rest after one of the item names,
// chosen by the byte / 8) and, for frames, the size of the pieces the bytes
// arrive in (byte / 2 + 1); the rest is the data. Besides "no crash, no leak, no
// unbounded allocation", it checks that a frame read whole encodes back to
// the bytes it was read from, that the reader answers the same whatever the
// pieces, that a command string's options read back from their own
// "key=value" form, that a request to open a file is "file_open" of the
// whole name the client sent and nothing more (an empty name or one with a
// NUL character: nothing), and that a short item sets
// its own keys only, each to its field as it stands (a blank, a quote or
// "key=value" in a field never makes another option).

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "importexport/CmdExecute.h"
#include "importexport/CmdSocketService.h"
#include "shell/CommandText.h"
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
  const bool read = params.ParseCommandString(command);
  if (!read) {
    if (params.errorCode != CmdError::kInvalidParameter) __builtin_trap();
  } else {
    // Every option read back whole from its own text written by the one
    // quoting rule, whatever it holds.
    const ContCampo& names = params.namedValues.Names();
    const ContCampo& values = params.namedValues.Values();
    CStringW rebuilt;
    for (int position = names.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
         position = names.NextEntry(position)) {
      CStringW name, value;
      names.ExtractValue(position, name);
      values.GetField(names.GetEntryKey(position), value);
      if (!IsCommandKey(name)) __builtin_trap();
      if (rebuilt.HasText()) rebuilt.Append(CStringW(u" "));
      rebuilt.Append(WriteCommandOption(name, value));
    }
    CmdExecute_param again;
    if (!again.ParseCommandString(rebuilt)) __builtin_trap();
    for (int position = names.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
         position = names.NextEntry(position)) {
      CStringW name, value;
      names.ExtractValue(position, name);
      values.GetField(names.GetEntryKey(position), value);
      if (!(again.GetValue(std::u16string(name.View()).c_str()) == value)) __builtin_trap();
    }
    if (!(again.cmd == params.cmd) || !(again.cmd_file == params.cmd_file) || !(again.cmd_p1 == params.cmd_p1) ||
        again.exit != params.exit || again.xmlNames != params.xmlNames) {
      __builtin_trap();
    }
  }
  CmdExecute_param item;
  ReadCommandItem(command, item);
}

void FuzzCommandItem(const CommandItemForm& item, const char* bytes, size_t size) {
  const std::string rest(bytes, size);
  if (!sys::IsValidUtf8Text(rest)) return;
  const CStringW command = CStringW(item.name) + CStringW(u";") + CStringW::FromStdUtf8(rest);
  CmdExecute_param params;
  if (!ReadCommandItem(command, params)) __builtin_trap();
  const ContCampo& names = params.namedValues.Names();
  if (params.errorCode != 0) {
    // Refused (a field missing, or more than the form has): nothing set.
    if (params.errorCode != CmdError::kInvalidParameter || names.NextEntry(ContCampo::kNoEntry) != ContCampo::kNoEntry) {
      __builtin_trap();
    }
    return;
  }
  // The fields as they stand between the ";".
  std::vector<std::u16string> fields;
  const std::u16string_view view = command.View();
  for (size_t start = 0;;) {
    const size_t end = view.find(u';', start);
    fields.emplace_back(view.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  if (fields.size() > item.keys.size() + 4) __builtin_trap();
  fields.resize(item.keys.size() + 2);
  if (!(params.cmd_file.View() == fields[1])) __builtin_trap();
  for (size_t n = 0; n < item.keys.size(); ++n) {
    if (std::u16string(params.GetValue(item.keys[n]).View()) != fields[n + 2]) __builtin_trap();
  }
  // Nothing but the item's own keys.
  for (int at = names.NextEntry(ContCampo::kNoEntry); at != ContCampo::kNoEntry; at = names.NextEntry(at)) {
    CStringW name;
    names.ExtractValue(at, name);
    const std::u16string key(name.View());
    bool known = key == u"cmd" || key == u"cmd_file" || key == u"cmd_names" || key == u"cmd_op";
    for (const char16_t* own : item.keys) known = known || key == own;
    if (!known) __builtin_trap();
  }
  if (params.exit || params.log_file.HasText() || params.cmd_pw.HasText()) __builtin_trap();
}

void FuzzFileOpenRequest(const char* bytes, size_t size) {
  const std::string name(bytes, size);
  if (!sys::IsValidUtf8Text(name)) return;
  const auto check = [](const CStringW& text, const CStringW& expected) {
    CmdExecute_param params;
    const bool read = ReadFileOpenRequest(text, params);
    // A NUL character ends no file name, and an empty name names no file:
    // such a text opens nothing.
    if (text.View().find(u'\0') != std::u16string_view::npos || expected.IsEmpty()) {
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
  } else if ((data[0] & 4) != 0) {
    static const std::vector<CommandItemForm> items = CommandItemForms();
    FuzzCommandItem(items[(data[0] / 8) % items.size()], bytes, size - 1);
  } else if ((data[0] & 2) != 0) {
    FuzzFileOpenRequest(bytes, size - 1);
  } else {
    FuzzCommandString(bytes, size - 1);
  }
  return 0;
}
