/*
 * Every hook of TestKind adds to one KindCalls shared by the whole test program, and BindTables
 * and CanOpen read from the same place whether to refuse. A test keeps a ScopedTestKind alive
 * while it creates or loads documents, so that MakeTestKind supplies their kind, and then reads
 * the counts through TestKindCalls(). The counts add up over all documents made in that scope and
 * start again from zero with the next ScopedTestKind.
 */
#pragma once
// A small file kind of the tests: it makes two tables for a new file, binds
// them after loading, and counts the lifecycle hooks the document calls.
// ScopedTestKind installs it as the maker of the cash-book and double-entry
// kinds for the life of the object.

#include <memory>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/FileKindFactory.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"

namespace doctest_support {

struct KindCalls {
  int createTables = 0;
  int bindTables = 0;
  int loadSettings = 0;
  int saveSettings = 0;
  int upgradeSettings = 0;
  int canOpen = 0;
  int rowChanging = 0;
  int rowChanged = 0;
  int pendingTotals = 0;
  // Set by a test to make BindTables return false; the call is still counted.
  bool refuseBind = false;
  bool refuseOpen = false;
};

// The static inside an inline function is one object for all test sources that include this
// header.
inline KindCalls& TestKindCalls() {
  static KindCalls calls;
  return calls;
}

class TestKind : public QulAction {
 public:
  static constexpr int kAccounts = 100;
  static constexpr int kTransactions = 103;

  // The kind code is the cash book's whatever type is passed in, so double-entry files made in a
  // test carry it too.
  TestKind(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {
    file->SetKindCode(QulCartella::kKindCashBook);
    file->SetFirstTableId(kTransactions);
  }

  bool CreateTables() override {
    ++TestKindCalls().createTables;
    // Both tables get the same view 1 and differ only in id, name and display group: 100 goes to
    // group 1, 103 to group 3.
    for (int id : {kAccounts, kTransactions}) {
      auto table = std::make_unique<BDTabDati>(GetFile(), id);
      table->SetName(id == kAccounts ? CStringW(u"Accounts") : CStringW(u"Transactions"));
      ColonnaList view;
      view.SetViewId(1);
      view.AddColumn(Colonna(CStringW(u"Id"), 1, TipoDato(TipoDato::kText), 80));
      view.AddColumn(Colonna(CStringW(u"Section"), 4, TipoDato(TipoDato::kText), 50));
      view.AddColumn(Colonna(CStringW(u"Description"), 1001, TipoDato(TipoDato::kText), 200));
      TipoDato amount(TipoDato::kAmount);
      amount.SetDecimals(2);
      view.AddColumn(Colonna(CStringW(u"Amount"), 1002, amount, 100));
      table->GetViews().SetView(view);
      table->SetSaved(true);
      table->SetShown(true);
      table->SetDisplayGroup(id == kAccounts ? 1 : 3);
      GetFile()->AddUnit(std::move(table));
    }
    return true;
  }
  bool BindTables() override {
    ++TestKindCalls().bindTables;
    return !TestKindCalls().refuseBind;
  }
  bool OnRowChanging(int, int) override {
    ++TestKindCalls().rowChanging;
    return true;
  }
  bool OnRowChanged(int, int) override {
    ++TestKindCalls().rowChanged;
    return true;
  }
  void UpdatePendingTotals(bool) override { ++TestKindCalls().pendingTotals; }
  void LoadSettings() override { ++TestKindCalls().loadSettings; }
  void SaveSettings() override { ++TestKindCalls().saveSettings; }
  void UpgradeSettings() override { ++TestKindCalls().upgradeSettings; }
  bool CanOpen(int) override {
    ++TestKindCalls().canOpen;
    return !TestKindCalls().refuseOpen;
  }
};

inline std::unique_ptr<QulAction> MakeTestKind(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<TestKind>(&file, type);
}

class ScopedTestKind {
 public:
  ScopedTestKind()
      : m_cash(SetFileKindMaker(FileKindClass::kContCassa, &MakeTestKind)),
        m_double(SetFileKindMaker(FileKindClass::kContDoppia, &MakeTestKind)) {
    // Clears the refuse switches along with the counts, so a test sets them after this object
    // exists.
    TestKindCalls() = KindCalls();
  }
  ~ScopedTestKind() {
    SetFileKindMaker(FileKindClass::kContCassa, m_cash);
    SetFileKindMaker(FileKindClass::kContDoppia, m_double);
  }
  // A copy would put the earlier makers back a second time, possibly while another scope is
  // active.
  ScopedTestKind(const ScopedTestKind&) = delete;
  ScopedTestKind& operator=(const ScopedTestKind&) = delete;

 private:
  FileKindMaker m_cash;
  FileKindMaker m_double;
};

}  // namespace doctest_support
