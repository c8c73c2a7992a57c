// The file-kind action object: the defaults of its hooks, its response table,
// the shared behaviours (selections, conversion, export, file properties,
// double-click, row descriptions) and the helpers the kinds use.

#include "test_bdtabdati_support.h"

#include <memory>

#include "document/DatiCartella.h"
#include "document/DatiNuovaCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/TextStyleFlags.h"
#include "shell/CommandIds.h"
#include "shell/ContextActionRequest.h"
#include "shell/InfoPane.h"
#include "shell/UserDialogs.h"

namespace tabletest {
namespace {

// The rest of the program as the kind's shared behaviours see it.
class FakeHost : public IQulActionHost {
 public:
  // Only the code is kept, in the order of the calls, so tests can check both which update was
  // sent and how many.
  void UpdateWindowsOfFile(QulCartella*, int code) override { updates.push_back(code); }
  void ShowFirstTable(QulCartella* file) override { shownFirst = file; }
  bool HasActiveDataWindow() override { return activeWindow; }
  // The heading is read first and then overwritten whatever the answer will be. With confirmSheet
  // false this leaves an edited copy behind, which the caller has to throw away.
  bool RunFilePropertiesSheet(QulCartella*, OWL::TWindow*, const CStringW& title,
                              DatiCartella& working) override {
    sheetTitle = Utf8(title);
    sheetSawHeading = Utf8(working.Intestazione1);
    working.Intestazione1 = W("New heading");
    return confirmSheet;
  }
  // The arguments are recorded as "column|value|row" even when isGrid makes the answer false; an
  // empty record therefore means that the host was not asked at all.
  bool ExtractRowsInGrid(OWL::TWindow*, int column, const CStringW& value, int row) override {
    extraction = std::to_string(column) + "|" + Utf8(value) + "|" + std::to_string(row);
    return isGrid;
  }
  // Defined further down, because it creates a RecordingExporter, which is itself declared after
  // this class and needs it complete.
  std::unique_ptr<IFileExporter> MakeFileExporter(QulCartella*, int format) override;
  // The result tells whether the key is there, not whether it has a value: an option given with an
  // empty text returns true, which the "export_use_param" case depends on. A missing key also
  // empties the value.
  bool GetCommandOption(const CmdExecute_param&, const CStringW& key, CStringW& value) override {
    const auto it = options.find(Utf8(key));
    value = it == options.end() ? CStringW() : W(it->second.c_str());
    return it != options.end();
  }

  std::vector<int> updates;
  QulCartella* shownFirst = nullptr;
  // True by default so that a conversion gets as far as asking for the kind.
  bool activeWindow = true;
  bool confirmSheet = true;
  std::string sheetTitle;
  std::string sheetSawHeading;
  bool isGrid = true;
  std::string extraction;
  std::map<std::string, std::string> options;
  // Stays 0 until an exporter is asked for, so 0 in a test means that the kind stopped before
  // that.
  int exporterFormat = 0;
  std::vector<std::string> exporterCalls;
};

// The calls go into the host's list and not into the exporter, because the exporter belongs to
// whoever asked for it and may be destroyed before the test looks.
class RecordingExporter : public IFileExporter {
 public:
  explicit RecordingExporter(FakeHost& host) : m_host(host) {}
  void SetDefaultParameters() override { m_host.exporterCalls.push_back("defaults"); }
  void LoadParameters() override { m_host.exporterCalls.push_back("last used"); }
  void SetOption(const CStringW& name, const CStringW& value) override {
    m_host.exporterCalls.push_back("option " + Utf8(name) + "=" + Utf8(value));
  }
  void ApplyCommandOptions(const CmdExecute_param&) override {
    m_host.exporterCalls.push_back("command options");
  }
  bool Execute(bool showOptions) override {
    m_host.exporterCalls.push_back(showOptions ? "run with dialog" : "run");
    return true;
  }

 private:
  FakeHost& m_host;
};

// The format is noted before the refusal, so a request for text is visible although it gets no
// exporter.
std::unique_ptr<IFileExporter> FakeHost::MakeFileExporter(QulCartella*, int format) {
  exporterFormat = format;
  if (format == QulAction::kFormatText) return nullptr;  // no text exporter here
  return std::make_unique<RecordingExporter>(*this);
}

// A kind of the tests' own that overrides nothing.
class PlainKind : public QulAction {
 public:
  // The kind given here, 100.100.100, differs from the 110.100.100 that the fixture writes into
  // the file. A test can thus tell the file's own kind from that of the action object.
  explicit PlainKind(QulCartella* file) : QulAction(file, TipoCartella(100, 100, 100)) {}
};

class QulActionTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    // The unattended dialogs are one object shared by the tests; questions recorded by an earlier
    // test would spoil the counts.
    GetUnattendedUserDialogs().ClearAsked();
    file.GetProperties().kind = TipoCartella(110, 100, 100);
  }
  void TearDown() override {
    // A test may have installed dialogs that lived in its own body. They are gone by now, so the
    // pointer must be dropped before the base class cleans up.
    SetUserDialogs(nullptr);
    TableTest::TearDown();
  }

  // Declared before the installation and the kind, so it is destroyed after both and the installed
  // pointer stays valid for as long as it is in use.
  FakeHost host;
  ScopedInstall<IQulActionHost> m_hostInstall{&host};  // over the fixture's own
  PlainKind plain{&file};
};

// Answers the questions it is asked as set up, and records them.
class AnsweringDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool InputBox(const CStringW& title, const CStringW& prompt, CStringW& value) override {
    // The base class is called for its record of the question, which GetAsked returns; its answer
    // is ignored and replaced by the prepared one.
    UnattendedUserDialogs::InputBox(title, prompt, value);
    value = W(input.c_str());
    return true;
  }
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override {
    UnattendedUserDialogs::ChooseFromList(title, choices, key);
    // The list is copied so that a test can look at it after the call has returned.
    offered = choices;
    // On entry the key holds the choice proposed to the user. It has to be read before the next
    // line puts the answer in its place.
    initialKey = Utf8(key);
    key = W(choice.c_str());
    return true;
  }
  std::string input;
  std::string choice;
  ListaContCampo offered;
  std::string initialKey;
};

TEST_F(QulActionTest, HooksAnswerTheirDefaults) {
  EXPECT_EQ(plain.GetFile(), &file);
  EXPECT_FALSE(plain.CanAddNewFunctionalities());
  EXPECT_FALSE(plain.CreateTables());
  EXPECT_FALSE(plain.BindTables());  // a kind that does not bind its tables cannot be opened
  EXPECT_TRUE(plain.CanOpen(0));
  EXPECT_TRUE(plain.OnCellChanged(100, 0, 1001));
  EXPECT_TRUE(plain.OnCellChanging(100, 0, 1001));
  EXPECT_TRUE(plain.OnRowChanging(100, 0));
  EXPECT_TRUE(plain.OnRowChanged(100, 0));
  EXPECT_TRUE(plain.OnFileCopyCreated());
  EXPECT_TRUE(plain.SpareCheck(1, 2, 3, 4, 5));
  EXPECT_TRUE(plain.OnFileMerged(nullptr));
  Riga row;
  EXPECT_TRUE(plain.AcceptMergedRow(nullptr, row));
  CStringW text(u"12m");
  // The base neither rewrites nor rejects typed text, so "12m" must come through both calls
  // unchanged.
  plain.PrepareCellInput(100, 1011, text);
  EXPECT_TRUE(plain.CheckCellInput(100, 1011, text));
  EXPECT_EQ(Utf8(text), "12m");
  ContextActionRequest request;
  EXPECT_FALSE(plain.ExecuteContextAction(request));
  for (int n = 0; n <= 9; ++n) {
    EXPECT_EQ(plain.GetMenuId(n), 0);
    EXPECT_EQ(plain.GetMenuTitleId(n), 0);
  }
  EXPECT_FALSE(plain.HasSmartFill(100, 0, 1001));
  const ContextActionInfo info = plain.GetContextActionInfo(100, 0, 1001);
  EXPECT_EQ(info.kind, -1);
  EXPECT_EQ(info.spare, -1);
  EXPECT_TRUE(info.hint.IsEmpty());
  // The text starts with a value of its own so that the last check can show that the hooks which
  // answer false also leave their output alone.
  CStringW out(u"kept");
  EXPECT_FALSE(plain.SelectSmartFillItem(100, 0, 1001, W("a"), 1, u'a', out));
  EXPECT_FALSE(plain.IsSpecialChar(100, 0, 1001, u':'));
  EXPECT_FALSE(plain.GetRowInfoText(100, 0, out));
  EXPECT_FALSE(plain.CanRenameCode(100, 0, 1001));
  EXPECT_FALSE(plain.RenameCode(100, 0, 1001));
  EXPECT_EQ(Utf8(out), "kept");
}

TEST_F(QulActionTest, RowHooksAskTheCellHooksForTheWholeRow) {
  // Only the "changed" cell hook is set to refuse. One row hook then answers true and the other
  // false, which shows that each passes on the result of its own cell hook. Column -1 in the
  // recorded calls stands for the whole row.
  kind.refuseChanged = true;
  EXPECT_TRUE(kind.OnRowChanging(103, 4));
  EXPECT_FALSE(kind.OnRowChanged(103, 4));
  EXPECT_EQ(kind.calls, (std::vector<std::string>{"changing 103,4,-1", "changed 103,4,-1"}));
}

TEST_F(QulActionTest, CompleteTextTakesTheTypedTextWithTheCaretAtItsEnd) {
  CStringW text(u"old");
  int caret = 0;
  // The typed text replaces "old" completely; the result and the caret are both its length, 3.
  EXPECT_EQ(plain.CompleteText(100, 0, 1001, text, caret, W("abc")), 3);
  EXPECT_EQ(Utf8(text), "abc");
  EXPECT_EQ(caret, 3);
}

TEST_F(QulActionTest, CompleteRowsAsksForEveryRow) {
  class CountingKind : public PlainKind {
   public:
    using PlainKind::PlainKind;
    // Writes the table number into the row, so the test can see that the rows in the list were
    // changed and not copies of them.
    void CompleteRow(int table, Riga& row) override {
      row.SetFieldInt(1, table);
      ++completed;
    }
    int completed = 0;
  } counting(&file);
  RigaList rows;
  rows.AppendRow(Riga(), true);
  rows.AppendRow(Riga(), true);
  counting.CompleteRows(103, rows);
  EXPECT_EQ(counting.completed, 2);
  EXPECT_EQ(rows.GetAt(1)->GetFieldInt(1), 103);
}

TEST_F(QulActionTest, TheResponseTableAnswersCommands2234And2237) {
  class FunctionalKind : public PlainKind {
   public:
    using PlainKind::PlainKind;
    bool CanAddNewFunctionalities() override { return can; }
    void AddNewFunctionalities() override { ++added; }
    bool can = false;
    int added = 0;
  } functional(&file);

  OWL::TCommandEnabler add(CommandIds::kAddNewFunctionalities);
  // The result says that the response table knows the command; whether it is enabled is a separate
  // answer, held by the enabler.
  ASSERT_TRUE(functional.HandleCommandEnable(add));
  EXPECT_FALSE(add.IsEnabled());
  functional.can = true;
  // A new enabler, since the first already carries the "disabled" from the call above.
  OWL::TCommandEnabler addAgain(CommandIds::kAddNewFunctionalities);
  functional.HandleCommandEnable(addAgain);
  EXPECT_TRUE(addAgain.IsEnabled());
  EXPECT_TRUE(functional.HandleCommand(CommandIds::kAddNewFunctionalities));
  EXPECT_EQ(functional.added, 1);

  OWL::TCommandEnabler convert(CommandIds::kConvertToNewFile);
  ASSERT_TRUE(functional.HandleCommandEnable(convert));
  EXPECT_TRUE(convert.IsEnabled());
  // True means that the command was handled, not that a file was made: unattended, the choice of a
  // kind is refused and the conversion ends there.
  EXPECT_TRUE(functional.HandleCommand(CommandIds::kConvertToNewFile));
  EXPECT_FALSE(functional.HasCommandHandler(2235));
}

// --- Selections ---

class QulActionSelect : public QulActionTest {
 protected:
  // A table of the file.
  BDTabDati* MakeSource() { return AddToFile(MakeAccounts()); }
  std::unique_ptr<BDTabDati> MakeAccounts() {
    auto table = MakeTable({"a", "b", "c", "d", "e", "f", "g"});
    // One row for each kind of content: numbers inside and above the compared range, zero, a
    // negative, an empty field and a text that is no number.
    const char* numbers[] = {"3", "", "0", "-2", "5", "6", "x"};
    for (int i = 0; i < 7; ++i) table->GetRows().SetField(i, kNumber, W(numbers[i]));
    table->SetName(W("Accounts"));
    return table;
  }
  // The file's selections table: "account@source index" of its rows.
  std::vector<std::string> Selected() const {
    std::vector<std::string> accounts;
    // The table is used without a check, so this may be called only after a selection has
    // succeeded.
    for (const auto& row : file.GetTable(1000)->GetRows()) {
      accounts.push_back(Utf8(row->GetField(kAccount)) + "@" + std::to_string(row->sourceIndex));
    }
    return accounts;
  }
};

TEST_F(QulActionSelect, TheComparisonValueSelectsRowsFrom1ToIt) {
  // With "5" the rows whose number lies from 1 to 5 are taken: 3 and 5 pass, 6 is too large, and
  // the empty field, 0, -2 and "x" fall below 1. With "1" no row fits. "*", "0" and a text that is
  // no number switch the comparison off and take every row.
  struct Case {
    const char* value;
    std::vector<std::string> selected;
  } cases[] = {
      {"5", {"a@0", "e@4"}},
      {"1", {}},
      {"*", {"a@0", "b@1", "c@2", "d@3", "e@4", "f@5", "g@6"}},
      {"0", {"a@0", "b@1", "c@2", "d@3", "e@4", "f@5", "g@6"}},
      {"all", {"a@0", "b@1", "c@2", "d@3", "e@4", "f@5", "g@6"}},
  };
  BDTabDati* source = MakeSource();
  // Protects the source so that the check in the loop shows that the selections do not inherit it.
  source->SetProtected(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Emptied for each case, so the check below means exactly one update, with code 104, per
    // selection.
    host.updates.clear();
    ASSERT_TRUE(plain.SelectRowsByColumnValue(source, kNumber, W(c.value)));
    EXPECT_EQ(Selected(), c.selected);  // each selection replaces the one before
    const BDTabDati* selections = file.GetTable(1000);
    EXPECT_EQ(Utf8(selections->GetName()), "Selections");
    EXPECT_EQ(Utf8(selections->GetTitle()), "Selections(Accounts)");
    EXPECT_EQ(selections->GetSourceTableId(), kTableId);
    EXPECT_EQ(selections->GetDisplayGroup(), 990);
    EXPECT_EQ(selections->GetColumns().GetColumnCount(), source->GetColumns().GetColumnCount());
    EXPECT_FALSE(selections->IsProtected());
    EXPECT_FALSE(selections->IsSaved());  // a temporary table is never written
    EXPECT_TRUE(selections->IsShown());
    EXPECT_EQ(host.updates, std::vector<int>{104});
  }
  // The source and one selections table: five selections in a row reuse table 1000 and do not add
  // another each time.
  EXPECT_EQ(file.GetUnitCount(), 2);
  EXPECT_TRUE(GetUnattendedUserDialogs().GetAsked().empty());
}

// Selecting within the selections used to empty them before reading them:
// the rows selected are those of the selections, which keep pointing at
// their own source rows.
TEST_F(QulActionSelect, SelectingWithinTheSelectionsNarrowsThem) {
  BDTabDati* source = MakeSource();
  ASSERT_TRUE(plain.SelectRowsByColumnValue(source, kNumber, W("*")));
  // The table read here is also the one being rebuilt, so its rows must be picked out before it is
  // emptied. Number 3 and number 5 are the ones from 1 to 5.
  ASSERT_TRUE(plain.SelectRowsByColumnValue(file.GetTable(1000), kNumber, W("5")));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a@0", "e@4"}));
  // The link still names the accounts and not table 1000, because the source indexes kept in the
  // rows count the rows of the accounts.
  EXPECT_EQ(file.GetTable(1000)->GetSourceTableId(), kTableId);
}

TEST_F(QulActionSelect, AnEmptyValueIsAskedFor) {
  BDTabDati* source = MakeSource();
  // Unattended: the question is refused and nothing is selected.
  EXPECT_FALSE(plain.SelectRowsByColumnValue(source, kNumber, CStringW()));
  ASSERT_EQ(GetUnattendedUserDialogs().GetAsked().size(), 1u);
  EXPECT_EQ(Utf8(GetUnattendedUserDialogs().GetAsked()[0].text),
            "Insert column comparison value (* = all rows)");
  // The question comes before the table is made, so a refusal leaves no empty selections table in
  // the file.
  EXPECT_EQ(file.GetTable(1000), nullptr);

  AnsweringDialogs dialogs;
  // Only "a" has a number from 1 to 3, which shows that the answer typed is used just like a value
  // passed in.
  dialogs.input = "3";
  SetUserDialogs(&dialogs);
  ASSERT_TRUE(plain.SelectRowsByColumnValue(source, kNumber, CStringW()));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a@0"}));
}

TEST_F(QulActionSelect, NothingHappensWithoutSourceColumnOrATableOfTheFile) {
  BDTabDati* source = MakeSource();
  EXPECT_FALSE(plain.SelectRowsByColumnValue(nullptr, kNumber, W("*")));
  EXPECT_FALSE(plain.SelectRowsByColumnValue(source, 0, W("*")));
  auto elsewhere = MakeAccounts();  // not one of the file's tables
  // An id that the file does not have. The table itself is complete and has the right column, so
  // belonging to the file is the one thing that fails.
  elsewhere->SetId(105);
  EXPECT_FALSE(plain.SelectRowsByColumnValue(elsewhere.get(), kNumber, W("*")));
  // None of the three refusals may leave a trace: no selections table and no update of the
  // windows.
  EXPECT_EQ(file.GetTable(1000), nullptr);
  EXPECT_TRUE(host.updates.empty());
}

// --- Converting into a new file ---

// The new file itself is made by the document manager: see the tests of the
// shared behaviours on an opened file.
TEST_F(QulActionTest, ConvertOffersTheFilesOwnKindFirst) {
  AnsweringDialogs dialogs;
  // The answer must be one of the keys offered, written in the same dotted form as the kind set by
  // the fixture.
  dialogs.choice = "110.100.100";
  SetUserDialogs(&dialogs);
  EXPECT_EQ(plain.ConvertToNewFile(), nullptr);  // no document manager here
  ASSERT_EQ(dialogs.offered.GetCount(), 1);
  EXPECT_EQ(Utf8(dialogs.offered.GetText(0)), "110.100.100");
  // The file's own kind is already proposed when the list opens.
  EXPECT_EQ(dialogs.initialKey, "110.100.100");
  ASSERT_EQ(dialogs.GetAsked().size(), 1u);
  const std::string prompt = Utf8(dialogs.GetAsked()[0].caption);
  // rfind with position 0 can match only at the very start, so this tests the beginning of the
  // prompt and leaves the rest of it free.
  EXPECT_EQ(prompt.rfind("Create new file (copy data)\n", 0), 0u) << prompt;
  EXPECT_EQ(host.shownFirst, nullptr);
}

TEST_F(QulActionTest, ConvertStopsWhenTheKindOrTheFileIsNotThere) {
  // No active data window: no choice.
  host.activeWindow = false;
  // The window is checked before the question is put, hence no entry among the questions asked.
  EXPECT_EQ(plain.ConvertToNewFile(), nullptr);
  EXPECT_TRUE(GetUnattendedUserDialogs().GetAsked().empty());
  // Unattended: the choice is refused.
  host.activeWindow = true;
  // This time the question is put and refused; the count of 1 shows that the first attempt added
  // none.
  EXPECT_EQ(plain.ConvertToNewFile(), nullptr);
  EXPECT_EQ(GetUnattendedUserDialogs().GetAsked().size(), 1u);
  EXPECT_EQ(host.shownFirst, nullptr);
}

// --- Export ---

TEST_F(QulActionTest, ExportFileTakesTheLastUsedOptions) {
  // The order counts: the defaults are set first and the options last used are loaded over them,
  // so a value that was never stored keeps its default.
  EXPECT_TRUE(plain.ExportFile(QulAction::kFormatPdf, true));
  EXPECT_EQ(host.exporterFormat, 5);
  EXPECT_EQ(host.exporterCalls, (std::vector<std::string>{"defaults", "last used", "run with dialog"}));
  // The host returns no exporter for the text format, and that must end in false and not in the
  // use of a null pointer.
  EXPECT_FALSE(plain.ExportFile(QulAction::kFormatText, false));
}

TEST_F(QulActionTest, ExportByCommandReadsTheFormatAndNeverOpensTheOutput) {
  // The command's own options are applied after the defaults and after the last used ones, so they
  // have the last word. "export_use_param" works by being present, even with an empty value. Names
  // that are not known, or in another case, ask for no exporter, so the format stays 0 and the
  // list of calls empty.
  struct Case {
    const char* name;
    std::map<std::string, std::string> options;
    bool result;
    int format;
    std::vector<std::string> calls;
  } cases[] = {
      {"excel", {{"cmd_p2", "excel"}}, true, 3,
       {"option shellExecute=", "defaults", "command options", "run"}},
      {"html with last options", {{"cmd_p2", "html"}, {"export_use_param", ""}}, true, 1,
       {"option shellExecute=", "defaults", "last used", "command options", "run"}},
      {"xml", {{"cmd_p2", "xml"}}, true, 2, {"option shellExecute=", "defaults", "command options", "run"}},
      {"unknown name", {{"cmd_p2", "docx"}}, false, 0, {}},
      {"upper case is not a format name", {{"cmd_p2", "PDF"}}, false, 0, {}},
      {"no format", {}, false, 0, {}},
  };
  // The command's record is only read by the host; any object stands for it.
  static int storage;
  // The reference must not be read through, as no real record lies behind it. The fake host and
  // the exporter leave this parameter unnamed and look only at the prepared options.
  CmdExecute_param& params = *reinterpret_cast<CmdExecute_param*>(&storage);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.options = c.options;
    // Reset for each case, otherwise a refused format would still show the number of the case
    // before.
    host.exporterFormat = 0;
    host.exporterCalls.clear();
    EXPECT_EQ(plain.ExportFileByCommand(params), c.result);
    EXPECT_EQ(host.exporterFormat, c.format);
    EXPECT_EQ(host.exporterCalls, c.calls);
  }
}

// --- File properties ---

TEST_F(QulActionTest, EditFilePropertiesAppliesTheEditedCopyOnOk) {
  file.GetProperties().Intestazione1 = W("Old heading");
  // The sheet edits a working copy, and its confirmation brings about three things: the copy goes
  // back into the file, the file is marked as modified and its windows are told with code 100.
  EXPECT_TRUE(plain.EditFileProperties(nullptr));
  EXPECT_EQ(host.sheetTitle, "File and accounting properties");
  EXPECT_EQ(host.sheetSawHeading, "Old heading");
  EXPECT_EQ(Utf8(file.GetProperties().Intestazione1), "New heading");
  EXPECT_TRUE(file.IsModified());
  EXPECT_EQ(host.updates, std::vector<int>{100});

  // Cancel: the edits of the working copy are dropped.
  file.GetProperties().Intestazione1 = W("Old heading");
  // The confirmed round has just set this flag and recorded an update; both are cleared so that
  // the cancelled round is judged by itself.
  file.SetModified(false);
  host.updates.clear();
  host.confirmSheet = false;
  EXPECT_FALSE(plain.EditFileProperties(nullptr));
  EXPECT_EQ(Utf8(file.GetProperties().Intestazione1), "Old heading");
  EXPECT_FALSE(file.IsModified());
  EXPECT_TRUE(host.updates.empty());
}

// --- Cells ---

TEST_F(QulActionTest, DoubleClickExtractsByTheClickedValue) {
  BDTabDati* source = AddToFile(MakeTable({"1000", "2000"}));
  BDTabDati* selections = AddToFile(std::make_unique<BDTabDati>(&file, 1000));
  selections->GetViews().SetView(TestColumns());
  // Names the table that the source indexes of the selected rows refer to; without it a
  // double-click could not find its way back.
  selections->SetSourceTableId(100);
  // A copy of the source's row "2000", as an extraction makes it.
  source->GetRows().AssignNewRowId(*source->GetRows().GetAt(1));
  selections->GetRows().AppendSourceCopy(*source->GetRows().GetAt(1), 1);
  // A row added by hand has no source row, so the double-click has to fall back on the row itself.
  Riga unmapped;
  unmapped.SetField(kAccount, W("3000"));
  selections->GetRows().AppendRow(unmapped, true);

  // Row 0 of the selections is a copy of row 1 of table 100, so the host gets "1001\|2000\|1" with
  // the source's row number. The row without a source is passed on with its own number, also 1,
  // and its own value 3000. A column below 1 or an unknown table ends before the host is asked.
  struct Case {
    const char* name;
    int table;
    int row;
    int column;
    bool result;
    const char* extraction;
  } cases[] = {
      {"a plain table", 100, 1, kAccount, true, "1001|2000|1"},
      {"a selection: the source row", 1000, 0, kAccount, true, "1001|2000|1"},
      {"a selection without source row", 1000, 1, kAccount, true, "1001|3000|1"},
      {"column 0", 100, 1, 0, false, ""},
      {"negative column", 100, 1, -1, false, ""},
      {"unknown table", 555, 1, kAccount, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.extraction.clear();
    EXPECT_EQ(plain.OnCellDoubleClick(nullptr, c.table, c.row, c.column), c.result);
    EXPECT_EQ(host.extraction, c.extraction);
  }
  // The host's answer is the result of the double-click, so its false has to come through although
  // the cell itself is valid.
  host.isGrid = false;  // a window that shows no table grid
  EXPECT_FALSE(plain.OnCellDoubleClick(nullptr, 100, 0, kAccount));
}

TEST_F(QulActionTest, TheCurrentCellResetsTheInformationPane) {
  InfoPaneCells pane;
  ScopedInstall<IInfoPane> install(&pane);
  // The pane needs some content first, or an empty pane afterwards would prove nothing.
  pane.AddCell(0, 1, 10, W("Balance"), false, CStringW());
  plain.OnCurrentCellChanged(100, 2, kAccount);
  EXPECT_EQ(pane.GetMode(), IInfoPane::kModeList);
  EXPECT_EQ(pane.GetCount(), 0);
  // The first call left the pane in list mode. Going back to cells mode shows that a later move to
  // another row resets it again.
  pane.SetMode(IInfoPane::kModeCells);
  pane.AddCell(0, 1, 10, W("Balance"), false, CStringW());
  plain.OnCurrentCellChanged(100, 3, kAccount);
  EXPECT_EQ(pane.GetMode(), IInfoPane::kModeList);
  EXPECT_EQ(pane.GetCount(), 0);
}

TEST_F(QulActionTest, RowsOfTheFileInformationTableDescribeThemselves) {
  auto info = std::make_unique<BDTabDati>(&file, 1000);
  info->SetXmlName(W("FileInfo"));
  for (const char* parts : {"Base|Name", "|Address", "Base|", "|"}) {
    Riga row;
    const std::string text(parts);
    // Each text in the list contains a bar, so the position is always found and the two halves can
    // be cut without a check.
    const size_t bar = text.find('|');
    row.SetField(1002, W(text.substr(0, bar).c_str()));
    row.SetField(1003, W(text.substr(bar + 1).c_str()));
    info->GetRows().AppendRow(row, true);
  }
  // The prefix and the parts that are not empty are joined by underscores, so a missing part
  // leaves no double or trailing one: "\|Address" gives "File_Address". With both parts empty the
  // output is not touched, yet the result is still true.
  const char* expected[] = {"File_Base_Name", "File_Address", "File_Base", "unchanged"};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row);
    CStringW out(u"unchanged");
    EXPECT_TRUE(plain.GetRowDescription(info.get(), row, W("File"), out));
    EXPECT_EQ(Utf8(out), expected[row]);
  }
  // Other tables are not described by the base.
  CStringW out;
  // The same table under another XML name is no longer described, so the name decides.
  info->SetXmlName(W("Selections"));
  EXPECT_FALSE(plain.GetRowDescription(info.get(), 0, W("File"), out));
  auto accounts = MakeTable({"1000"});
  // The name alone is not enough either: an accounts table that is called FileInfo is refused too.
  accounts->SetXmlName(W("FileInfo"));
  EXPECT_FALSE(plain.GetRowDescription(accounts.get(), 0, W("File"), out));

  // The table's identifiers come from these descriptions.
  info->SetXmlName(W("FileInfo"));
  // Writes each row's description into column 1. The last row has no parts and therefore ends up
  // without an identifier.
  info->AssignRowIdentifiers(W("File"));
  EXPECT_EQ(Cell(*info, 0, 1), "File_Base_Name");
  EXPECT_EQ(Cell(*info, 3, 1), "");
}

// --- Helpers ---

TEST(QulActionHelpers, AmountsAreAddedOrSubtractedKeepingTheTextForm) {
  DecimalFormat two;
  // Two decimals with commercial rounding: 1.005 becomes 1.01 and, subtracted from nothing, -1.01.
  two.Set(2, RoundCommercial);
  // The two helpers mirror each other: with the flag set the first adds and the second subtracts,
  // without it the other way round. An empty total counts as zero, and a result of zero is written
  // as an empty text, so 2.50 less 2.5 gives "" and not "0.00".
  struct Case {
    const char* name;
    const char* total;
    const char* amount;
    bool flag;
    const char* addOrSubtract;
    const char* subtractOrAdd;
  } cases[] = {
      {"plain", "10.00", "2.5", true, "12.50", "7.50"},
      {"flag off", "10.00", "2.5", false, "7.50", "12.50"},
      {"empty total", "", "1.005", true, "1.01", "-1.01"},
      {"to zero", "2.50", "2.5", false, "", "5.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStringW total = W(c.total);
    AddOrSubtractAmount(total, W(c.amount), c.flag, two);
    EXPECT_EQ(Utf8(total), c.addOrSubtract);
    // The first helper changed the total in place, so the second needs the starting value again.
    total = W(c.total);
    SubtractOrAddAmount(total, W(c.amount), c.flag, two);
    EXPECT_EQ(Utf8(total), c.subtractOrAdd);
  }
}

TEST(QulActionHelpers, TheActiveListIsTheSelectionUnlessItIsEmpty) {
  ListaContCampo selected;
  ListaContCampo all;
  all.AppendChoice(W("1000"));
  all.AppendChoice(W("2000"));
  ListaContCampo target;
  // An old entry shows that the target is replaced: with both choices copied the count is 2, not
  // 3.
  target.AppendChoice(W("old"));
  CopyActiveRowList(selected, all, target);
  EXPECT_EQ(target.GetCount(), 2);
  // A single selected entry is enough to switch from the full list to the selection.
  selected.AppendChoice(W("1000"));
  CopyActiveRowList(selected, all, target);
  ASSERT_EQ(target.GetCount(), 1);
  EXPECT_EQ(Utf8(target.GetText(0)), "1000");
}

TEST(QulActionHelpers, BlankRowsHaveNoDataFields) {
  Riga empty;
  EXPECT_TRUE(IsRowBlank(empty));
  Riga identifiers;
  // Fields 1 and 998 are filled and the row still counts as blank, while field 999 ends that: the
  // limit lies between 998 and 999.
  identifiers.SetField(1, W("id"));
  identifiers.SetField(998, W("x"));
  EXPECT_TRUE(IsRowBlank(identifiers));
  Riga data(identifiers);
  data.SetField(999, W("x"));
  EXPECT_FALSE(IsRowBlank(data));
}

TEST(QulActionHelpers, MaxColumnIntReadsEachValueAsAnInteger) {
  RigaList rows;
  // Without rows there is no largest value, and the answer is 0.
  EXPECT_EQ(MaxColumnInt(rows, 5), 0);
  for (const char* value : {"-7", "", "12abc", "3"}) {
    Riga row;
    row.SetField(5, W(value));
    rows.AppendRow(row, true);
  }
  // "12abc" is read up to its first letter, as 12, and so beats 3.
  EXPECT_EQ(MaxColumnInt(rows, 5), 12);
  RigaList negatives;
  Riga row;
  row.SetField(5, W("-4"));
  negatives.AppendRow(row, true);
  // The maximum must start from a value that was read and not from 0, or a column of negative
  // numbers would wrongly give 0.
  EXPECT_EQ(MaxColumnInt(negatives, 5), -4);
}

TEST(QulActionHelpers, HeadingLevelsGrowAndAlternateItalic) {
  // With fewer than two levels, or a level below 1, the style stays plain. Otherwise each heading
  // is bold, even levels are italic, and the size grows every second level: 100 for 1 and 2, 120
  // for 3 and 4, 140 for 5 and 6. Higher levels are treated like 6, which is why level 9 is italic
  // although it is odd.
  struct Case {
    int level;
    int levels;
    int size;
    bool bold;
    bool italic;
  } cases[] = {
      {1, 1, 100, false, false}, {3, 0, 100, false, false}, {0, 4, 100, false, false},
      {-1, 4, 100, false, false}, {1, 4, 100, true, false},  {2, 4, 100, true, true},
      {3, 4, 120, true, false},  {4, 4, 120, true, true},    {5, 4, 140, true, false},
      {6, 4, 140, true, true},   {9, 4, 140, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " of " + std::to_string(c.levels));
    const int32_t style = StyleForLevel(c.level, c.levels);
    // A size of 0 means that the style sets none; the test reads it as the normal 100, so either
    // form is accepted.
    EXPECT_EQ(TextStyleSize(style) == 0 ? 100 : TextStyleSize(style), c.size);
    EXPECT_EQ(IsTextStyleBold(style), c.bold);
    EXPECT_EQ(IsTextStyleItalic(style), c.italic);
  }
}

}  // namespace
}  // namespace tabletest
