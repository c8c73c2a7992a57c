#pragma once
// Shared pieces of the table and file-kind tests: an open file with a file
// kind of the tests' own, a view that records the change notices, and a table
// with one column of each data type.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "document/QulDataUnit.h"
#include "shell/MsgMgr.h"

namespace tabletest {

inline std::string Utf8(const CStringWBase& text) { return text.ToStdUtf8(); }
inline CStringW W(const char* text) { return CStringW::FromStdUtf8(text); }

// Column ids of the test table.
constexpr int kAccount = 1001;  // text, key column 1
constexpr int kCode = 1002;     // text, upper case, at most 5 characters
constexpr int kDate = 1010;
constexpr int kAmount = 1011;   // 2 decimals, -1000 to 1000
constexpr int kNumber = 1012;   // no decimals
constexpr int kTime = 1013;
constexpr int kCheck = 1014;
constexpr int kTableId = 100;

// A file kind whose answers the tests set; it records the cell hooks.
class TestKind : public QulAction {
 public:
  explicit TestKind(QulCartella* file) : QulAction(file, TipoCartella(100, 100, 100)) {}

  bool OnCellChanging(int table, int row, int column) override {
    calls.push_back("changing " + Where(table, row, column));
    return !refuseChanging;
  }
  bool OnCellChanged(int table, int row, int column) override {
    calls.push_back("changed " + Where(table, row, column));
    if (changed) return changed(table, row, column);
    return !refuseChanged;
  }
  void PrepareCellInput(int table, int column, CStringWBase& text) override {
    if (prepare) prepare(table, column, text);
  }
  bool CheckCellInput(int, int column, CStringWBase& text) override {
    calls.push_back("check " + std::to_string(column) + " " + Utf8(text));
    return !refuseCheck;
  }
  bool AcceptMergedRow(BDTabDati* table, Riga& row) override {
    ++mergedRowsOffered;
    return acceptMerged ? acceptMerged(table, row) : true;
  }
  bool GetRowDescription(BDTabDati* table, int row, const CStringW& prefix, CStringW& output) override {
    if (describe) return describe(table, row, prefix, output);
    return QulAction::GetRowDescription(table, row, prefix, output);
  }

  static std::string Where(int table, int row, int column) {
    return std::to_string(table) + "," + std::to_string(row) + "," + std::to_string(column);
  }

  bool refuseChanging = false;
  bool refuseChanged = false;
  bool refuseCheck = false;
  std::function<void(int, int, CStringWBase&)> prepare;
  std::function<bool(int, int, int)> changed;  // the answer after a change, when set
  std::function<bool(BDTabDati*, Riga&)> acceptMerged;
  std::function<bool(BDTabDati*, int, const CStringW&, CStringW&)> describe;
  int mergedRowsOffered = 0;
  std::vector<std::string> calls;
};

// A view that records the notices it receives. It leaves its unit when it
// goes away first, as the grid's views do.
class RecordingView : public IDataUnitObserver {
 public:
  RecordingView() = default;
  RecordingView(const RecordingView&) = delete;
  RecordingView& operator=(const RecordingView&) = delete;
  ~RecordingView() override {
    if (unit != nullptr) unit->RemoveObserver(this);
  }
  void Watch(QulDataUnit& watched) {
    unit = &watched;
    watched.AddObserver(this);
  }

  struct Notice {
    int code;
    int value1;
    int value2;
    bool operator==(const Notice&) const = default;
  };
  void OnUnitNotice(QulDataUnit&, int code, int value1, int value2) override {
    notices.push_back({code, value1, value2});
  }
  void OnUnitDestroyed(QulDataUnit&) override {
    ++destroyed;
    unit = nullptr;
  }

  QulDataUnit* unit = nullptr;
  std::vector<Notice> notices;
  int destroyed = 0;
};

inline Colonna MakeColumn(const char* name, int id, const TipoDato& type) {
  return Colonna(W(name), id, type, 100);
}

// The columns of the test table, as one view with id 1.
inline ColonnaList TestColumns() {
  ColonnaList view;
  view.SetViewId(ColonnaList::kFirstViewId);
  view.AddColumn(MakeColumn("Account", kAccount, TipoDato(TipoDato::kText)));
  TipoDato code(TipoDato::kText);
  code.SetUpperCase(true);
  code.SetMaxLength(5);
  view.AddColumn(MakeColumn("Code", kCode, code));
  view.AddColumn(MakeColumn("Date", kDate, TipoDato(TipoDato::kDate)));
  TipoDato amount(TipoDato::kAmount);
  amount.SetDecimals(2);
  amount.SetMinValue(W("-1000"));
  amount.SetMaxValue(W("1000"));
  view.AddColumn(MakeColumn("Amount", kAmount, amount));
  view.AddColumn(MakeColumn("Number", kNumber, TipoDato(TipoDato::kNumber)));
  view.AddColumn(MakeColumn("Time", kTime, TipoDato(TipoDato::kTime)));
  view.AddColumn(MakeColumn("Check", kCheck, TipoDato(TipoDato::kCheckBox)));
  return view;
}

// The tables' open file with the test kind as its action object, a host
// without window, a message manager of the test's own and a pinned locale;
// the program's ones are restored afterwards.
class TableTest : public ::testing::Test {
 protected:
  TableTest() : m_locale(LocaleInfo::Values{}), kind(AttachKind(file)) {}

  void SetUp() override {
    messages.SetBeeper([] {});
    messages.showDialog = false;
  }

  static TestKind& AttachKind(QulCartella& document) {
    auto action = std::make_unique<TestKind>(&document);
    TestKind& attached = *action;
    document.SetAction(std::move(action));
    return attached;
  }

  // Adds the table to the file (which owns it) and answers it.
  BDTabDati* AddToFile(std::unique_ptr<BDTabDati> table) {
    BDTabDati* added = table.get();
    file.AddUnit(std::move(table));
    return added;
  }

  // A table with the test columns, key column 1 Account, and rows of the
  // given accounts (each also with its description in Code when given).
  std::unique_ptr<BDTabDati> MakeTable(std::vector<const char*> accounts = {}) {
    auto table = std::make_unique<BDTabDati>(&file, kTableId);
    table->GetViews().SetView(TestColumns());
    table->SetKeyColumn(kAccount);
    for (const char* account : accounts) {
      Riga row;
      if (account != nullptr && *account != 0) row.SetField(kAccount, W(account));
      table->GetRows().AppendRow(row, true);
    }
    table->SetModified(false);
    return table;
  }

  std::string Cell(const BDTabDati& table, int row, int column) const {
    CStringW value;
    table.GetCellValue(row, column, value);
    return Utf8(value);
  }

  // The newest message: "id|item|row|column|text".
  std::string LastMessage() const {
    const TipoMessaggio* message = messages.GetMessage(0);
    if (message == nullptr) return "none";
    return std::to_string(message->GetHelpTopic()) + "|" + Utf8(message->GetItem()) + "|" +
           std::to_string(message->GetRow()) + "|" + std::to_string(message->GetColumn()) + "|" +
           Utf8(message->GetText());
  }

 private:
  ScopedLocaleInfo m_locale;

 protected:
  QulCartella file{DatiNuovaCartella()};
  TestKind& kind;
  MsgMgr messages;

 private:
  IQulActionHost m_noHost;  // no window: every default
  ScopedInstall<IQulActionHost> m_hostInstall{&m_noHost};
  ScopedInstall<MsgMgr> m_messagesInstall{&messages};
};

}  // namespace tabletest
