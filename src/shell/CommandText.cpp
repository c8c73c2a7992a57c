/*
 * Turns command text into key and value options and back, and answers from fixed tables which
 * keys, commands and file-naming options exist. A command string goes through ReadCommandString,
 * which cuts it at unquoted blanks and passes each field to FieldOption and then OptionOf; a
 * command-line argument reaches OptionOf without the quoting step. The writers produce what these
 * readers take apart, so a change to the quoting or dash rule has to be made on both sides. Short
 * items, lists, row keys and open requests have splitters of their own, which do not follow the
 * command string's quoting rule.
 */
#include "shell/CommandText.h"

#include <string>
#include <string_view>

namespace {

CStringW TextOf(std::u16string_view units) {
  CStringW text;
  text.AssignChars(units.data(), static_cast<uint32_t>(units.size()));
  return text;
}

bool IsCommandBlank(char16_t unit) { return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n'; }

// "key=value" (no "=": an empty value), the key lower-cased.
CommandOption OptionOf(std::u16string_view field) {
  // Only the first "=" splits: "cmd_row=Account=1000" gives the key "cmd_row" and the value
  // "Account=1000". Without one, find returns npos and substr(0, npos) takes the whole field as
  // the key.
  const size_t equals = field.find(u'=');
  std::u16string key(field.substr(0, equals));
  for (char16_t& unit : key) unit = CharLowerW(unit);
  CommandOption option;
  option.key = TextOf(key);
  if (equals != std::u16string_view::npos) option.value = TextOf(field.substr(equals + 1));
  return option;
}

// A field of a command string: one leading "-" is dropped, as options
// copied from a command line have it.
CommandOption FieldOption(std::u16string_view field) {
  // The quotes are already gone here, so a dash that stood inside them is dropped as well;
  // WriteCommandField makes up for that. Only one goes: "--a=b" yields the key "-a".
  if (!field.empty() && field.front() == u'-') field.remove_prefix(1);
  return OptionOf(field);
}

bool IsWordUnit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
         unit == u'_';
}

}  // namespace

bool ReadCommandArgument(const CStringWBase& argument, CommandOption& option) {
  const std::u16string_view view = argument.View();
  // The size test also keeps front() off an empty view. On false the caller's option is left as it
  // was.
  if (view.size() < 2 || view.front() != u'-') return false;
  option = OptionOf(view.substr(1));
  return true;
}

CStringW UnwrapCommandText(const CStringWBase& text) {
  std::u16string_view view = text.View();
  // Both brackets must be there: "[cmd=x]" becomes "cmd=x", while "[cmd=x" stays whole.
  if (view.size() >= 2 && view.front() == u'[' && view.back() == u']') view = view.substr(1, view.size() - 2);
  return TextOf(view);
}

bool ReadCommandString(const CStringWBase& text, std::vector<CommandOption>& options, CStringW& problem) {
  options.clear();
  problem.Empty();
  const std::u16string_view units = text.View();
  // Collects the current field with its quotes removed. The flag "any" records that a field has
  // begun, which the collected text cannot tell, because a pair of quotes begins a field without
  // adding a character.
  std::u16string field;
  bool inQuotes = false;
  bool any = false;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit == u'"') {
      any = true;
      // Inside quotes a doubled quote is one literal character, and the extra ++i steps over its
      // second half: "a""b" is collected as a"b. Outside quotes the same pair opens and closes
      // quoting and adds nothing.
      if (inQuotes && i + 1 < units.size() && units[i + 1] == u'"') {
        field.push_back(u'"');
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
    } else if (!inQuotes && IsCommandBlank(unit)) {
      // In a run of blanks only the first ends a field, since "any" is false from then on.
      if (any) options.push_back(FieldOption(field));
      field.clear();
      any = false;
    } else {
      field.push_back(unit);
      any = true;
    }
  }
  // Options gathered before the open quote are thrown away, so a refused text does not leave the
  // caller with half a command.
  if (inQuotes) {
    options.clear();
    problem = CStringW(u"a quote (\") that is not closed");
    return false;
  }
  // The text may end without a blank, so its last field can still be pending here.
  if (any) options.push_back(FieldOption(field));
  // A field made of quotes only ("") names no option.
  std::erase_if(options, [](const CommandOption& option) { return option.key.IsEmpty() && option.value.IsEmpty(); });
  return true;
}

// Quotes even a value that needs none, so an empty value is written as "". Doubling the inner
// quotes lets the reader's look-ahead tell them from the closing one: x"y becomes "x""y".
CStringW QuoteCommandValue(const CStringWBase& value) {
  std::u16string quoted(1, u'"');
  for (const char16_t unit : value.View()) {
    quoted.push_back(unit);
    if (unit == u'"') quoted.push_back(u'"');
  }
  quoted.push_back(u'"');
  return TextOf(quoted);
}

// Only the value is quoted. The key goes out as it is, so it must hold no blank, quote or leading
// dash if it is to be read back; WriteCommandField handles such keys.
CStringW WriteCommandOption(const CStringWBase& key, const CStringWBase& value) {
  CStringW option(key);
  option.Append(CStringW(u"="));
  option.Append(QuoteCommandValue(value));
  return option;
}

CStringW WriteCommandField(const CommandOption& option) {
  CStringW field;
  // The reader drops one "-" before a field: a key that begins with one
  // gets one more.
  if (!option.key.IsEmpty() && option.key.View().front() == u'-') field.Append(CStringW(u"-"));
  // Key, "=" and value are quoted as one piece, so blanks and quotes in the key survive. The key
  // "-a b" with the value "c" becomes -"-a b=c"; the reader removes the quotes, drops the outer
  // dash and splits "-a b=c" at the "=".
  CStringW whole(option.key);
  whole.Append(CStringW(u"="));
  whole.Append(option.value);
  field.Append(QuoteCommandValue(whole));
  return field;
}

// ReadCommandArgument does not interpret quotes, so any added here would come back as part of the
// value.
CStringW WriteCommandArgument(const CStringWBase& key, const CStringWBase& value) {
  CStringW argument(u"-");
  argument.Append(ShowCommandOption(key, value));
  return argument;
}

CStringW ShowCommandOption(const CStringWBase& key, const CStringWBase& value) {
  CStringW option(key);
  option.Append(CStringW(u"="));
  option.Append(value);
  return option;
}

// Reverses SplitCommandItem, empty fields included. Nothing is escaped, so a field must not hold
// ";" itself, or a later split would find one field more.
CStringW JoinCommandItem(const std::vector<CStringW>& fields) {
  CStringW text;
  for (size_t n = 0; n < fields.size(); ++n) {
    if (n > 0) text.Append(CStringW(u";"));
    text.Append(fields[n]);
  }
  return text;
}

bool SplitCommandItem(const CStringWBase& text, std::vector<CStringW>& fields) {
  fields.clear();
  const std::u16string_view view = text.View();
  size_t at = 0;
  while (at < view.size() && IsCommandBlank(view[at])) ++at;
  const size_t wordStart = at;
  while (at < view.size() && IsWordUnit(view[at])) ++at;
  // The word must be non-empty and directly followed by ";". This sets an item apart from a
  // command string: "cmd=get_cell" stops at the "=" and is refused. The bound is tested before
  // view[at] is read.
  if (at == wordStart || at >= view.size() || view[at] != u';') return false;
  // Splitting starts at 0 and not at wordStart, so leading blanks stay in the first field. Empty
  // fields are kept because they hold the later ones in place: "A;;1;" gives "A", "", "1" and "".
  size_t start = 0;
  for (;;) {
    const size_t end = view.find(u';', start);
    if (end == std::u16string_view::npos) {
      fields.push_back(TextOf(view.substr(start)));
      return true;
    }
    fields.push_back(TextOf(view.substr(start, end - start)));
    start = end + 1;
  }
}

// A null fileFor means that the value names a file for no command. "always" counts only as the
// entire text of fileFor, so it cannot be mixed with command names.
const std::vector<CommandKey>& CommandKeys() {
  static const std::vector<CommandKey> keys = {
      {u"cmd", nullptr},
      {u"cmd_file", u"always"},
      {u"cmd_table", nullptr},
      {u"cmd_view", nullptr},
      {u"cmd_column", nullptr},
      {u"cmd_row", nullptr},
      {u"cmd_pw", nullptr},
      // The file to import, the export's output, the new name of a save.
      {u"cmd_p1", u"import export file_saveas acc_externalreport"},
      {u"cmd_p2", nullptr},
      {u"cmd_op", nullptr},
      {u"cmd_exit", nullptr},
      {u"cmd_names", nullptr},
      {u"log_file", u"always"},
      {u"period_begin", nullptr},
      {u"period_end", nullptr},
      {u"period_all", nullptr},
      {u"vat_op", nullptr},
      {u"vat_text", nullptr},
      {u"group_text", nullptr},
      {u"vat_sort", nullptr},
      {u"export_ss", u"always"},
      {u"export_include", nullptr},
      {u"export_include_ma", nullptr},
      {u"export_include_mv", nullptr},
      {u"export_include_mm", nullptr},
      {u"export_op_html", nullptr},
      {u"export_op_excel", nullptr},
      {u"export_op_xml", nullptr},
      {u"export_op_txt", nullptr},
      {u"export_use_param", nullptr},
  };
  return keys;
}

bool IsCommandKey(const CStringWBase& key) {
  for (const CommandKey& known : CommandKeys()) {
    if (key.View() == known.key) return true;
  }
  return false;
}

bool IsCommandFileOption(const CStringWBase& command, const CStringWBase& key) {
  for (const CommandKey& known : CommandKeys()) {
    if (key.View() != known.key || known.fileFor == nullptr) continue;
    const std::u16string_view list(known.fileFor);
    if (list == u"always") return true;
    // Without a command, an option tied to particular commands counts as no file; the "always"
    // keys were answered above.
    if (command.IsEmpty()) return false;
    // The command as a whole word of the list.
    size_t start = 0;
    // Comparing word by word keeps "file_save" from matching inside "file_saveas", as a plain text
    // search would.
    while (start < list.size()) {
      size_t end = list.find(u' ', start);
      if (end == std::u16string_view::npos) end = list.size();
      if (list.substr(start, end - start) == command.View()) return true;
      start = end + 1;
    }
    return false;
  }
  return false;
}

namespace {

// The options every command reads: its name, its book, the book's password,
// whether it runs without a window, the log.
constexpr std::u16string_view kOptionsOfEveryCommand = u"cmd cmd_file cmd_pw cmd_exit log_file";

// Each command with the options its own code reads, blank-separated.
struct CommandOptionList {
  const char16_t* command;
  const char16_t* options;
};

// CommandNames holds the same commands and must be kept in step: a name missing here would pass
// IsCommandName yet read no option, not even "cmd". Adjacent literals are joined, so a list that
// runs on needs a blank at the end of each piece, or two keys would merge.
const std::vector<CommandOptionList>& CommandOptionLists() {
  static const std::vector<CommandOptionList> lists = {
      {u"file_open", u"cmd_p1"},
      {u"file_save", u""},
      {u"file_saveas", u"cmd_p1"},
      {u"file_close", u""},
      {u"file_show", u""},
      {u"fileinfo", u"cmd_op"},
      {u"calc_simple", u""},
      {u"calc_all", u""},
      {u"get_cell", u"cmd_table cmd_names cmd_row cmd_column cmd_op"},
      {u"get_line", u"cmd_table cmd_names cmd_row cmd_op"},
      {u"get_tableinfo", u"cmd_table cmd_names"},
      {u"get_table", u"cmd_table cmd_names cmd_view cmd_p2 export_include export_op_html export_op_excel "
                     u"export_op_xml export_op_txt"},
      {u"import", u"cmd_table cmd_names cmd_p1 cmd_p2 cmd_op"},
      {u"deletelines", u"cmd_table cmd_names cmd_p1 cmd_p2"},
      {u"export", u"cmd_table cmd_names cmd_view cmd_p1 cmd_p2 export_ss export_include export_include_ma "
                  u"export_include_mv export_include_mm export_op_html export_op_excel export_op_xml export_op_txt "
                  u"export_use_param period_begin period_end period_all vat_op vat_text group_text vat_sort"},
      {u"get_lasterror", u""},
      {u"set_language", u"cmd_p1"},
      {u"acc_accountcard", u"cmd_p1 cmd_p2 cmd_op period_begin period_end period_all"},
      {u"acc_balanceperiod", u"cmd_p1 period_begin period_end period_all"},
      {u"acc_vatreport", u"period_begin period_end period_all vat_op vat_text group_text vat_sort"},
      {u"acc_externalreport", u"cmd_p1 cmd_p2 cmd_op"},
  };
  return lists;
}

// The words of a blank-separated list.
std::vector<std::u16string_view> ListWords(std::u16string_view list) {
  // The words are views into the list, not copies, so the list must outlive them; the callers pass
  // literals. An empty list or a doubled blank adds no word.
  std::vector<std::u16string_view> words;
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find(u' ', start);
    if (end == std::u16string_view::npos) end = list.size();
    if (end > start) words.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

std::vector<CStringW> CommandOptionsOf(const CStringWBase& command) {
  std::vector<CStringW> options;
  for (const CommandOptionList& list : CommandOptionLists()) {
    if (command.View() != list.command) continue;
    for (const std::u16string_view word : ListWords(kOptionsOfEveryCommand)) options.push_back(TextOf(word));
    for (const std::u16string_view word : ListWords(list.options)) options.push_back(TextOf(word));
  }
  return options;
}

bool CommandReadsOption(const CStringWBase& command, const CStringWBase& key) {
  for (const CStringW& option : CommandOptionsOf(command)) {
    if (option == key) return true;
  }
  return false;
}

const std::vector<const char16_t*>& CommandNames() {
  static const std::vector<const char16_t*> names = {
      u"file_open",     u"file_save",    u"file_saveas",       u"file_close",      u"file_show",
      u"fileinfo",      u"calc_simple",  u"calc_all",          u"get_cell",        u"get_line",
      u"get_tableinfo", u"get_table",    u"import",            u"deletelines",     u"export",
      u"get_lasterror", u"set_language", u"acc_accountcard",   u"acc_balanceperiod", u"acc_vatreport",
      u"acc_externalreport",
  };
  return names;
}

// The comparison is exact, and OptionOf lower-cases keys but not values, so a name taken from
// "cmd=GET_CELL" does not match until it is lower-cased.
bool IsCommandName(const CStringWBase& command) {
  for (const char16_t* name : CommandNames()) {
    if (command.View() == name) return true;
  }
  return false;
}

// Unlike SplitCommandItem, this does not keep positions: "V1;;V2" yields two parts.
std::vector<CStringW> SplitCommandList(const CStringWBase& text) {
  std::vector<CStringW> parts;
  CStringW part;
  for (int n = 0; text.GetField(n, u';', part); ++n) {
    if (part.HasText()) parts.push_back(part);
  }
  return parts;
}

// The outputs change only on true. An empty column is accepted: "=5" gives "" and "5".
bool SplitRowKey(const CStringWBase& text, CStringW& column, CStringW& value) {
  const std::u16string_view view = text.View();
  const size_t equals = view.find(u'=');
  if (equals == std::u16string_view::npos) return false;
  column = TextOf(view.substr(0, equals));
  value = TextOf(view.substr(equals + 1));
  return true;
}

bool ReadOpenRequestName(const CStringWBase& text, CStringW& name) {
  std::u16string_view view = text.View();
  // A NUL would cut the name short wherever it is used as a C string, and so name a different
  // file.
  if (view.find(u'\0') != std::u16string_view::npos) return false;
  // The size test keeps a lone quote from counting as both ends. Inner quotes stay as they are,
  // with no doubling to undo.
  if (view.size() >= 2 && view.front() == u'"' && view.back() == u'"') view = view.substr(1, view.size() - 2);
  if (view.empty()) return false;
  name = TextOf(view);
  return true;
}

// Adds just the pair that ReadOpenRequestName drops, so a name with quotes of its own comes back
// unchanged.
CStringW WriteOpenRequestName(const CStringWBase& name) {
  CStringW text(u"\"");
  text.Append(name);
  text.Append(CStringW(u"\""));
  return text;
}
