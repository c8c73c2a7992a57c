// Menus, accelerator tables, dialog templates and bitmaps come from the
// language module's resource files.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../common/MenuMnemonics.h"
#include "../common/OddPaths.h"
#include "test_temp_module.h"
#include "platform/owl/TAccelTable.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TMenu.h"
#include "platform/owl/TModuleResources.h"
#include "platform/sys/WindowMessages.h"
#include "platform/owl/WindowStyles.h"
#include "shell/LangMgr.h"
#include "shell/LanguageModule.h"
#include "../common/TestText.h"

namespace {

using menutest::CollectRepeatedMnemonics;
using menutest::Mnemonic;

using testtext::W;

// Checks how menus, accelerator tables, dialog templates and bitmaps are read from text files,
// from two sides. The earlier tests look up the resources of the running program's main language
// module and scan the ids for layout and mnemonic clashes, so they judge the shipped data as much
// as the reader. The later ones feed small texts, through a temporary module folder or straight
// into Parse, and compare the result field by field. A temporary module is loaded once, at its
// first use, so its files must be written before that.
TEST(ModuleResources, ShippedEnglishFilesParseWithoutErrors) {
  const LanguageModule* english = GetLangMgr()->GetMainModule();
  ASSERT_NE(english, nullptr);
  const OWL::TModuleResources& resources = OWL::TModuleResources::ForModule(english);
  // The message is evaluated only when the expectation fails, that is when the list has an entry,
  // so front() is not called on an empty list.
  EXPECT_TRUE(resources.GetErrors().empty()) << resources.GetErrors().front();
  EXPECT_NE(resources.FindMenu(3050), nullptr);
  EXPECT_NE(resources.FindMenu(3052), nullptr);
  EXPECT_NE(resources.FindAccelerators(2501), nullptr);
  EXPECT_NE(resources.FindDialog(4088), nullptr);
}

// No shown control of a shipped dialog runs under one of its push buttons
// (a group box may hold buttons), and none leaves the dialog's room.
TEST(ModuleResources, ShippedDialogsKeepTheirButtonsClear) {
  const LanguageModule* english = GetLangMgr()->GetMainModule();
  ASSERT_NE(english, nullptr);
  const OWL::TModuleResources& resources = OWL::TModuleResources::ForModule(english);
  int dialogs = 0;
  // Ids are probed one by one, and a gap gives null. A dialog numbered 20000 or higher would
  // escape this test, so the bound must grow with the ids.
  for (unsigned id = 1; id < 20000; ++id) {
    const OWL::TDialogResource* dialog = resources.FindDialog(id);
    if (dialog == nullptr) continue;
    ++dialogs;
    for (const OWL::TControlResource& control : dialog->controls) {
      if ((control.style & WS_VISIBLE) == 0) continue;  // hidden until the code shows it
      // A closed combo box counts as 12 high, whatever its cy says. One at y 20 with cy 60 ends at
      // 32 here, not at 80, so its list may drop beyond the dialog's edge.
      const int height = control.kind == OWL::TControlKind::ComboBox ? 12 : control.cy;
      EXPECT_LE(control.x + control.cx, dialog->cx) << "dialog " << id << ": control " << control.id;
      EXPECT_LE(control.y + height, dialog->cy) << "dialog " << id << ": control " << control.id;
    }
    // Buttons are compared with the other controls and with one another, so two overlapping
    // buttons are reported twice, once from each side.
    for (const OWL::TControlResource& button : dialog->controls) {
      if (button.kind != OWL::TControlKind::Button) continue;
      for (const OWL::TControlResource& other : dialog->controls) {
        if (&other == &button || other.kind == OWL::TControlKind::GroupBox) continue;
        if ((other.style & WS_VISIBLE) == 0 || (button.style & WS_VISIBLE) == 0) continue;
        // A combo box's height is that of its dropped list.
        const int otherHeight = other.kind == OWL::TControlKind::ComboBox ? 12 : other.cy;
        // Two rectangles are apart when one ends where the other begins or before, on either axis.
        // With a button at x 140 and 50 wide, a control at x 190 touches it and passes, while one
        // at 189 fails if their heights overlap too.
        const bool apart = other.x >= button.x + button.cx || button.x >= other.x + other.cx ||
                           other.y >= button.y + button.cy || button.y >= other.y + otherHeight;
        EXPECT_TRUE(apart) << "dialog " << id << ": control " << other.id << " lies under button " << button.id;
      }
    }
  }
  // Guards against an empty pass: if no dialogs were found, the loops above would have nothing to
  // fail on.
  EXPECT_GT(dialogs, 50);
}

// Every mnemonic of a shipped dialog is its own (Alt and the letter reach
// one control only), and the mnemonic of a label reaches a control of its
// own: the next control in the template that is no label, which no other
// label leads to (as "&Group" and "&File" above two lists must each lead to
// their list). Texts of lists, edits and combo boxes are no labels.
TEST(ModuleResources, ShippedDialogsHaveOneControlPerMnemonic) {
  const LanguageModule* english = GetLangMgr()->GetMainModule();
  ASSERT_NE(english, nullptr);
  const OWL::TModuleResources& resources = OWL::TModuleResources::ForModule(english);
  int dialogs = 0;
  for (unsigned id = 1; id < 20000; ++id) {
    const OWL::TDialogResource* dialog = resources.FindDialog(id);
    if (dialog == nullptr) continue;
    ++dialogs;
    // Both maps start empty for each dialog, as the same letter may serve in two different
    // dialogs.
    std::map<char16_t, unsigned> letters;  // mnemonic, control
    std::map<size_t, unsigned> buddies;    // control position, label
    for (size_t i = 0; i < dialog->controls.size(); ++i) {
      const OWL::TControlResource& control = dialog->controls[i];
      // This is about the kind of text, not about WS_VISIBLE: hidden controls are checked too,
      // since they share the dialog's letters once they appear. A static with SS_NOPREFIX is left
      // out because its "&" is an ordinary character.
      const bool shown = control.kind == OWL::TControlKind::Button || control.kind == OWL::TControlKind::CheckBox ||
                         control.kind == OWL::TControlKind::RadioButton || control.kind == OWL::TControlKind::GroupBox ||
                         (control.kind == OWL::TControlKind::Static && (control.style & SS_NOPREFIX) == 0);
      if (!shown) continue;
      const char16_t letter = Mnemonic(control.text);
      if (letter == 0) continue;
      // emplace leaves an existing entry alone, so on a clash "at" points to the control that had
      // the letter first, and the message can name both.
      const auto [at, added] = letters.emplace(letter, control.id);
      EXPECT_TRUE(added) << "dialog " << id << ": Alt+" << static_cast<char>(letter) << " of control " << control.id
                         << " and of control " << at->second;
      if (control.kind != OWL::TControlKind::Static && control.kind != OWL::TControlKind::GroupBox) continue;
      // Labels in a row are stepped over together. With "&Group" at 0, "&File" at 1 and a list at
      // 2, both searches stop at 2, and the second label then fails to claim it. A label placed
      // directly before its own control avoids this.
      size_t next = i + 1;
      while (next < dialog->controls.size() && (dialog->controls[next].kind == OWL::TControlKind::Static ||
                                                dialog->controls[next].kind == OWL::TControlKind::GroupBox ||
                                                dialog->controls[next].kind == OWL::TControlKind::Frame)) {
        ++next;
      }
      EXPECT_LT(next, dialog->controls.size()) << "dialog " << id << ": label " << control.id << " leads nowhere";
      // The expectation above reports but does not stop the test, so this check keeps the code
      // below from indexing past the last control.
      if (next >= dialog->controls.size()) continue;
      const auto [buddy, own] = buddies.emplace(next, control.id);
      EXPECT_TRUE(own) << "dialog " << id << ": labels " << buddy->second << " and " << control.id
                       << " lead to the same control " << dialog->controls[next].id;
    }
  }
  EXPECT_GT(dialogs, 50);
}

// Every menu of every shipped language module gives each mnemonic to one
// item of a pop-up (Alt+F, C closes; Alt+1, E opens), and so does each menu
// bar the program puts together: a table window's File to Tools, the kind's
// menus (titled from the string table), Window and Help.
TEST(ModuleResources, ShippedMenusHaveOneItemPerMnemonic) {
  const LanguageModule* english = GetLangMgr()->GetMainModule();
  ASSERT_NE(english, nullptr);
  // If the path ends in a slash, the first parent_path drops just the slash and the second climbs
  // one folder: "languages/english/" gives "languages/english", then "languages".
  const std::filesystem::path languages = std::filesystem::path(english->GetFolder()).parent_path().parent_path();
  int modules = 0;
  for (const auto& entry : std::filesystem::directory_iterator(languages)) {
    if (!entry.is_directory()) continue;
    // The module is owned by this pass of the loop, so nothing that points into it may be kept for
    // the next one. A folder that gives no module is passed over.
    std::unique_ptr<LanguageModule> module = LanguageModule::Load(entry.path().string());
    if (module == nullptr) continue;
    ++modules;
    SCOPED_TRACE(entry.path().string());
    const OWL::TModuleResources& resources = OWL::TModuleResources::ForModule(module.get());
    // Repeats are gathered over the module's menus and bars and compared once at the end, so one
    // failure lists them together.
    std::vector<std::string> repeated;
    int menus = 0;
    for (unsigned id = 1; id < 65536; ++id) {
      const OWL::TMenuResource* menu = resources.FindMenu(id);
      if (menu == nullptr) continue;
      ++menus;
      CollectRepeatedMnemonics(menutest::MenuOfItems(menu->items), "menu " + std::to_string(id), repeated);
    }
    EXPECT_GE(menus, 10);
    // The bars of the kinds' table windows: 3051's pop-ups, the kind's
    // menus, Window (3272) and Help (3271).
    const OWL::TMenuResource* table = resources.FindMenu(3051);
    // Stops the whole test, not just this language, because the bars below are built from this
    // menu's items.
    ASSERT_NE(table, nullptr);
    // The title comes from the module under test, so the letters checked are those of its own
    // language. It stands in the bar without items below it.
    const auto title = [&](unsigned id) {
      OWL::TMenuResourceItem item;
      item.kind = OWL::TMenuResourceItem::Kind::Item;
      item.text = module->GetString(id);
      return item;
    };
    // Each inner list holds the string ids of one kind's menu titles and makes one bar. None may
    // be empty, as its first id names the bar in the messages.
    const std::vector<std::vector<unsigned>> kindMenus = {{7060, 7061}, {7063, 7064}, {7510}, {7811}, {9001, 9002}};
    for (const std::vector<unsigned>& kind : kindMenus) {
      std::vector<OWL::TMenuResourceItem> bar;
      for (const OWL::TMenuResourceItem& item : table->items) {
        OWL::TMenuResourceItem top = item;
        // The bar needs the titles alone. The items under them were already checked when the loop
        // above reached menu 3051.
        top.items.clear();
        bar.push_back(top);
      }
      for (unsigned id : kind) bar.push_back(title(id));
      bar.push_back(title(3272));
      bar.push_back(title(3271));
      CollectRepeatedMnemonics(menutest::MenuOfItems(bar), "menu bar with " + module->GetString(kind[0]).ToStdUtf8(), repeated);
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // entries.
    EXPECT_EQ(repeated, std::vector<std::string>{});
  }
  EXPECT_GE(modules, 1);
}

// Every item of every shipped menu has a mnemonic of its own: the keyboard
// reaches each item by its letter ("Accounting reports..." had none).
void CollectItemsWithoutMnemonic(const std::vector<OWL::TMenuResourceItem>& items, const std::string& where,
                                 std::vector<std::string>& missing) {
  for (const OWL::TMenuResourceItem& item : items) {
    // A separator has no label for a letter to stand in.
    if (item.kind == OWL::TMenuResourceItem::Kind::Separator) continue;
    // The key text is cut off first, so "E&xit\bAlt+F4" is judged by "E&xit". A pop-up's own title
    // is checked here as well, before its items.
    if (Mnemonic(OWL::TMenu::ItemLabel(item.text)) == 0) missing.push_back(where + ": \"" + item.text.ToStdUtf8() + "\"");
    // The place name is passed on unchanged, so an item deep in a pop-up is reported under the id
    // of its top menu.
    if (item.kind == OWL::TMenuResourceItem::Kind::Popup) CollectItemsWithoutMnemonic(item.items, where, missing);
  }
}

TEST(ModuleResources, ShippedMenusGiveEveryItemAMnemonic) {
  // Unlike the test before it, this one looks at the main module alone, not at the other language
  // folders.
  const OWL::TModuleResources& resources = OWL::TModuleResources::ForModule(GetLangMgr()->GetMainModule());
  std::vector<std::string> missing;
  int menus = 0;
  for (unsigned id = 1; id < 65536; ++id) {
    const OWL::TMenuResource* menu = resources.FindMenu(id);
    if (menu == nullptr) continue;
    ++menus;
    CollectItemsWithoutMnemonic(menu->items, "menu " + std::to_string(id), missing);
  }
  EXPECT_GE(menus, 10);
  EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST(ModuleResources, MenuOfTheModuleHasItsItemsAndKeyTexts) {
  const OWL::TMenu menu(nullptr, 3050);  // the current language module
  ASSERT_EQ(menu.GetMenuItemCount(), 3);
  EXPECT_EQ(menu.GetMenuString(0, MF_BYPOSITION), W("&File"));
  // A pop-up has no command of its own and answers -1, whereas the separators in the list below
  // answer 0.
  EXPECT_EQ(menu.GetMenuItemID(0), -1);
  const OWL::TMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  const std::vector<int> ids{2141, 2142, 2144, 2147, 0, 2161, 0, 24310};
  // Must stop the test on a mismatch, as the loop below indexes the expected ids by the menu's own
  // count.
  ASSERT_EQ(file->GetMenuItemCount(), static_cast<int>(ids.size()));
  for (int i = 0; i < file->GetMenuItemCount(); ++i) EXPECT_EQ(file->GetMenuItemID(i), ids[i]) << i;
  EXPECT_EQ(file->GetMenuState(4, MF_BYPOSITION), MF_SEPARATOR);

  // By command the pop-ups are searched too; the key text follows "\b".
  const CStringW exit = menu.GetMenuString(24310, MF_BYCOMMAND);
  EXPECT_EQ(exit, W("E&xit\bAlt+F4"));
  EXPECT_EQ(OWL::TMenu::ItemLabel(exit), W("E&xit"));
  EXPECT_EQ(OWL::TMenu::ItemKeyText(exit), W("Alt+F4"));
  EXPECT_EQ(OWL::TMenu::ItemKeyText(W("&Open...")), CStringW());
  // The comparison is exact, so the space at the end belongs to the expected text.
  EXPECT_EQ(menu.GetMenuString(2245, MF_BYCOMMAND), W("C&lear messages "));
  EXPECT_EQ(menu.GetMenuString(2249, MF_BYCOMMAND), W("&Start page"));

  const OWL::TMenu help(nullptr, 3052);
  EXPECT_EQ(help.GetMenuString(2000, MF_BYCOMMAND), W("&Copyright and Info..."));
  // An id that no menu has gives an empty menu object, not an error.
  EXPECT_TRUE(OWL::TMenu(nullptr, 9999).IsEmpty());
}

TEST(ModuleResources, AcceleratorsOfTheModuleTranslateKeys) {
  const OWL::TAccelTable table(nullptr, 2501);
  struct Case {
    unsigned key;
    unsigned modifiers;
    unsigned command;
  };
  // Command 0 means that the key is not translated. Modifiers must match exactly: Ctrl+S gives
  // 2145, but S alone and Ctrl+Shift+S give nothing.
  const Case cases[] = {
      {'S', OWL::FCONTROL, 2145}, {'O', OWL::FCONTROL, 2142}, {'P', OWL::FCONTROL, 24337},
      {'N', OWL::FCONTROL, 2141}, {'S', 0, 0},                {'S', OWL::FCONTROL | OWL::FSHIFT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.modifiers));
    EXPECT_EQ(table.Translate(c.key, c.modifiers), c.command);
  }
  // The same table is read backwards here, from command to key text. A command without a key gives
  // an empty text.
  EXPECT_EQ(table.GetKeyText(2145), W("Ctrl+S"));
  EXPECT_EQ(table.GetKeyText(1), CStringW());
}

TEST(ModuleResources, KeyTextsParse) {
  struct Case {
    const char* text;
    bool parses;
    unsigned key;
    unsigned modifiers;
  };
  // Names are read in any case, and function keys count from VK_F1, so F4 is VK_F1 + 3 and F24 is
  // the last. "5" is the digit key but "Num 7" a keypad key. In "Ctrl+Num +" the second plus is
  // the key itself, not a joiner. A modifier without a key, an unknown modifier and an empty text
  // are refused.
  const Case cases[] = {
      {"Ctrl+S", true, 'S', OWL::FCONTROL},
      {"ctrl+shift+right", true, VK_RIGHT, OWL::FCONTROL | OWL::FSHIFT},
      {"Alt+F4", true, VK_F1 + 3, OWL::FALT},
      {"Shift+F9", true, VK_F1 + 8, OWL::FSHIFT},
      {"F24", true, VK_F24, 0},
      {"Del", true, VK_DELETE, 0},
      {"Num .", true, VK_DECIMAL, 0},
      {"Num 7", true, VK_NUMPAD0 + 7, 0},
      {"Ctrl+Num +", true, VK_ADD, OWL::FCONTROL},
      {"Ctrl+Plus", true, VK_OEM_PLUS, OWL::FCONTROL},
      {"5", true, '5', 0},
      {"F25", false, 0, 0},
      {"Ctrl+", false, 0, 0},
      {"Hyper+X", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned key = 0;
    unsigned modifiers = 0;
    ASSERT_EQ(OWL::TModuleResources::ParseKeyText(c.text, key, modifiers), c.parses);
    // After a refusal nothing is expected of the two output values, so callers should not rely on
    // them.
    if (c.parses) {
      EXPECT_EQ(key, c.key);
      EXPECT_EQ(modifiers, c.modifiers);
    }
  }
}

TEST(ModuleResources, DialogTemplateKeepsControlsInOrder) {
  TempModule module;
  // The caption's inner quotes reach the file with a backslash before them, and the reader has to
  // drop it. The numbers after a text are x, y, width and height, in that order.
  module.Write("dialogs.txt",
               "dialog 500 \"Sample \\\"quoted\\\"\" 10, 20, 200, 100\n"
               "  font 9 \"DejaVu Sans\"\n"
               "  static 101 \"&Name\" 5, 6, 40, 8 right\n"
               "  edit 11 \"\" 50, 5, 100, 12 password readonly\n"
               "  listbox 20 \"\" 5, 20, 80, 60 notify multiselect\n"
               "  combobox 21 \"\" 90, 20, 80, 60 dropdown sort\n"
               "  radio 30 \"One\" 5, 85, 40, 10 group\n"
               "  button 1 \"OK\" 140, 80, 50, 14 default hidden disabled\n"
               "end\n");
  const OWL::TDialogResource* dialog = OWL::TModuleResources::LoadDialog(module.Module(), 500);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(OWL::TModuleResources::ForModule(module.Module()).GetErrors().empty());
  EXPECT_EQ(dialog->caption, W("Sample \"quoted\""));
  EXPECT_EQ(dialog->x, 10);
  EXPECT_EQ(dialog->cy, 100);
  EXPECT_EQ(dialog->fontSize, 9);
  EXPECT_EQ(dialog->fontFace, W("DejaVu Sans"));
  // Stops the test if a control was dropped, since the checks below index the controls by their
  // place in the text.
  ASSERT_EQ(dialog->controls.size(), 6u);

  const OWL::TControlResource& label = dialog->controls[0];
  EXPECT_EQ(label.kind, OWL::TControlKind::Static);
  EXPECT_EQ(label.text, W("&Name"));
  // The alignment is a number within the type bits, not a flag of its own, so the mask is applied
  // before comparing. The combo box and button types below are tested in the same way.
  EXPECT_EQ(label.style & SS_TYPEMASK, SS_RIGHT);
  const OWL::TControlResource& edit = dialog->controls[1];
  // The text asks for password and readonly only: the border is added by the reader.
  EXPECT_EQ(edit.style & (ES_PASSWORD | ES_READONLY | WS_BORDER), ES_PASSWORD | ES_READONLY | WS_BORDER);
  EXPECT_EQ(dialog->controls[2].style & (LBS_NOTIFY | LBS_MULTIPLESEL), LBS_NOTIFY | LBS_MULTIPLESEL);
  EXPECT_EQ(dialog->controls[3].style & CBS_TYPEMASK, CBS_DROPDOWN);
  EXPECT_TRUE(dialog->controls[3].style & CBS_SORT);
  EXPECT_TRUE(dialog->controls[4].style & WS_GROUP);
  const OWL::TControlResource& ok = dialog->controls[5];
  EXPECT_EQ(ok.style & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_FALSE(ok.style & WS_VISIBLE);
  EXPECT_TRUE(ok.style & WS_DISABLED);
  EXPECT_EQ(ok.x, 140);
  EXPECT_EQ(ok.cy, 14);
}

TEST(ModuleResources, BadStatementsAreSkippedAndRecorded) {
  struct Case {
    const char* name;
    const char* text;
    size_t errors;
    bool menuKept;  // menu 7 still has its good item
  };
  // One bad statement must cost exactly one error. The pop-up with a bad state still has to use up
  // its own "end"; otherwise that line would close menu 7 and the last "end" would be left over as
  // a second error. A block with a bad head is likewise skipped as a whole, and a menu without its
  // "end" is not kept. Commas count as blanks.
  const Case cases[] = {
      {"unknown statement", "bogus 1\nmenu 7\n item 1 \"A\"\nend\n", 1, true},
      {"item without text", "menu 7\n item 1 \"A\"\n item 2\nend\n", 1, true},
      {"unknown state word", "menu 7\n item 1 \"A\"\n item 2 \"B\" shiny\nend\n", 1, true},
      {"popup with a bad state keeps the nesting",
       "menu 7\n item 1 \"A\"\n popup \"P\" shiny\n  item 3 \"C\"\n end\nend\n", 1, true},
      {"unclosed text", "menu 7\n item 1 \"A\"\n item 2 \"B\nend\n", 1, true},
      {"bad menu head skips its block", "menu x\n item 1 \"A\"\nend\n", 1, false},
      {"missing end", "menu 7\n item 1 \"A\"\n", 1, false},
      {"unknown key", "accelerators 9\n key \"Ctrl+Hyper\" 5\nend\nmenu 7\n item 1 \"A\"\nend\n", 1, true},
      {"unknown control style", "dialog 3 \"D\" 0 0 10 10\n edit 1 \"\" 0 0 5 5 fancy\nend\nmenu 7\n item 1 \"A\"\nend\n",
       1, true},
      // Regression: a line of only commas crashed the reader.
      {"lines of only commas", ",,,\nmenu 7\n ,\n item 1 \"A\"\nend\naccelerators 9\n, ,\nend\n"
       "dialog 3 \"D\" 0 0 10 10\n,\nend\n", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each case, so that errors and menus of the previous text are not counted
    // again.
    OWL::TModuleResources resources;
    resources.Parse(c.text, "test.txt");
    EXPECT_EQ(resources.GetErrors().size(), c.errors);
    const OWL::TMenuResource* menu = resources.FindMenu(7);
    if (c.menuKept) {
      ASSERT_NE(menu, nullptr);
      // Comes before the look at the first item, which an empty list would not have.
      ASSERT_FALSE(menu->items.empty());
      EXPECT_EQ(menu->items[0].id, 1u);
      EXPECT_EQ(menu->items.size(), 1u);  // the bad item or pop-up is left out
    } else {
      EXPECT_EQ(menu, nullptr);
    }
  }
}

TEST(ModuleResources, ErrorNamesFileAndLine) {
  OWL::TModuleResources resources;
  resources.Parse("# comment\n\nmenu 7\n  item\nend\n", "menus.txt");
  ASSERT_EQ(resources.GetErrors().size(), 1u);
  // rfind with start 0 can match at the beginning only, so this tests the prefix and leaves the
  // wording after it free.
  EXPECT_EQ(resources.GetErrors()[0].rfind("menus.txt:4: ", 0), 0u) << resources.GetErrors()[0];
}

TEST(ModuleResources, ModuleFallsBackToTheMainModule) {
  TempModule module;
  module.Write("menus.txt", "menu 3050\n  item 1 \"Own\"\nend\n");
  // The main module has a menu 3050 as well, so finding "Own" shows that the module's own resource
  // comes first.
  const OWL::TMenu own(module.Module(), 3050);
  EXPECT_EQ(own.GetMenuString(1, MF_BYCOMMAND), W("Own"));
  // The module lacks 3052 and 2501: the English module answers.
  EXPECT_EQ(OWL::TMenu(module.Module(), 3052).GetMenuString(2250, MF_BYCOMMAND), W("&Index"));
  EXPECT_EQ(OWL::TAccelTable(module.Module(), 2501).Translate('N', OWL::FCONTROL), 2141u);
}

// Regression: a FIFO as a module's menus file blocked the program; a folder,
// FIFO or device as a file gives no resources and no image.
TEST(ModuleResources, FilesThatAreNoRegularFilesAreSkipped) {
  // Declared before the module, so it is destroyed after it: the link in the module's folder is
  // removed while its target still exists.
  OddPaths paths;
  TempModule module;
  module.Write("dialogs.txt", "dialog 3 \"D\" 0 0 10 10\nend\n");
  // Opening a FIFO to read waits for a writer, so a reader that does not check the file type would
  // hang here rather than fail.
  std::filesystem::create_symlink(paths.Fifo(), module.Folder() + "menus.txt");
  OWL::TModuleResources resources;
  resources.LoadFolder(module.Folder());
  EXPECT_EQ(resources.FindMenu(7), nullptr);
  // The skipped menus file must not keep the folder's other files from being read.
  EXPECT_NE(resources.FindDialog(3), nullptr);
  for (const std::string& path : {paths.Folder(), paths.Fifo(), OddPaths::Endless()}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(OWL::TBitmap(path).IsValid());
  }
}

TEST(ModuleResources, BitmapById) {
  TempModule module;
  // A 2 by 1 image: a red and a blue pixel.
  module.Write("bitmaps/77.xpm",
               "/* XPM */\nstatic char * b[] = {\n\"2 1 2 1\",\n\"r c #FF0000\",\n\"b c #0000FF\",\n\"rb\"};\n");
  // The id alone picks the file, bitmaps/77.xpm. Its first line gives width 2, height 1, 2 colours
  // and 1 character per pixel, so the row "rb" is red at x 0 and blue at x 1.
  const OWL::TBitmap bitmap(module.Module(), 77);
  ASSERT_TRUE(bitmap.IsValid());
  EXPECT_EQ(bitmap.Width(), 2);
  EXPECT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(bitmap.GetPixel(0, 0), OWL::TColor(255, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(1, 0), OWL::TColor(0, 0, 255));
  // An id without a file gives an invalid bitmap, which callers can detect with IsValid.
  EXPECT_FALSE(OWL::TBitmap(module.Module(), 78).IsValid());
}

}  // namespace
