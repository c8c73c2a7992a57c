#pragma once
// An address book of a variant made through the kind factory, with helpers
// to fill its table.

#include <initializer_list>
#include <string>
#include <utility>

#include "../document/test_save_support.h"
#include "accounting/addressbook/QulRubrica.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"

namespace addrtest {

using savetest::Utf8;
using savetest::W;

// Columns of the "Address labels" variant used by the tests.
inline constexpr int kSalutation = 1024;
inline constexpr int kName = 1011;
inline constexpr int kCompany = 1012;
inline constexpr int kZip = 1017;
inline constexpr int kTown = 1018;
inline constexpr int kCountry = 1020;

class AddressBookTest : public ::testing::Test {
 protected:
  explicit AddressBookTest(int kind = 120) {
    m_previous = SetFileKindMaker(FileKindClass::kQulRubrica, nullptr);
    InstallAddressBookKind();
    file = app.Manager().CreateNewDocument(DatiNuovaCartella(TipoCartella(400, kind, 100)), false);
  }
  ~AddressBookTest() override { SetFileKindMaker(FileKindClass::kQulRubrica, m_previous); }

  QulRubrica& Kind() { return *dynamic_cast<QulRubrica*>(file->GetAction()); }
  BDTabDati& Data() { return *file->GetTable(QulRubrica::kDataTableId); }
  // Replaces the rows by rows of (column, value) pairs.
  void Fill(std::initializer_list<std::initializer_list<std::pair<int, const char*>>> rows) {
    RigaList& list = Data().GetRows();
    list.RemoveAll();
    for (const auto& fields : rows) {
      Riga row;
      for (const auto& [column, value] : fields) row.SetField(column, W(value));
      list.AppendRow(row, true);
    }
  }
  // n rows whose Name is "Name 1" .. "Name n".
  void FillNames(int n) {
    RigaList& list = Data().GetRows();
    list.RemoveAll();
    for (int i = 1; i <= n; ++i) {
      Riga row;
      row.SetField(kName, W("Name " + std::to_string(i)));
      list.AppendRow(row, true);
    }
  }

  savetest::ScopedAppGlobals app;
  savetest::ScopedMessages messages;
  QulCartella* file = nullptr;

 private:
  FileKindMaker m_previous = nullptr;
};

}  // namespace addrtest
