// Commands of other programs: the short items ("GETCELL;file;table;1;Name")
// read into the parameters as values, and a raw text run as a command.
#include <climits>
#include <string>
#include <vector>

#include "importexport/CmdExecute.h"

namespace {

// The longest command text run; longer texts are refused (error 10).
constexpr size_t kMaxCommandTextUnits = 65536;

CStringW CmdItemText(const char16_t* text) { return CStringW(text); }

// A field as it stands, every unit of it.
CStringW CmdItemValue(const std::u16string& text) {
  CStringW value;
  value.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  return value;
}

// What an item needs: the command, how many fields (file first) it must
// have, and the keys its further fields go to (after "cmd_file").
struct CmdItem {
  const char16_t* name;
  const char16_t* command;
  size_t needed;  // fields after the item's name that must not be empty
  std::vector<const char16_t*> keys;
  const char16_t* form;  // the item's form, for the error text
  bool tableQuery;
};

const std::vector<CmdItem>& CmdItems() {
  static const std::vector<CmdItem> items = {
      {u"DOC_OPEN", u"file_open", 1, {}, u"DOC_OPEN;file", false},
      {u"DOC_SAVE", u"file_save", 1, {}, u"DOC_SAVE;file", false},
      {u"DOC_CLOSE", u"file_close", 1, {}, u"DOC_CLOSE;file", false},
      {u"DOC_STATISTICS", u"fileinfo", 1, {}, u"DOC_STATISTICS;file", false},
      {u"ACC_ACCOUNTCARD", u"acc_accountcard", 1, {u"cmd_p1", u"perb", u"pere"},
       u"ACC_ACCOUNTCARD;file;account;begin;end", false},
      {u"ACC_VATREPORT", u"acc_vatreport", 1, {u"perb", u"pere"}, u"ACC_VATREPORT;file;begin;end", false},
      {u"ACC_EXTERNALREPORT", u"acc_externalreport", 1, {u"acrfn", u"acrfg"}, u"ACC_EXTERNALREPORT;file;name;group",
       false},
      {u"ACC_BALANCEPERIOD", u"acc_balanceperiod", 1, {u"perb", u"pere"}, u"ACC_BALANCEPERIOD;file;begin;end", false},
      // The item names the simple recalculation, which the command language
      // calls "calc_simple".
      {u"ACC_RECALCULATESIMPLE", u"calc_simple", 1, {}, u"ACC_RECALCULATESIMPLE;file", false},
      {u"TABLEINFO", u"get_tableinfo", 2, {u"cmd_table"}, u"TABLEINFO;file;table", true},
      {u"GETLINE", u"get_line", 3, {u"cmd_table", u"cmd_row"}, u"GETLINE;file;table;row", true},
      {u"GETCELL", u"get_cell", 4, {u"cmd_table", u"cmd_row", u"cmd_column"}, u"GETCELL;file;table;row;column", true},
  };
  return items;
}

}  // namespace

bool ReadCommandNumber(const CStringWBase& text, int32_t& value) {
  const std::u16string_view view = text.View();
  if (view.empty()) return false;
  int64_t number = 0;
  for (char16_t unit : view) {
    if (unit < u'0' || unit > u'9') return false;
    number = number * 10 + (unit - u'0');
    if (number > INT_MAX) number = INT_MAX;
  }
  value = static_cast<int32_t>(number);
  return true;
}

bool ReadCommandItem(const CStringWBase& text, CmdExecute_param& params) {
  // Fields 0 to 9 split at ";"; further fields are ignored.
  std::vector<std::u16string> fields(10);
  const std::u16string_view view = text.View();
  size_t start = 0;
  size_t given = 0;
  for (size_t n = 0; n < fields.size(); ++n) {
    const size_t end = view.find(u';', start);
    fields[n] = std::u16string(view.substr(start, end == std::u16string_view::npos ? view.size() - start : end - start));
    given = n + 1;
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  const CmdItem* item = nullptr;
  for (const CmdItem& candidate : CmdItems()) {
    if (fields[0] == candidate.name) item = &candidate;
  }
  if (item == nullptr) return false;
  // Every field is a value of its own key: nothing in a field is read as
  // another option.
  params.SetOption(u"cmd", CmdItemText(item->command));
  params.SetOption(u"cmd_file", CmdItemValue(fields[1]));
  for (size_t n = 0; n < item->keys.size(); ++n) params.SetOption(item->keys[n], CmdItemValue(fields[n + 2]));
  if (item->tableQuery) {
    // Options in fields 4 to 9 (for GETCELL field 4 is also the column):
    // "XML" names tables and columns by their XML names (else in the file's
    // language), "NOFMT" asks GETCELL for the stored value.
    bool xml = false;
    bool noFormat = false;
    for (size_t n = 4; n < fields.size(); ++n) {
      if (fields[n] == u"XML" || fields[n] == u"xml") xml = true;
      if (fields[n] == u"NOFMT" || fields[n] == u"nofmt") noFormat = true;
    }
    if (item->needed == 4 && noFormat) params.SetOption(u"cmd_op", CmdItemText(u"a"));
    if (!xml) params.SetOption(u"cmd_names", CmdItemText(u"a"));
  }
  params.ReadKnownKeys();
  // A field the item needs that is missing or empty: the item cannot be run.
  bool complete = given > item->needed;
  for (size_t n = 1; n <= item->needed && complete; ++n) complete = !fields[n].empty();
  if (!complete) {
    params.handled = true;
    params.SetError(CmdError::kInvalidParameter, CmdItemText(item->form) + CmdItemText(u" expected"));
  }
  return true;
}

void CCmdExecute::ExecuteDdeText(CmdExecute_param& params) {
  if (params.rawText.GetLength() > kMaxCommandTextUnits) {
    params.SetError(CmdError::kInvalidParameter, CmdItemText(u"text"));
    params.result = params.errorText;
    return;
  }
  std::u16string_view text = params.rawText.View();
  // No option holds a NUL character: a text with one is refused whole rather
  // than run up to it.
  if (text.find(u'\0') != std::u16string_view::npos) {
    params.SetError(CmdError::kInvalidParameter, CmdItemText(u"a NUL character in the command text"));
    params.result = params.errorText;
    return;
  }
  if (text.size() >= 2 && text.front() == u'[' && text.back() == u']') text = text.substr(1, text.size() - 2);
  CStringW command(std::u16string(text).c_str());
  if (!ReadCommandItem(command, params)) params.ParseCommandString(command);
  if (params.errorCode == 0) {
    CCmdExecute executor;
    executor.Execute(params);
  }
  // A command that nothing ran says which; an error found on the way (no
  // such file) keeps its own code and text.
  if (!params.handled && params.errorCode == 0) {
    params.SetError(CmdError::kNotRecognised,
                    params.cmd.HasText() ? params.cmd : CmdItemText(u"no command (cmd=) given"));
  }
  if (params.result.IsEmpty() && params.errorText.HasText()) params.result = params.errorText;
}
