// Commands of other programs: the short items ("GETCELL;file;table;1;Name")
// read into the parameters as values, and a raw text run as a command.
#include <climits>
#include <string>
#include <vector>

#include "importexport/CmdExecute.h"
#include "shell/CommandText.h"

namespace {

// The longest command text run; longer texts are refused (error 10).
constexpr size_t kMaxCommandTextUnits = 65536;

CStringW CmdItemText(const char16_t* text) { return CStringW(text); }

// What an item needs: the command, how many fields (file first) it must
// have, and the keys its further fields go to (after "cmd_file").
struct CmdItem {
  const char16_t* name;
  const char16_t* command;
  size_t needed;  // fields after the item's name that must not be empty
  std::vector<const char16_t*> keys;
  const char16_t* form;  // the item's form, for the error text
  bool tableQuery;       // takes "XML" (and GETCELL "NOFMT") after its fields
};

const std::vector<CmdItem>& CmdItems() {
  static const std::vector<CmdItem> items = {
      {u"DOC_OPEN", u"file_open", 1, {}, u"DOC_OPEN;file", false},
      {u"DOC_SAVE", u"file_save", 1, {}, u"DOC_SAVE;file", false},
      {u"DOC_CLOSE", u"file_close", 1, {}, u"DOC_CLOSE;file", false},
      {u"DOC_STATISTICS", u"fileinfo", 1, {}, u"DOC_STATISTICS;file", false},
      {u"ACC_ACCOUNTCARD", u"acc_accountcard", 1, {u"cmd_p1", u"period_begin", u"period_end"},
       u"ACC_ACCOUNTCARD;file;account;begin;end", false},
      {u"ACC_VATREPORT", u"acc_vatreport", 1, {u"period_begin", u"period_end"}, u"ACC_VATREPORT;file;begin;end",
       false},
      {u"ACC_EXTERNALREPORT", u"acc_externalreport", 1, {u"cmd_p1", u"cmd_p2"}, u"ACC_EXTERNALREPORT;file;name;group",
       false},
      {u"ACC_BALANCEPERIOD", u"acc_balanceperiod", 1, {u"period_begin", u"period_end"},
       u"ACC_BALANCEPERIOD;file;begin;end", false},
      // The item names the simple recalculation, which the command language
      // calls "calc_simple".
      {u"ACC_RECALCULATESIMPLE", u"calc_simple", 1, {}, u"ACC_RECALCULATESIMPLE;file", false},
      {u"TABLEINFO", u"get_tableinfo", 2, {u"cmd_table"}, u"TABLEINFO;file;table[;XML]", true},
      {u"GETLINE", u"get_line", 3, {u"cmd_table", u"cmd_row"}, u"GETLINE;file;table;row[;XML]", true},
      {u"GETCELL", u"get_cell", 4, {u"cmd_table", u"cmd_row", u"cmd_column"},
       u"GETCELL;file;table;row;column[;XML][;NOFMT]", true},
  };
  return items;
}

CStringW CmdItemNames() {
  CStringW names;
  for (const CmdItem& item : CmdItems()) {
    if (names.HasText()) names.Append(CmdItemText(u", "));
    names.Append(CmdItemText(item.name));
  }
  return names;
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
  std::vector<CStringW> fields;
  if (!SplitCommandItem(text, fields)) {
    // An item's name alone is that item without its fields.
    for (const CmdItem& candidate : CmdItems()) {
      if (text.View() == candidate.name) fields.assign(1, CStringW(text));
    }
    if (fields.empty()) return false;
  }
  // A text that begins as an item is one: a name written otherwise
  // ("getcell", " GETCELL", "TableInfo") is refused, never read as a
  // command string (its file field would give options again).
  const CmdItem* item = nullptr;
  for (const CmdItem& candidate : CmdItems()) {
    if (fields[0] == candidate.name) item = &candidate;
  }
  params.handled = true;
  if (item == nullptr) {
    params.SetError(CmdError::kNotRecognised, fields[0] + CmdItemText(u" (the items are ") + CmdItemNames() +
                                                  CmdItemText(u", written so, with nothing before them)"));
    return true;
  }
  const auto refuse = [&] {
    params.SetError(CmdError::kInvalidParameter, CmdItemText(item->form) + CmdItemText(u" expected"));
    return true;
  };
  // The fields of the form; after them only the options of a table query,
  // each once: "XML" names tables and columns by their XML names (else in
  // the file's language), "NOFMT" asks GETCELL for the stored value. A
  // field more (a name holding ";") makes the item refused.
  const size_t formFields = 2 + item->keys.size();
  bool xml = false;
  bool noFormat = false;
  for (size_t n = formFields; n < fields.size(); ++n) {
    const bool isXml = item->tableQuery && (fields[n] == u"XML" || fields[n] == u"xml");
    const bool isNoFormat = item->needed == 4 && (fields[n] == u"NOFMT" || fields[n] == u"nofmt");
    if ((!isXml && !isNoFormat) || (isXml && xml) || (isNoFormat && noFormat)) return refuse();
    xml = xml || isXml;
    noFormat = noFormat || isNoFormat;
  }
  // A field the item needs that is missing or empty: the item cannot be run.
  for (size_t n = 1; n <= item->needed; ++n) {
    if (n >= fields.size() || fields[n].IsEmpty()) return refuse();
  }
  // A period is given whole or not at all: its begin without its end (or
  // the end alone) is no period.
  int periodFields = 0;
  int periodGiven = 0;
  for (size_t n = 0; n < item->keys.size(); ++n) {
    const std::u16string_view key(item->keys[n]);
    if (key != u"period_begin" && key != u"period_end") continue;
    ++periodFields;
    if (n + 2 < fields.size() && fields[n + 2].HasText()) ++periodGiven;
  }
  if (periodGiven != 0 && periodGiven != periodFields) return refuse();
  params.handled = false;
  // Every field is a value of its own key: nothing in a field is read as
  // another option. A field left empty sets nothing.
  params.SetOption(u"cmd", CmdItemText(item->command));
  params.SetOption(u"cmd_file", fields[1]);
  for (size_t n = 0; n < item->keys.size() && n + 2 < fields.size(); ++n) {
    if (fields[n + 2].HasText()) params.SetOption(item->keys[n], fields[n + 2]);
  }
  if (item->tableQuery) {
    if (noFormat) params.SetOption(u"cmd_op", CmdItemText(u"a"));
    if (!xml) params.SetOption(u"cmd_names", CmdItemText(u"a"));
  }
  params.ReadKnownKeys();
  return true;
}

std::vector<CommandItemForm> CommandItemForms() {
  std::vector<CommandItemForm> forms;
  for (const CmdItem& item : CmdItems()) forms.push_back({item.name, item.command, item.keys, item.form});
  return forms;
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
  const CStringW command = UnwrapCommandText(params.rawText);
  if (!ReadCommandItem(command, params)) params.ParseCommandString(command);
  // A command string refused when read passes the gate too, which refuses
  // it and writes its log; an item refused by its form names no log.
  if (params.errorCode == 0 || !params.handled) {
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
