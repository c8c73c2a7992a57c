#pragma once
// Files of both accounting families for the conversion tests: the real
// cash-book and double-entry kinds, a window host that answers as an open
// window and records the files shown, new files through the document
// manager, rows appended as given, and every table and setting of a file
// taken down as text so that a test can tell that it did not change.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/cashbook/ContCassa.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/UserDialogs.h"
#include "test_doubleentry_support.h"

namespace convtest {

using dbltest::Field;
using dbltest::MakeRow;
using savetest::Utf8;
using savetest::W;

// Answers as an open table window and records the files shown.
class WindowHost : public IQulActionHost {
 public:
  WindowHost() : m_previous(SetQulActionHost(this)) {}
  ~WindowHost() override { SetQulActionHost(m_previous); }
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  void ShowFirstTable(QulCartella* file) override { shown.push_back(file); }
  bool HasActiveDataWindow() override { return true; }
  std::vector<QulCartella*> shown;

 private:
  IQulActionHost* m_previous;
};

// The new-file settings dialog, confirmed unless a test cancels it.
class NewFileOutline : public IDocumentManagerShell {
 public:
  NewFileOutline() : m_swap(this) {}
  bool EditNewFileOutline(DatiNuovaCartella&) override {
    ++asked;
    return confirm;
  }
  bool confirm = true;
  int asked = 0;

 private:
  ScopedInstall<IDocumentManagerShell> m_swap;
};

// Chooses the type of the key given (empty: the one offered first) and
// answers OK to every message box, recording what was asked.
class ChoosingDialogs : public UnattendedUserDialogs {
 public:
  bool IsUnattended() const override { return false; }
  bool ChooseFromList(const CStringW& title, const ListaContCampo& choices, CStringW& key) override {
    UnattendedUserDialogs::ChooseFromList(title, choices, key);
    offered = choices;
    key = W(choose);
    return true;
  }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    UnattendedUserDialogs::MessageBox(text, caption, flags);
    return IDOK;
  }
  std::string choose;
  ListaContCampo offered;
};

inline TipoCartella Type(int group, int kind) {
  TipoCartella type;
  type.group = group;
  type.kind = kind;
  type.version = 100;
  return type;
}

// Every unit's rows (fields, entered texts, protection) and the settings
// table as text.
inline std::string Snapshot(QulCartella& file) {
  std::string out;
  for (int id : {100, 101, 103, 106, 110, 111, 120}) {
    const BDTabDati* table = file.GetTable(id);
    if (table == nullptr) continue;
    out += "table " + std::to_string(id) + "\n";
    const RigaList& rows = table->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) {
      const Riga& row = *rows.GetAt(i);
      out += std::to_string(row.protection) + " " + Utf8(row.values) + " | " +
             Utf8(row.enteredTexts) + "\n";
    }
  }
  if (const BDTabDati* settings = file.GetSettingsTable()) {
    file.SaveProperties();
    const RigaList& rows = settings->GetRows();
    for (int32_t i = 0; i < rows.GetCount(); ++i) out += Utf8(rows.GetAt(i)->values) + "\n";
  }
  return out;
}

class ConversionTest : public ::testing::Test {
 protected:
  ConversionTest() { InstallCashBookKind(); }
  ~ConversionTest() override { SetFileKindMaker(FileKindClass::kContCassa, m_previousCash); }

  QulCartella* Make(const TipoCartella& type) {
    QulCartella* file = files.Make(type);
    EXPECT_NE(file, nullptr);
    ContBase& kind = KindOf(*file);
    kind.GetBaseData().DataRegistrazioneObbligatoria = false;
    return file;
  }

  static ContBase& KindOf(QulCartella& file) { return *dynamic_cast<ContBase*>(file.GetAction()); }
  static ContCassa& Cash(QulCartella& file) { return *KindOf(file).AsContCassa(); }
  static ContDoppia& Double(QulCartella& file) { return *KindOf(file).AsContDoppia(); }

  // The table's rows replaced by the rows given.
  static void SetRows(BDTabDati* table, std::initializer_list<Riga> rows) {
    ASSERT_NE(table, nullptr);
    table->GetRows().RemoveAll();
    for (const Riga& row : rows) table->GetRows().AppendRow(row, true);
  }

  static std::string Cell(const BDTabDati* table, int row, int column) {
    if (table == nullptr || row >= table->GetRowCount()) return "<none>";
    return Utf8(table->GetRows().GetAt(row)->GetField(column));
  }

  // The new file's kind parameters for a type, as the command fills them.
  static DatiNuovaCartella ParamsFor(QulCartella& from, const TipoCartella& type) {
    DatiNuovaCartella params;
    from.FillNewFileParams(params);
    params.kind = type;
    return params;
  }

  FileKindMaker m_previousCash = SetFileKindMaker(FileKindClass::kContCassa, nullptr);
  dbltest::DoubleEntryFixture files;
  WindowHost windows;
  NewFileOutline outline;
};

}  // namespace convtest
