/*
 * Checks a slot that holds a pointer to the current implementation of a service and falls back to
 * a default when the pointer is null. Install swaps the pointer and returns the previous one,
 * which ScopedInstall uses to put the old one back at the end of its block, so nested scopes
 * unwind in reverse order. The progress calls run through the same kind of slot. The slots are
 * shared by the whole program, so a test that left one filled would change the tests after it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/Installed.h"
#include "foundation/Progress.h"

// A service with a default, as a lower module declares one.
class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual int Answer() const = 0;
};

namespace {

class Greeter : public IGreeter {
 public:
  explicit Greeter(int answer) : m_answer(answer) {}
  int Answer() const override { return m_answer; }

 private:
  int m_answer;
};

// Serves only as a tag type that separates two slots, so it needs no definition.
struct SecondSlot;

}  // namespace

// This specialisation must stand before the first use that would instantiate the template for
// IGreeter.
template <>
IGreeter& DefaultInstalled<IGreeter>() {
  // Static, because the function returns a reference that has to outlive the call.
  static Greeter fallback(0);
  return fallback;
}

namespace {

TEST(Installed, DefaultUntilOneIsInstalledAndInstallAnswersThePrevious) {
  EXPECT_EQ(Installed<IGreeter>::GetInstalled(), nullptr);
  EXPECT_EQ(Installed<IGreeter>::Get().Answer(), 0);

  Greeter first(1);
  Greeter second(2);
  EXPECT_EQ(Installed<IGreeter>::Install(&first), nullptr);
  EXPECT_EQ(Installed<IGreeter>::Get().Answer(), 1);
  EXPECT_EQ(Installed<IGreeter>::Install(&second), &first);
  EXPECT_EQ(Installed<IGreeter>::Get().Answer(), 2);
  // Installing null empties the slot, so Get answers with the default again. It also keeps the
  // slot from pointing at the local greeters after they are gone.
  EXPECT_EQ(Installed<IGreeter>::Install(nullptr), &second);
  EXPECT_EQ(Installed<IGreeter>::Get().Answer(), 0);
}

TEST(Installed, ScopedInstallPutsThePreviousBackInNestedScopes) {
  Greeter outer(1);
  Greeter inner(2);
  {
    ScopedInstall<IGreeter> a(&outer);
    {
      ScopedInstall<IGreeter> b(&inner);
      EXPECT_EQ(b.GetPrevious(), &outer);
      EXPECT_EQ(Installed<IGreeter>::Get().Answer(), 2);
    }
    EXPECT_EQ(Installed<IGreeter>::Get().Answer(), 1);
  }
  EXPECT_EQ(Installed<IGreeter>::GetInstalled(), nullptr);
}

// Slots are told apart by interface and tag together, so filling the tagged one leaves the plain
// one empty.
TEST(Installed, ATagKeepsASlotOfItsOwn) {
  Greeter tagged(7);
  ScopedInstall<IGreeter, SecondSlot> installed(&tagged);
  // The extra parentheses keep the macro from taking the comma between the template arguments as
  // the end of its first argument.
  EXPECT_EQ((Installed<IGreeter, SecondSlot>::Get().Answer()), 7);
  EXPECT_EQ(Installed<IGreeter>::GetInstalled(), nullptr);
  EXPECT_EQ(Installed<IGreeter>::Get().Answer(), 0);
}

// Records the calls that reach the installed progress.
struct RecordingProgress : IProgress {
  // Keeps the calls in order as texts, so one comparison checks their order, arguments and number.
  std::vector<std::string> calls;
  void Begin(int steps, unsigned textId) override {
    calls.push_back("begin " + std::to_string(steps) + " " + std::to_string(textId));
  }
  void BeginText(const CStringW& text, int steps) override {
    calls.push_back("text " + text.ToStdUtf8() + " " + std::to_string(steps));
  }
  void Step(int n) override { calls.push_back("step " + std::to_string(n)); }
  void SetPosition(int position) override { calls.push_back("at " + std::to_string(position)); }
  void End() override { calls.push_back("end"); }
};

TEST(Progress, CallsGoToTheInstalledOneAndAreIgnoredWithoutOne) {
  BeginProgress(3, 0);  // the silent default: nothing to see, nothing fails
  GetProgress().Step(1);
  EndProgress();

  RecordingProgress recorder;
  {
    ScopedInstall<IProgress> installed(&recorder);
    BeginProgress(10, 3130);
    GetProgress().Step(2);
    GetProgress().SetPosition(7);
    GetProgress().BeginText(CStringW(u"inner"), 4);
    GetProgress().End();
    EndProgress();
  }
  // The scope has ended, so this step goes to the silent default and must not appear in the
  // record. The two "end" entries belong to the inner BeginText and the outer BeginProgress.
  GetProgress().Step(5);
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"begin 10 3130", "step 2", "at 7", "text inner 4", "end", "end"}));
}

}  // namespace
