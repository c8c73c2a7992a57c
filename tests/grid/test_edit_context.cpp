// The edit-context interfaces: the adapter's answers without a target, its
// forwarding to a target, and the observers of a context.
#include "grid/EditContext.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/ListaContCampo.h"

namespace {

// A cell context that records the calls it gets.
class RecordingContext : public IEditContext {
 public:
  // Log of the forwarded calls in order of arrival. The forwarding test compares the whole list at
  // its end, so logging one more method here also changes the expected list there.
  std::vector<std::string> calls;
  CStringW editText;
  bool editing = false;

  // Leaves the editing flag alone, as CancelEdit does, so IsEditing stays true after an edit has
  // ended. The last check of the forwarding test depends on that.
  bool EndEdit(const CStringW& text) override { return Record("EndEdit " + text.ToStdUtf8(), true); }
  void CancelEdit() override { calls.push_back("CancelEdit"); }
  // The fixed answers here mostly differ from those the adapter gives without a target, such as
  // caret 3 against -1 and read-only false against true, so a forwarded answer can be told from a
  // default one.
  CStringW GetCellText() override { return CStringW(u"12.50"); }
  CStringW GetEditText() override { return editText; }
  int GetCaretPos() override { return 3; }
  IContextObserver* GetEditOwner() override { return nullptr; }
  int GetMaxLength() override { return 40; }
  bool IsEditing() override { return editing; }
  bool IsReadOnly() override { return false; }
  bool IsSpecialChar(char16_t character) override { return character == u'+'; }
  bool CanEdit(int) override { return true; }
  // Sets the flag that IsEditing returns, and logs ownerOnly as a word so that the test sees the
  // argument arrive unchanged.
  bool BeginEdit(IContextObserver*, bool ownerOnly) override {
    editing = true;
    return Record(std::string("BeginEdit ") + (ownerOnly ? "only" : "shared"), true);
  }
  void SetCaretPos(int position) override { calls.push_back("SetCaretPos " + std::to_string(position)); }
  void SetEditTextAndCaret(const CStringW& text, int position) override {
    calls.push_back("SetEditTextAndCaret " + text.ToStdUtf8() + " " + std::to_string(position));
  }
  void SetEditText(const CStringW& text) override { editText = text; }
  // Refuses, unlike the other logged calls, so an adapter that returned true for every forwarded
  // call would be caught.
  bool CommitText(const CStringW& text) override { return Record("CommitText " + text.ToStdUtf8(), false); }
  bool ExecuteAction(const CStringW& text) override { return Record("ExecuteAction " + text.ToStdUtf8(), true); }
  ContextActionInfo GetActionInfo() override { return {ContextActionInfo::kAction, -1, CStringW(u"F6 Key = increase date by a day")}; }
  bool ExecuteNamedAction(int action, const CStringW&) override { return Record("Named " + std::to_string(action), true); }
  std::vector<ContextActionInfo> GetActionList() override { return {GetActionInfo()}; }
  bool HasSmartFill() override { return true; }
  bool SelectSmartFillItem(const CStringW& typed, int caret, char16_t, CStringW& replacement) override {
    replacement = CStringW(u"Cash");
    return Record("Select " + typed.ToStdUtf8() + " " + std::to_string(caret), true);
  }
  // The flag decides the text of the one entry, so the list itself shows which value of filter
  // came through.
  void FillSmartList(const CStringW&, int, bool filter, ListaContCampo& list) override {
    list.AppendChoice(CStringW(filter ? u"filtered" : u"all"));
  }

 private:
  // Logs the call and hands back the given answer, which lets an override do both in one return
  // statement.
  bool Record(const std::string& call, bool answer) {
    calls.push_back(call);
    return answer;
  }
};

// With no target, requests are refused, texts and lists are empty and the caret is -1. Read-only
// and CanEdit both answer true, so neither can be derived from the other.
TEST(EditContextAdapter, AnswersWithoutTarget) {
  EditContextAdapter adapter;
  const CStringW text(u"x");
  EXPECT_FALSE(adapter.EndEdit(text));
  EXPECT_FALSE(adapter.BeginEdit(nullptr, true));
  EXPECT_FALSE(adapter.CommitText(text));
  EXPECT_FALSE(adapter.IsEditing());
  EXPECT_FALSE(adapter.IsSpecialChar(u'+'));
  EXPECT_TRUE(adapter.IsReadOnly());
  EXPECT_TRUE(adapter.CanEdit(0));
  EXPECT_TRUE(adapter.GetCellText().IsEmpty());
  EXPECT_TRUE(adapter.GetEditText().IsEmpty());
  EXPECT_EQ(adapter.GetCaretPos(), -1);
  EXPECT_EQ(adapter.GetEditOwner(), nullptr);
  EXPECT_FALSE(adapter.ExecuteAction(text));
  EXPECT_FALSE(adapter.ExecuteNamedAction(1, text));
  const ContextActionInfo info = adapter.GetActionInfo();
  EXPECT_EQ(info.kind, -1);
  EXPECT_EQ(info.spare, -1);
  EXPECT_TRUE(info.hint.IsEmpty());
  EXPECT_TRUE(adapter.GetActionList().empty());
  EXPECT_FALSE(adapter.HasSmartFill());
  // Filled beforehand, because an empty string could not show whether a refused selection had
  // cleared the output.
  CStringW replacement(u"kept");
  EXPECT_FALSE(adapter.SelectSmartFillItem(text, 0, u'a', replacement));
  EXPECT_EQ(replacement, u"kept");
  ListaContCampo list;
  adapter.FillSmartList(text, 0, false, list);
  EXPECT_EQ(list.GetCount(), 0);
  CStringW completed(u"ab");
  int caret = 2;
  adapter.CompleteText(completed, caret, CStringW(u"abc"));
  EXPECT_EQ(completed, u"ab");
  EXPECT_EQ(caret, 2);
  // These calls return nothing to compare; the test only needs them to come back without a target
  // to act on.
  adapter.CancelEdit();
  adapter.SetEditText(text);
  adapter.SetCaretPos(1);
  adapter.SetEditTextAndCaret(text, 1);
}

TEST(EditContextAdapter, ForwardsEveryCallToItsTarget) {
  RecordingContext cell;
  EditContextAdapter adapter(&cell);
  EXPECT_TRUE(adapter.BeginEdit(nullptr, true));
  EXPECT_TRUE(adapter.IsEditing());
  adapter.SetEditText(CStringW(u"12.5"));
  EXPECT_EQ(adapter.GetEditText(), u"12.5");
  adapter.SetCaretPos(2);
  adapter.SetEditTextAndCaret(CStringW(u"7"), 1);
  EXPECT_FALSE(adapter.CommitText(CStringW(u"bad")));  // the cell's answer comes back
  EXPECT_TRUE(adapter.EndEdit(CStringW(u"12.5")));
  adapter.CancelEdit();
  EXPECT_EQ(adapter.GetCellText(), u"12.50");
  EXPECT_EQ(adapter.GetCaretPos(), 3);
  EXPECT_EQ(adapter.GetMaxLength(), 40);
  EXPECT_FALSE(adapter.IsReadOnly());
  EXPECT_TRUE(adapter.IsSpecialChar(u'+'));
  EXPECT_EQ(adapter.GetActionInfo().hint, u"F6 Key = increase date by a day");
  EXPECT_EQ(adapter.GetActionList().size(), 1u);
  EXPECT_TRUE(adapter.ExecuteAction(CStringW(u"go")));
  EXPECT_TRUE(adapter.ExecuteNamedAction(4, CStringW()));
  CStringW replacement;
  EXPECT_TRUE(adapter.SelectSmartFillItem(CStringW(u"Ca"), 2, u's', replacement));
  EXPECT_EQ(replacement, u"Cash");
  ListaContCampo list;
  adapter.FillSmartList(CStringW(u"Ca"), 2, true, list);
  EXPECT_EQ(list.GetText(0), u"filtered");
  // The interface's own completion: the text becomes the completion.
  CStringW text(u"Ca");
  int caret = 2;
  // RecordingContext does not override CompleteText, so the inherited one runs. The caret goes
  // from 2 to 8, the length of "Cash box", which is behind the last character.
  adapter.CompleteText(text, caret, CStringW(u"Cash box"));
  EXPECT_EQ(text, u"Cash box");
  EXPECT_EQ(caret, 8);
  // Getters, SetEditText, FillSmartList and CompleteText leave no entry, so nine calls remain, in
  // the order made above.
  EXPECT_EQ(cell.calls, (std::vector<std::string>{"BeginEdit only", "SetCaretPos 2", "SetEditTextAndCaret 7 1",
                                                   "CommitText bad", "EndEdit 12.5", "CancelEdit", "ExecuteAction go",
                                                   "Named 4", "Select Ca 2"}));
  // The cell's own flag is still true here, so false can only be the adapter's answer without a
  // target.
  adapter.SetTarget(nullptr);
  EXPECT_FALSE(adapter.IsEditing());
}

class CountingObserver : public IContextObserver {
 public:
  int count = 0;
  ObservableContext* last = nullptr;
  ObservableContext* removeFrom = nullptr;
  IContextObserver* toRemove = nullptr;
  // Counts before removing, so an observer's own call is on record whatever the removal does to
  // the list.
  void OnContextChanged(ObservableContext& source) override {
    ++count;
    last = &source;
    if (removeFrom != nullptr) removeFrom->RemoveObserver(toRemove);
  }
};

// The smallest concrete context: the test uses only the observer list, so there is no edit context
// to give.
class Source : public ObservableContext {
 public:
  IEditContext* GetEditContext() override { return nullptr; }
};

TEST(ObservableContext, EachObserverOnceAndRemovalDuringNotice) {
  Source source;
  CountingObserver a, b;
  source.AddObserver(&a);
  source.AddObserver(&a);  // once only
  source.AddObserver(&b);
  source.AddObserver(nullptr);
  source.NotifyObservers();
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 1);
  EXPECT_EQ(a.last, &source);
  source.RemoveObserver(&a);
  source.RemoveObserver(&a);  // absent: nothing
  source.NotifyObservers();
  EXPECT_EQ(a.count, 1);
  EXPECT_EQ(b.count, 2);
  // An observer that removes another during the notice: the removed one is not called afterwards.
  source.AddObserver(&a);
  // Each observer removes the other, so the result does not depend on which is called first. The
  // counts stand at 1 and 2 before this notice; one more call makes 4, while 5 would mean that the
  // removed observer was still called.
  a.removeFrom = &source;
  a.toRemove = &b;
  b.removeFrom = &source;
  b.toRemove = &a;
  source.NotifyObservers();
  EXPECT_EQ(a.count + b.count, 4);  // exactly one of the two ran
}

}  // namespace
