/*
 * Reads the text resources of a language module's folder into lists of menus, accelerator tables
 * and dialogs, and answers lookups by id. Each line is split into tokens and passed to a state
 * machine, which builds one block at a time and stores it when its "end" arrives. The sets read
 * for modules are kept in one shared cache, keyed by folder and guarded by a mutex. A load by
 * module asks that module's set first and the main module's set second. The pointers handed out
 * point into the cached sets, so a set must not be parsed into again once it is in use.
 */
#include "platform/owl/TModuleResources.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "platform/sys/Installed.h"
#include "foundation/ResString.h"
#include "platform/sys/DebugTrace.h"
#include "platform/sys/WindowMessages.h"
#include "platform/owl/WindowStyles.h"
#include "platform/sys/RegularFile.h"

namespace OWL {

namespace {

// The text is kept for numbers too, so an error message can quote the token as written; number has
// a meaning only when kind is Number.
struct Token {
  enum class Kind { Word, Number, Text };
  Kind kind = Kind::Word;
  std::string text;  // the word, or the unescaped text (UTF-8)
  long number = 0;
};

// Folds only A to Z, whatever the locale; bytes of UTF-8 letters outside ASCII must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Splits one line into tokens; false with the reason when it does not.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string& reason) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
      ++i;
      continue;
    }
    Token token;
    if (c == '"') {
      token.kind = Token::Kind::Text;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char t = line[i++];
        if (t == '"') {
          closed = true;
          break;
        }
        // An escaped quote is consumed here and so does not close the text. A backslash as the
        // last character of the line is taken literally, and the text then fails as unclosed.
        if (t == '\\' && i < line.size()) {
          const char e = line[i++];
          switch (e) {
            case 'n': token.text += '\n'; break;
            case 't': token.text += '\t'; break;
            case 'b': token.text += '\b'; break;
            case '"': token.text += '"'; break;
            case '\\': token.text += '\\'; break;
            default:
              // An unknown escape keeps its backslash: \q stays as the two characters \q.
              token.text += '\\';
              token.text += e;
          }
          continue;
        }
        token.text += t;
      }
      if (!closed) {
        reason = "text without closing quote";
        return false;
      }
    } else {
      // The character at i is neither blank nor quote here, so the word has at least one
      // character; the loop moves on, and text[0] below exists. A quote also ends a word, so
      // abc"d" gives a word and a text.
      const size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',' && line[i] != '"' &&
             line[i] != '\r') {
        ++i;
      }
      token.text = std::string(line.substr(start, i - start));
      bool number = true;
      // A minus counts only as the first character, and a lone "-" stays a word.
      size_t k = (token.text[0] == '-') ? 1 : 0;
      if (k == token.text.size()) number = false;
      for (; k < token.text.size(); ++k) {
        if (token.text[k] < '0' || token.text[k] > '9') number = false;
      }
      // The limit of ten characters, sign included, keeps std::stol within a 64-bit long:
      // 9999999999 still converts, while eleven digits become a word, which the checks for a
      // number then refuse.
      if (number && token.text.size() <= 10) {
        token.kind = Token::Kind::Number;
        token.number = std::stol(token.text);
      } else {
        token.kind = Token::Kind::Word;
      }
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

CStringW FromUtf8(const std::string& text) { return CStringW::FromStdUtf8(text); }

struct KeyName {
  const char* name;
  unsigned key;
};

// Letters, digits, function keys and keypad digits are computed in ParseKeyText; this table holds
// the other names, some keys under two of them. The plus key needs a word because a single "+" is
// not accepted as a key.
constexpr KeyName kKeyNames[] = {
    {"Left", VK_LEFT},      {"Right", VK_RIGHT},      {"Up", VK_UP},           {"Down", VK_DOWN},
    {"Home", VK_HOME},      {"End", VK_END},          {"PgUp", VK_PRIOR},      {"PgDn", VK_NEXT},
    {"PageUp", VK_PRIOR},   {"PageDown", VK_NEXT},    {"Ins", VK_INSERT},      {"Insert", VK_INSERT},
    {"Del", VK_DELETE},     {"Delete", VK_DELETE},    {"Enter", VK_RETURN},    {"Return", VK_RETURN},
    {"Esc", VK_ESCAPE},     {"Escape", VK_ESCAPE},    {"Tab", VK_TAB},         {"Space", VK_SPACE},
    {"Backspace", VK_BACK}, {"Back", VK_BACK},        {"Plus", VK_OEM_PLUS},   {"Minus", VK_OEM_MINUS},
    {"Num +", VK_ADD},      {"Num -", VK_SUBTRACT},   {"Num *", VK_MULTIPLY},  {"Num /", VK_DIVIDE},
    {"Num .", VK_DECIMAL},  {"Pause", VK_PAUSE},      {"Apps", VK_APPS},
};

struct StyleWord {
  const char* word;
  uint32_t bits;
};

// Tried for every control kind before the kind's own table, so a word added here hides the same
// word there.
constexpr StyleWord kCommonStyles[] = {
    {"tabstop", WS_TABSTOP}, {"group", WS_GROUP}, {"border", WS_BORDER},
    {"vscroll", WS_VSCROLL}, {"hscroll", WS_HSCROLL},
};

constexpr StyleWord kStaticStyles[] = {
    {"left", SS_LEFT}, {"center", SS_CENTER}, {"right", SS_RIGHT},
    {"noprefix", SS_NOPREFIX}, {"sunken", SS_SUNKEN}, {"notify", SS_NOTIFY},
};

constexpr StyleWord kEditStyles[] = {
    {"multiline", ES_MULTILINE}, {"password", ES_PASSWORD},     {"readonly", ES_READONLY},
    {"number", ES_NUMBER},       {"uppercase", ES_UPPERCASE},   {"autohscroll", ES_AUTOHSCROLL},
    {"autovscroll", ES_AUTOVSCROLL}, {"wantreturn", ES_WANTRETURN}, {"center", ES_CENTER},
    {"right", ES_RIGHT},         {"left", ES_LEFT},
};

constexpr StyleWord kListStyles[] = {
    {"notify", LBS_NOTIFY}, {"sort", LBS_SORT}, {"multiselect", LBS_MULTIPLESEL},
    {"extendedsel", LBS_EXTENDEDSEL}, {"tabstops", LBS_USETABSTOPS},
};

constexpr StyleWord kComboStyles[] = {
    {"simple", CBS_SIMPLE}, {"dropdown", CBS_DROPDOWN}, {"dropdownlist", CBS_DROPDOWNLIST},
    {"sort", CBS_SORT}, {"autohscroll", CBS_AUTOHSCROLL},
};

// The same word can mean other bits than in the control tables: "center" is DS_CENTER here but
// SS_CENTER for a static.
constexpr StyleWord kDialogStyles[] = {
    {"popup", WS_POPUP},          {"child", WS_CHILD},          {"caption", WS_CAPTION},
    {"sysmenu", WS_SYSMENU},      {"modalframe", DS_MODALFRAME}, {"thickframe", WS_THICKFRAME},
    {"center", DS_CENTER},        {"visible", WS_VISIBLE},
};

// The answer is a bool because the bits of a known word may be 0, as SS_LEFT is in the Windows
// API. On false, bits is left as it was.
template <size_t N>
bool FindStyle(const StyleWord (&table)[N], std::string_view word, uint32_t& bits) {
  for (const StyleWord& s : table) {
    if (EqualsNoCase(s.word, word)) {
      bits = s.bits;
      return true;
    }
  }
  return false;
}

// Leaves kind unset when the word is unknown, so a caller must test the answer before reading it.
bool ControlKindOf(std::string_view word, TControlKind& kind) {
  static const std::pair<const char*, TControlKind> kinds[] = {
      {"button", TControlKind::Button},     {"checkbox", TControlKind::CheckBox},
      {"radio", TControlKind::RadioButton}, {"groupbox", TControlKind::GroupBox},
      {"static", TControlKind::Static},     {"edit", TControlKind::Edit},
      {"listbox", TControlKind::ListBox},   {"combobox", TControlKind::ComboBox},
      {"scrollbar", TControlKind::ScrollBar}, {"frame", TControlKind::Frame},
  };
  for (const auto& k : kinds) {
    if (EqualsNoCase(k.first, word)) {
      kind = k.second;
      return true;
    }
  }
  return false;
}

// The style of a control kind before its words.
uint32_t DefaultControlStyle(TControlKind kind) {
  // The style words build on this start value. "hidden" can take WS_VISIBLE away again, but there
  // is no word that removes a tab stop or a border, so adding one here gives it to each control of
  // that kind.
  uint32_t style = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case TControlKind::Button: return style | WS_TABSTOP | BS_PUSHBUTTON;
    case TControlKind::CheckBox: return style | WS_TABSTOP | BS_AUTOCHECKBOX;
    case TControlKind::RadioButton: return style | BS_AUTORADIOBUTTON;
    case TControlKind::GroupBox: return style | BS_GROUPBOX;
    // As the resource compiler: scrolling and wrapping come from the words.
    case TControlKind::Edit: return style | WS_TABSTOP | WS_BORDER;
    case TControlKind::ListBox: return style | WS_TABSTOP | WS_BORDER | WS_VSCROLL;
    case TControlKind::ComboBox: return style | WS_TABSTOP | CBS_DROPDOWNLIST;
    case TControlKind::Frame: return style | SS_ETCHEDFRAME;
    case TControlKind::Static:
    case TControlKind::ScrollBar: return style;
  }
  return style;
}

// Applies one style word to a control; false when the kind does not know it.
bool ApplyControlWord(TControlResource& control, std::string_view word) {
  if (EqualsNoCase(word, "hidden")) {
    control.style &= ~WS_VISIBLE;
    return true;
  }
  if (EqualsNoCase(word, "disabled")) {
    control.style |= WS_DISABLED;
    return true;
  }
  uint32_t bits = 0;
  if (FindStyle(kCommonStyles, word, bits)) {
    control.style |= bits;
    return true;
  }
  switch (control.kind) {
    case TControlKind::Button:
      if (EqualsNoCase(word, "default")) {
        // The button type is a number within the mask, not a set of flags, so the old type is
        // cleared before the new one goes in.
        control.style = (control.style & ~BS_TYPEMASK) | BS_DEFPUSHBUTTON;
        return true;
      }
      return false;
    case TControlKind::CheckBox:
      if (EqualsNoCase(word, "3state")) {
        // Without clearing the type first, the Windows values 3 (BS_AUTOCHECKBOX) and 6
        // (BS_AUTO3STATE) would combine to 7, which is a group box.
        control.style = (control.style & ~BS_TYPEMASK) | BS_AUTO3STATE;
        return true;
      }
      return false;
    case TControlKind::Static:
      if (FindStyle(kStaticStyles, word, bits)) {
        // The alignment words replace each other; the flags add up.
        if (bits <= SS_RIGHT) control.style = (control.style & ~SS_TYPEMASK) | bits;
        else control.style |= bits;
        return true;
      }
      return false;
    case TControlKind::Edit:
      if (FindStyle(kEditStyles, word, bits)) {
        // Alignment sits in the low two bits, so the last alignment word wins: "center right"
        // gives 1, then 2, not 3. Larger values are flags and add up.
        if (bits <= ES_RIGHT) control.style = (control.style & ~uint32_t{3}) | bits;
        else control.style |= bits;
        return true;
      }
      return false;
    case TControlKind::ListBox:
      if (FindStyle(kListStyles, word, bits)) {
        control.style |= bits;
        return true;
      }
      return false;
    case TControlKind::ComboBox:
      if (FindStyle(kComboStyles, word, bits)) {
        // The default is CBS_DROPDOWNLIST, 3 in the Windows API. Or-ing "simple" (1) into it would
        // leave 3, so the type is replaced; the other words are flags.
        if (bits <= CBS_DROPDOWNLIST) control.style = (control.style & ~CBS_TYPEMASK) | bits;
        else control.style |= bits;
        return true;
      }
      return false;
    case TControlKind::ScrollBar:
      if (EqualsNoCase(word, "horizontal")) {
        // Horizontal is the absence of SBS_VERT, so of two direction words the later one wins.
        control.style &= ~SBS_VERT;
        return true;
      }
      if (EqualsNoCase(word, "vertical")) {
        control.style |= SBS_VERT;
        return true;
      }
      return false;
    case TControlKind::RadioButton:
    case TControlKind::GroupBox:
    case TControlKind::Frame:
      return false;
  }
  return false;
}

// Keeps ids unique within a list, so the first match of a Find method is also the latest
// definition. A replaced entry keeps its place in the list. The item is moved from, and the parser
// resets its own copy at the next block head.
template <class T>
void ReplaceOrAdd(std::vector<T>& list, T&& item) {
  for (T& existing : list) {
    if (existing.id == item.id) {
      existing = std::move(item);
      return;
    }
  }
  list.push_back(std::move(item));
}

// The parser of one text: a small state machine over the lines.
class Parser {
 public:
  // Keeps references to the four lists, which must outlive the parser; results and errors go
  // straight into them.
  Parser(std::vector<TMenuResource>& menus, std::vector<TAccelResource>& accels,
         std::vector<TDialogResource>& dialogs, std::vector<std::string>& errors, const std::string& name)
      : m_menus(menus), m_accels(accels), m_dialogs(dialogs), m_errors(errors), m_name(name) {}

  void Run(std::string_view text) {
    // Drops a UTF-8 byte order mark, which would otherwise become part of the first keyword.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNumber = 0;
    while (!text.empty()) {
      const size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // The last line may lack a newline: find then answers npos, and the whole rest is consumed,
      // which ends the loop.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      ++lineNumber;
      // Blank and comment lines are counted as well, so the number in an error matches the line in
      // an editor.
      m_line = lineNumber;
      size_t first = line.find_first_not_of(" \t\r");
      // A "#" starts a comment only as the first non-blank character; further along the line it is
      // an ordinary character.
      if (first == std::string_view::npos || line[first] == '#') continue;
      std::vector<Token> tokens;
      std::string reason;
      if (!Tokenize(line, tokens, reason)) {
        Error(reason);
        continue;
      }
      // A line of only separators (commas) holds no statement.
      if (tokens.empty()) continue;
      Statement(tokens);
    }
    // Blocks are stored at their "end", so one still open here is reported and dropped.
    if (m_state != State::Top) Error("block without \"end\" at the end of the file");
    FinishBlock();
  }

 private:
  enum class State { Top, Menu, Accelerators, Dialog, Skip };

  // Records a message such as: menus.txt:12: expected: menu <id>. The same text goes to the debug
  // output.
  void Error(const std::string& reason) {
    std::string message = m_name + ":" + std::to_string(m_line) + ": " + reason;
    DebugTrace("resource %s", message.c_str());
    m_errors.push_back(std::move(message));
  }

  // Quoted text is not a keyword: a line holding "end" in quotes does not close a block.
  static bool IsWord(const Token& t, const char* word) {
    return t.kind == Token::Kind::Word && EqualsNoCase(t.text, word);
  }

  void Statement(const std::vector<Token>& t) {
    switch (m_state) {
      case State::Top: TopStatement(t); break;
      case State::Menu: MenuStatement(t); break;
      case State::Accelerators: AcceleratorStatement(t); break;
      case State::Dialog: DialogStatement(t); break;
      case State::Skip:
        // Popups have an "end" of their own, so they are counted. In a skipped menu with one
        // popup, the depth goes to 1 at the popup and back to 0 at the first "end"; the second
        // "end" returns to Top.
        if (IsWord(t[0], "end")) {
          if (m_skipDepth == 0) m_state = State::Top;
          else --m_skipDepth;
        } else if (IsWord(t[0], "popup")) {
          ++m_skipDepth;
        }
        break;
    }
  }

  // A block whose head is wrong is skipped up to its "end".
  void SkipBlock(const std::string& reason) {
    // Without skipping, each line of the block would be read at the top level and reported as an
    // unknown statement.
    Error(reason);
    m_state = State::Skip;
    m_skipDepth = 0;
  }

  void TopStatement(const std::vector<Token>& t) {
    const bool hasId = t.size() >= 2 && t[1].kind == Token::Kind::Number && t[1].number >= 0;
    if (IsWord(t[0], "menu")) {
      if (!hasId || t.size() != 2) return SkipBlock("expected: menu <id>");
      m_menu = TMenuResource();
      m_menu.id = static_cast<unsigned>(t[1].number);
      m_stack.clear();
      m_dropPopup.clear();
      m_state = State::Menu;
    } else if (IsWord(t[0], "accelerators")) {
      if (!hasId || t.size() != 2) return SkipBlock("expected: accelerators <id>");
      m_accel = TAccelResource();
      m_accel.id = static_cast<unsigned>(t[1].number);
      m_state = State::Accelerators;
    } else if (IsWord(t[0], "dialog")) {
      // The size test must come first: t[2] and the range 3 to 7 are read without further bounds
      // checks.
      if (!hasId || t.size() != 7 || t[2].kind != Token::Kind::Text || !AllNumbers(t, 3, 7)) {
        return SkipBlock("expected: dialog <id> \"caption\" x y cx cy");
      }
      m_dialog = TDialogResource();
      m_dialog.id = static_cast<unsigned>(t[1].number);
      m_dialog.caption = FromUtf8(t[2].text);
      m_dialog.x = static_cast<int>(t[3].number);
      m_dialog.y = static_cast<int>(t[4].number);
      m_dialog.cx = static_cast<int>(t[5].number);
      m_dialog.cy = static_cast<int>(t[6].number);
      // The style of a dialog without a "style" statement; such a statement replaces it as a
      // whole.
      m_dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
      m_state = State::Dialog;
    } else {
      // The state stays Top, so the next line is tried as a new statement. A stray "end" ends up
      // here too.
      Error("unknown statement \"" + t[0].text + "\"");
    }
  }

  static bool AllNumbers(const std::vector<Token>& t, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (t[i].kind != Token::Kind::Number) return false;
    }
    return true;
  }

  // The list new items go to: that of the innermost open popup, or the menu's own. Pushing to or
  // popping from m_stack can invalidate the reference, so it is fetched anew for each use.
  std::vector<TMenuResourceItem>& CurrentItems() {
    return m_stack.empty() ? m_menu.items : m_stack.back().items;
  }

  void MenuStatement(const std::vector<Token>& t) {
    if (IsWord(t[0], "end")) {
      if (m_stack.empty()) {
        ReplaceOrAdd(m_menus, std::move(m_menu));
        m_state = State::Top;
      } else {
        // The popup is moved out and popped before CurrentItems is called, so that the call
        // answers its parent's list. With menu 3050 holding only "&File", the first "end" adds the
        // popup to the menu and the second stores the menu.
        TMenuResourceItem popup = std::move(m_stack.back());
        const bool dropped = m_dropPopup.back();
        m_stack.pop_back();
        m_dropPopup.pop_back();
        // A popup with a faulty head is dropped here together with the items read into it.
        if (!dropped) CurrentItems().push_back(std::move(popup));
      }
      return;
    }
    TMenuResourceItem item;
    size_t next = 0;
    if (IsWord(t[0], "separator")) {
      if (t.size() != 1) return Error("\"separator\" takes nothing");
      item.kind = TMenuResourceItem::Kind::Separator;
      CurrentItems().push_back(std::move(item));
      return;
    }
    if (IsWord(t[0], "popup")) {
      if (t.size() < 2 || t[1].kind != Token::Kind::Text) {
        // Keep the nesting so that the popup's "end" closes it.
        Error("expected: popup \"text\"");
        item.kind = TMenuResourceItem::Kind::Popup;
        m_stack.push_back(std::move(item));
        m_dropPopup.push_back(true);
        return;
      }
      item.kind = TMenuResourceItem::Kind::Popup;
      item.text = FromUtf8(t[1].text);
      next = 2;
    } else if (IsWord(t[0], "item")) {
      if (t.size() < 3 || t[1].kind != Token::Kind::Number || t[1].number < 0 || t[2].kind != Token::Kind::Text) {
        return Error("expected: item <id> \"text\"");
      }
      item.id = static_cast<unsigned>(t[1].number);
      item.text = FromUtf8(t[2].text);
      next = 3;
    } else {
      return Error("unknown menu statement \"" + t[0].text + "\"");
    }
    // next is the index of the first state word: 2 after popup and its text, 3 after item, its id
    // and its text.
    for (size_t i = next; i < t.size(); ++i) {
      if (IsWord(t[i], "grayed")) {
        item.grayed = true;
      } else if (IsWord(t[i], "checked")) {
        item.checked = true;
      } else {
        Error("unknown menu item state \"" + t[i].text + "\"");
        // One unknown state word drops the whole item. A popup is still pushed, marked as dropped,
        // because its "end" would otherwise close the block around it.
        if (item.kind == TMenuResourceItem::Kind::Popup) {
          m_stack.push_back(std::move(item));
          m_dropPopup.push_back(true);
        }
        return;
      }
    }
    if (item.kind == TMenuResourceItem::Kind::Popup) {
      m_stack.push_back(std::move(item));
      m_dropPopup.push_back(false);
    } else {
      CurrentItems().push_back(std::move(item));
    }
  }

  void AcceleratorStatement(const std::vector<Token>& t) {
    if (IsWord(t[0], "end")) {
      ReplaceOrAdd(m_accels, std::move(m_accel));
      m_state = State::Top;
      return;
    }
    // Command 0 is refused here, although a menu item may have id 0.
    if (!IsWord(t[0], "key") || t.size() != 3 || t[1].kind != Token::Kind::Text ||
        t[2].kind != Token::Kind::Number || t[2].number <= 0) {
      return Error("expected: key \"key text\" <command>");
    }
    TAccelEntry entry;
    // "Ctrl+S" gives key 83, the code of 'S', and modifiers FCONTROL. A key that does not parse
    // costs only this entry; the table goes on.
    if (!TModuleResources::ParseKeyText(t[1].text, entry.key, entry.modifiers)) {
      return Error("unknown key \"" + t[1].text + "\"");
    }
    entry.command = static_cast<unsigned>(t[2].number);
    m_accel.entries.push_back(entry);
  }

  void DialogStatement(const std::vector<Token>& t) {
    if (IsWord(t[0], "end")) {
      ReplaceOrAdd(m_dialogs, std::move(m_dialog));
      m_state = State::Top;
      return;
    }
    if (IsWord(t[0], "font")) {
      if (t.size() != 3 || t[1].kind != Token::Kind::Number || t[1].number <= 0 || t[2].kind != Token::Kind::Text) {
        return Error("expected: font <points> \"face\"");
      }
      m_dialog.fontSize = static_cast<int>(t[1].number);
      m_dialog.fontFace = FromUtf8(t[2].text);
      return;
    }
    if (IsWord(t[0], "style")) {
      // Collected in a local and assigned after the last word, so an unknown word leaves the
      // dialog's style as it was. "style" without words sets 0.
      uint32_t style = 0;
      for (size_t i = 1; i < t.size(); ++i) {
        uint32_t bits = 0;
        if (t[i].kind != Token::Kind::Word || !FindStyle(kDialogStyles, t[i].text, bits)) {
          return Error("unknown dialog style \"" + t[i].text + "\"");
        }
        style |= bits;
      }
      m_dialog.style = style;
      return;
    }
    TControlKind kind;
    if (t[0].kind != Token::Kind::Word || !ControlKindOf(t[0].text, kind)) {
      return Error("unknown control kind \"" + t[0].text + "\"");
    }
    if (t.size() < 7 || t[1].kind != Token::Kind::Number || t[2].kind != Token::Kind::Text || !AllNumbers(t, 3, 7)) {
      return Error("expected: " + t[0].text + " <id> \"text\" x y cx cy [styles]");
    }
    TControlResource control;
    control.kind = kind;
    // Control ids may be negative, unlike the other ids, and are cut to 16 bits: -1 becomes 65535.
    control.id = static_cast<unsigned>(t[1].number & 0xFFFF);
    control.text = FromUtf8(t[2].text);
    control.x = static_cast<int>(t[3].number);
    control.y = static_cast<int>(t[4].number);
    control.cx = static_cast<int>(t[5].number);
    control.cy = static_cast<int>(t[6].number);
    control.style = DefaultControlStyle(kind);
    for (size_t i = 7; i < t.size(); ++i) {
      // The control is still a local here, so one unknown style word drops all of it rather than
      // adding it with part of its styles.
      if (t[i].kind != Token::Kind::Word || !ApplyControlWord(control, t[i].text)) {
        return Error("unknown style \"" + t[i].text + "\" of a " + t[0].text);
      }
    }
    m_dialog.controls.push_back(std::move(control));
  }

  // The half-built menu, table or dialog may stay behind, since each block head starts with a
  // fresh one.
  void FinishBlock() {
    m_stack.clear();
    m_dropPopup.clear();
    m_state = State::Top;
  }

  std::vector<TMenuResource>& m_menus;
  std::vector<TAccelResource>& m_accels;
  std::vector<TDialogResource>& m_dialogs;
  std::vector<std::string>& m_errors;
  std::string m_name;
  int m_line = 0;
  State m_state = State::Top;
  // Popups open inside the skipped block, not counting the block itself.
  int m_skipDepth = 0;
  TMenuResource m_menu;
  // The open popups, outermost first. m_dropPopup runs parallel to it, so both must be pushed and
  // popped together.
  std::vector<TMenuResourceItem> m_stack;
  std::vector<bool> m_dropPopup;
  TAccelResource m_accel;
  TDialogResource m_dialog;
};

bool ReadFile(const std::string& path, std::string& text) { return sys::ReadRegularFile(path, text); }

// stat follows symbolic links, so a link to a regular file counts; a folder of that name does not.
bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder of a language module (null: the current one); empty for none.
std::string FolderOf(const void* module) { return Installed<IResourceModules>::Get().GetModuleFolder(module); }

}  // namespace

void TModuleResources::Parse(std::string_view text, const std::string& name) {
  // A new parser for each text, so a block cannot run on from one file into the next, while the
  // lists keep what earlier texts added.
  Parser parser(m_menus, m_accelerators, m_dialogs, m_errors, name);
  parser.Run(text);
}

void TModuleResources::LoadFolder(const std::string& folder) {
  m_folder = folder;
  // Paths are built by plain appending, in FindBitmapFile too, so the folder must end in a slash.
  if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
  // The order decides between equal ids: a menu 3050 in dialogs.txt replaces the one from
  // menus.txt.
  for (const char* file : {"menus.txt", "dialogs.txt"}) {
    std::string text;
    if (ReadFile(m_folder + file, text)) Parse(text, file);
  }
}

// The pointer leads into the vector; a later Parse on this object may move or replace the entry.
const TMenuResource* TModuleResources::FindMenu(unsigned id) const {
  for (const TMenuResource& menu : m_menus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

const TAccelResource* TModuleResources::FindAccelerators(unsigned id) const {
  for (const TAccelResource& table : m_accelerators) {
    if (table.id == id) return &table;
  }
  return nullptr;
}

const TDialogResource* TModuleResources::FindDialog(unsigned id) const {
  for (const TDialogResource& dialog : m_dialogs) {
    if (dialog.id == id) return &dialog;
  }
  return nullptr;
}

std::string TModuleResources::FindBitmapFile(unsigned id) const {
  // A set filled by Parse alone has no folder and so no bitmaps. Otherwise the disk is asked at
  // each call, unlike the text resources, which are read once.
  if (m_folder.empty()) return {};
  for (const char* extension : {".png", ".bmp", ".xpm"}) {
    std::string path = m_folder + "bitmaps/" + std::to_string(id) + extension;
    if (FileExists(path)) return path;
  }
  return {};
}

const TModuleResources& TModuleResources::ForModule(const void* module) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<TModuleResources>> cache;
  static const TModuleResources empty;
  // Found before the lock is taken, so the module lookup does not run under the mutex.
  const std::string folder = FolderOf(module);
  if (folder.empty()) return empty;
  std::lock_guard<std::mutex> lock(mutex);
  // Modules with the same folder share one set. Loading happens under the lock, so two threads
  // cannot load a folder twice, but a first load makes the others wait. Entries are not removed,
  // which keeps the returned references valid.
  std::unique_ptr<TModuleResources>& entry = cache[folder];
  if (!entry) {
    entry = std::make_unique<TModuleResources>();
    entry->LoadFolder(folder);
  }
  return *entry;
}

namespace {

// The module's answer, else the main module's (an empty answer is none).
template <class T, class Lookup>
T FindWithFallback(const void* module, Lookup lookup) {
  // An empty answer is T{}: a null pointer for the tables, an empty string for a bitmap path.
  T found = lookup(TModuleResources::ForModule(module));
  if (found != T{}) return found;
  const void* main = Installed<IResourceModules>::Get().GetMainModule();
  // Compares folders, not module pointers, because a null module and the main module can name the
  // same folder; a second search there would find nothing new.
  if (main == nullptr || FolderOf(main) == FolderOf(module)) return found;
  return lookup(TModuleResources::ForModule(main));
}

}  // namespace

const TMenuResource* TModuleResources::LoadMenu(const void* module, unsigned id) {
  return FindWithFallback<const TMenuResource*>(module, [id](const TModuleResources& r) { return r.FindMenu(id); });
}

const TAccelResource* TModuleResources::LoadAccelerators(const void* module, unsigned id) {
  return FindWithFallback<const TAccelResource*>(module,
                                                 [id](const TModuleResources& r) { return r.FindAccelerators(id); });
}

const TDialogResource* TModuleResources::LoadDialog(const void* module, unsigned id) {
  return FindWithFallback<const TDialogResource*>(module,
                                                  [id](const TModuleResources& r) { return r.FindDialog(id); });
}

// The module's own image wins in whichever format it has, even when the main module has a .png and
// the module only an .xpm.
std::string TModuleResources::LoadBitmapFile(const void* module, unsigned id) {
  return FindWithFallback<std::string>(module, [id](const TModuleResources& r) { return r.FindBitmapFile(id); });
}

bool TModuleResources::ParseKeyText(std::string_view text, unsigned& key, unsigned& modifiers) {
  // Modifiers is written even when the answer is false; key is set only on success.
  modifiers = 0;
  for (;;) {
    bool found = false;
    // Passes repeat until no prefix matches, so the order of modifiers is free. "Shift+Ctrl+F9"
    // loses "Shift+" in the first pass and "Ctrl+" in the second, giving 0x04 | 0x08 = 0x0C with
    // "F9" left.
    for (const auto& [prefix, flag] : {std::pair<const char*, unsigned>{"Ctrl+", FCONTROL},
                                       std::pair<const char*, unsigned>{"Shift+", FSHIFT},
                                       std::pair<const char*, unsigned>{"Alt+", FALT}}) {
      const std::string_view p(prefix);
      // The size must be greater, not equal, so that a key name remains: "Ctrl+" alone is not
      // stripped and fails below.
      if (text.size() > p.size() && EqualsNoCase(text.substr(0, p.size()), p)) {
        modifiers |= flag;
        text.remove_prefix(p.size());
        found = true;
      }
    }
    if (!found) break;
  }
  // The virtual key of a letter or digit is its upper-case ASCII code, so "s" and "S" both give
  // 83.
  if (text.size() == 1) {
    char c = text[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      key = static_cast<unsigned>(c);
      return true;
    }
    return false;
  }
  // A lone "F" was taken as the letter above. "F12" gives n = 12 and VK_F1 + 11; "F0" and "F25"
  // fall through to the name table and fail there.
  if (text.size() >= 2 && (text[0] == 'F' || text[0] == 'f')) {
    unsigned n = 0;
    bool digits = true;
    for (size_t i = 1; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') digits = false;
      else n = n * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (digits && text.size() <= 3 && n >= 1 && n <= 24) {
      key = VK_F1 + n - 1;
      return true;
    }
  }
  // "Num 7" gives VK_NUMPAD0 + 7. "Num +" has the same length but no digit, so it goes on to the
  // table.
  if (text.size() == 5 && EqualsNoCase(text.substr(0, 4), "Num ") && text[4] >= '0' && text[4] <= '9') {
    key = VK_NUMPAD0 + static_cast<unsigned>(text[4] - '0');
    return true;
  }
  for (const KeyName& name : kKeyNames) {
    if (EqualsNoCase(name.name, text)) {
      key = name.key;
      return true;
    }
  }
  return false;
}

}  // namespace OWL
