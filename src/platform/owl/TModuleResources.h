#pragma once
// The menus, accelerator tables, dialog templates and bitmaps of a language
// module, read from its folder (see shell/LanguageModule.h).
//
// Files of a module folder: "menus.txt" and "dialogs.txt" hold resources in
// the one format below (either file may hold any kind); a bitmap is an image
// file "bitmaps/<id>.png" (or .bmp, or .xpm, tried in that order).
//
// Format: UTF-8 text, one statement per line; a line starting with "#" is a
// comment. A statement is a keyword and its arguments: numbers, words and
// texts in double quotes (escapes \" \\ \n \t, and \b, which separates a menu
// item's text from its key text); commas count as blanks. Blocks end with
// "end". Positions and sizes of dialogs and controls are dialog units.
//
//   menu 3050
//     popup "&File"
//       item 2141 "&New...\bCtrl+N"
//       separator
//       item 2147 "Sa&ve all" grayed
//     end
//   end
//
//   accelerators 2501
//     key "Ctrl+S" 2145
//     key "Shift+F9" 2261
//   end
//
//   dialog 4088 "Printing" 0, 0, 235, 71
//     font 8 "MS Shell Dlg 2"
//     style popup caption sysmenu modalframe
//     button 2 "&Cancel" 88, 48, 56, 14 default
//     static 104 "Now printing Page %d" 14, 8, 84, 8 left
//   end
//
// Menu items take the state words "grayed" and "checked". Keys are modifiers
// "Ctrl+", "Shift+", "Alt+" and a key name: a letter or digit, F1 to F24,
// Left, Right, Up, Down, Home, End, PgUp, PgDn, Ins, Del, Enter, Esc, Tab,
// Space, Backspace, Plus, Minus, "Num 0" to "Num 9", "Num +", "Num -",
// "Num *", "Num /", "Num ." (the keypad's decimal key).
// Controls: button, checkbox, radio, groupbox, static, edit, listbox,
// combobox, scrollbar, frame; each "kind id text x y cx cy" and style words:
//   every kind: hidden disabled tabstop group border
//   button: default; checkbox: 3state; static: left center right noprefix sunken
//   edit: multiline password readonly number uppercase autohscroll autovscroll
//         wantreturn center right vscroll hscroll
//   listbox: notify sort multiselect extendedsel tabstops vscroll hscroll
//   combobox: simple dropdown dropdownlist sort autohscroll vscroll
//   scrollbar: horizontal vertical
// A dialog's style words: popup child caption sysmenu modalframe thickframe
// center visible.
//
// Lookups name a module (null: the current language module) and fall back to
// the main (English) module when the module lacks the resource.
//
// Errors: a statement that does not parse is skipped and recorded (file,
// line and reason) in GetErrors, and a "QUL_DEBUG :" line goes to the debug
// output; a missing file is no error. Lookups of unknown ids answer null or
// an empty path.
// Threads: any thread; the modules' resources are read once and kept.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CStringW.h"

namespace OWL {

struct TMenuResourceItem {
  enum class Kind { Item, Separator, Popup };
  Kind kind = Kind::Item;
  unsigned id = 0;
  CStringW text;
  bool grayed = false;
  bool checked = false;
  std::vector<TMenuResourceItem> items;  // a popup's items
};

struct TMenuResource {
  unsigned id = 0;
  std::vector<TMenuResourceItem> items;
};

// Modifier flags of accelerator entries.
constexpr unsigned FSHIFT = 0x04;
constexpr unsigned FCONTROL = 0x08;
constexpr unsigned FALT = 0x10;

struct TAccelEntry {
  unsigned key = 0;        // virtual key
  unsigned modifiers = 0;  // FSHIFT, FCONTROL, FALT
  unsigned command = 0;
};

struct TAccelResource {
  unsigned id = 0;
  std::vector<TAccelEntry> entries;
};

enum class TControlKind { Button, CheckBox, RadioButton, GroupBox, Static, Edit, ListBox, ComboBox, ScrollBar, Frame };

struct TControlResource {
  TControlKind kind = TControlKind::Static;
  unsigned id = 0;
  CStringW text;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  uint32_t style = 0;  // WS_ bits and the kind's own bits (WindowStyles.h)
};

struct TDialogResource {
  unsigned id = 0;
  CStringW caption;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  int fontSize = 8;  // points
  CStringW fontFace;
  uint32_t style = 0;
  std::vector<TControlResource> controls;
};

class TModuleResources {
 public:
  // Adds the resources of a text in the format above; the name appears in
  // the recorded errors. A later resource with the same id replaces the earlier.
  void Parse(std::string_view text, const std::string& name);
  // Reads the resource files of a module folder.
  void LoadFolder(const std::string& folder);

  const TMenuResource* FindMenu(unsigned id) const;
  const TAccelResource* FindAccelerators(unsigned id) const;
  const TDialogResource* FindDialog(unsigned id) const;
  // The path of the bitmap file of the id; empty when there is none.
  std::string FindBitmapFile(unsigned id) const;
  const std::vector<std::string>& GetErrors() const { return m_errors; }

  // The resources of a module (a LanguageModule; null: the current one).
  static const TModuleResources& ForModule(const void* module);
  // Lookups in the module, then in the main module.
  static const TMenuResource* LoadMenu(const void* module, unsigned id);
  static const TAccelResource* LoadAccelerators(const void* module, unsigned id);
  static const TDialogResource* LoadDialog(const void* module, unsigned id);
  static std::string LoadBitmapFile(const void* module, unsigned id);

  // A key text ("Ctrl+S") as key and modifiers; false when it does not parse.
  static bool ParseKeyText(std::string_view text, unsigned& key, unsigned& modifiers);

 private:
  std::string m_folder;
  std::vector<TMenuResource> m_menus;
  std::vector<TAccelResource> m_accelerators;
  std::vector<TDialogResource> m_dialogs;
  std::vector<std::string> m_errors;
};

}  // namespace OWL
