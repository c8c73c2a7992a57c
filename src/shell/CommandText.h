#pragma once
// The one reader of command text: the command line's "-key=value"
// arguments, the command strings of other programs ("cmd=get_cell
// cmd_file=..."), the fields of the short items ("GETCELL;file;table;1;
// Name") and the writer of the one quoting rule.
//
// The quoting rule: a command string is split at blanks (space, TAB, CR,
// LF) outside double quotes. A double quote switches quoting on and off,
// anywhere in a field ("cmd_file=my books.ac2" in quotes, or cmd_file="my
// books.ac2"); inside quotes "" stands for one quote, and every other
// character (a blank, a TAB, a backslash, "=", ";") is part of the value.
// A backslash has no meaning of its own. Values are taken whole: nothing is
// trimmed. A quote that is never closed makes the text refused.
//
// An option is "key=value" split at its first "="; the key is lower-cased
// (option keys may be written in capitals), the value kept as written.
//
// Errors: the readers answer false, with the reason in "problem", for a
// text they refuse; nothing throws.

#include <string>
#include <vector>

#include "foundation/CStringW.h"

struct CommandOption {
  CStringW key;    // lower case
  CStringW value;  // as written, whole
};

// A command-line argument: an option when it starts with "-" and has more
// after it ("-key=value", "-key"); false for any other (a file name).
bool ReadCommandArgument(const CStringWBase& argument, CommandOption& option);

// A command text of another program as it is run: one pair of enclosing
// brackets ("[cmd=... ]", as the older programs sent it) dropped.
CStringW UnwrapCommandText(const CStringWBase& text);

// A command string split into its options by the quoting rule. False, with
// the reason, when a quote is not closed; empty fields are skipped.
bool ReadCommandString(const CStringWBase& text, std::vector<CommandOption>& options, CStringW& problem);

// A value written by the quoting rule: in double quotes, every quote in it
// doubled. ReadCommandString reads "key=" + QuoteCommandValue(v) back as v,
// whatever v holds.
CStringW QuoteCommandValue(const CStringWBase& value);
// "key=value" with the value quoted.
CStringW WriteCommandOption(const CStringWBase& key, const CStringWBase& value);
// A field of a command string that ReadCommandString reads back as exactly
// that option, whatever its key holds (a "-" before it, a blank, a quote).
CStringW WriteCommandField(const CommandOption& option);

// A command-line argument "-key=value" (the value as it is: the argument is
// one, no quoting needed); ReadCommandArgument reads it back.
CStringW WriteCommandArgument(const CStringWBase& key, const CStringWBase& value);
// "key=value" as a message shows an option (not quoted).
CStringW ShowCommandOption(const CStringWBase& key, const CStringWBase& value);

// A short item: a text that begins with a word (letters, digits, "_"; blanks
// before it count as part of the item's name) and ";". The fields between
// the ";" as they stand, the name first. False when the text is no item.
bool SplitCommandItem(const CStringWBase& text, std::vector<CStringW>& fields);
// The fields joined again with ";".
CStringW JoinCommandItem(const std::vector<CStringW>& fields);

// The keys of the command language, each with what it holds; every option a
// command string or the command line gives must be one of them.
struct CommandKey {
  const char16_t* key;
  // The value names a file: "always", or only for the commands listed
  // (blank-separated) - "cmd_p1" names the output or input file of some.
  const char16_t* fileFor;
};
const std::vector<CommandKey>& CommandKeys();
bool IsCommandKey(const CStringWBase& key);
// Whether the option names a file for that command (a name another program
// sends must be a full path).
bool IsCommandFileOption(const CStringWBase& command, const CStringWBase& key);

// The commands of the command language (lower case).
const std::vector<const char16_t*>& CommandNames();
bool IsCommandName(const CStringWBase& command);

// The options a command reads (those of every command first: cmd,
// cmd_file, cmd_pw, cmd_exit, log_file); empty for a name that is no
// command. An option given that its command does not read is refused.
std::vector<CStringW> CommandOptionsOf(const CStringWBase& command);
bool CommandReadsOption(const CStringWBase& command, const CStringWBase& key);

// The desktop's request to open a file: the name in one pair of double
// quotes (dropped when both are there), every other character part of the
// name. False for an empty name and one with a NUL character.
bool ReadOpenRequestName(const CStringWBase& text, CStringW& name);
CStringW WriteOpenRequestName(const CStringWBase& name);

// The parts of an option's list ("vat_text", "group_text": "V1;V2"), the
// empty ones left out.
std::vector<CStringW> SplitCommandList(const CStringWBase& text);

// "column=value" of "cmd_row": the column's name and the value, split at the
// first "="; false when the text holds no "=".
bool SplitRowKey(const CStringWBase& text, CStringW& column, CStringW& value);
