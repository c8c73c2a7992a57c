// Commands of other programs: the short items ("GETCELL;file;table;1;Name")
// translated into command strings, and a raw text run as a command.
#include <string>
#include <vector>

#include "importexport/CmdExecute.h"

namespace {

// The longest command text run; longer texts are refused (error 10).
constexpr size_t kMaxCommandTextUnits = 65536;

CStringW CmdItemText(const char16_t* text) { return CStringW(text); }

}  // namespace

CStringW TranslateDdeItem(const CStringWBase& text) {
  std::vector<std::u16string> fields(10);
  const std::u16string_view view = text.View();
  size_t start = 0;
  for (size_t n = 0; n < fields.size(); ++n) {
    const size_t end = view.find(u';', start);
    fields[n] = std::u16string(view.substr(start, end == std::u16string_view::npos ? view.size() - start : end - start));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  const std::u16string& item = fields[0];
  std::u16string out;
  auto fileCommand = [&](const char16_t* command) { out = std::u16string(u"cmd=") + command + u" cmd_file=" + fields[1]; };
  if (item == u"DOC_OPEN") {
    fileCommand(u"file_open");
  } else if (item == u"DOC_SAVE") {
    fileCommand(u"file_save");
  } else if (item == u"DOC_CLOSE") {
    fileCommand(u"file_close");
  } else if (item == u"DOC_STATISTICS") {
    fileCommand(u"fileinfo");
  } else if (item == u"ACC_ACCOUNTCARD") {
    fileCommand(u"acc_accountcard");
    out += u" cmd_p1=" + fields[2] + u" perb=" + fields[3] + u" pere=" + fields[4];
  } else if (item == u"ACC_VATREPORT") {
    fileCommand(u"acc_vatreport");
    out += u" perb=" + fields[2] + u" pere=" + fields[3];
  } else if (item == u"ACC_EXTERNALREPORT") {
    fileCommand(u"acc_externalreport");
    out += u" acrfn=" + fields[2] + u" acrfg=" + fields[3];
  } else if (item == u"ACC_BALANCEPERIOD") {
    fileCommand(u"acc_balanceperiod");
    out += u" perb=" + fields[2] + u" pere=" + fields[3];
  } else if (item == u"ACC_RECALCULATESIMPLE") {
    // The item names the simple recalculation, which the command language
    // calls "calc_simple".
    fileCommand(u"calc_simple");
  } else if (item == u"TABLEINFO" || item == u"GETLINE" || item == u"GETCELL") {
    const bool cell = item == u"GETCELL";
    if (item == u"TABLEINFO") {
      fileCommand(u"get_tableinfo");
      out += u" cmd_table=" + fields[2];
    } else {
      fileCommand(cell ? u"get_cell" : u"get_line");
      out += u" cmd_table=" + fields[2] + u" cmd_row=" + fields[3];
      if (cell) out += u" cmd_column=" + fields[4];
    }
    bool xml = false;
    bool noFormat = false;
    for (size_t n = 4; n < fields.size(); ++n) {
      if (fields[n] == u"XML" || fields[n] == u"xml") xml = true;
      if (fields[n] == u"NOFMT" || fields[n] == u"nofmt") noFormat = true;
    }
    if (cell && noFormat) out += u" cmd_op=a";
    if (!xml) out += u" cmd_names=a";
  }
  return CStringW(out.c_str());
}

void CCmdExecute::ExecuteDdeText(CmdExecute_param& params) {
  if (params.rawText.GetLength() > kMaxCommandTextUnits) {
    params.SetError(CmdError::kInvalidParameter, CmdItemText(u"text"));
    params.result = params.errorText;
    return;
  }
  std::u16string_view text = params.rawText.View();
  if (text.size() >= 2 && text.front() == u'[' && text.back() == u']') text = text.substr(1, text.size() - 2);
  CStringW command(std::u16string(text).c_str());
  if (const CStringW translated = TranslateDdeItem(command); translated.HasText()) command = translated;
  params.ParseCommandString(command);
  CCmdExecute executor;
  executor.Execute(params);
  if (params.result.IsEmpty() && params.errorText.HasText()) params.result = params.errorText;
  if (!params.handled) {
    params.SetError(CmdError::kNotRecognised);
  }
}
