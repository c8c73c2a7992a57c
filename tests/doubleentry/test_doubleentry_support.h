#pragma once
// Double-entry files for the tests: the real kind installed as the factory's
// double-entry maker while a ScopedDoubleEntryKind lives, new documents of a
// type through the document manager, and their kind object.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "../document/test_save_support.h"
#include "doubleentry/ContDoppia.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "foundation/Riga.h"

namespace dbltest {

using savetest::Utf8;
using savetest::W;

// A row of the given fields, each set from its text.
struct Field {
  int id;
  const char* value;
};

inline Riga MakeRow(std::initializer_list<Field> fields) {
  Riga row;
  for (const Field& f : fields) row.SetField(f.id, W(f.value));
  return row;
}

// The double-entry maker while the object lives.
class ScopedDoubleEntryKind {
 public:
  ScopedDoubleEntryKind() : m_previous(SetFileKindMaker(FileKindClass::kContDoppia, nullptr)) {
    InstallDoubleEntryKind();
  }
  ~ScopedDoubleEntryKind() { SetFileKindMaker(FileKindClass::kContDoppia, m_previous); }
  ScopedDoubleEntryKind(const ScopedDoubleEntryKind&) = delete;
  ScopedDoubleEntryKind& operator=(const ScopedDoubleEntryKind&) = delete;

 private:
  FileKindMaker m_previous;
};

// The rows the accounting command host was asked to show, as "table:row".
class ShownRows : public IAccountingCommandHost {
 public:
  ShownRows() : m_previous(SetAccountingCommandHost(this)) {}
  ~ShownRows() override { SetAccountingCommandHost(m_previous); }
  ShownRows(const ShownRows&) = delete;
  ShownRows& operator=(const ShownRows&) = delete;
  void ShowTableRow(ContBase&, int tableId, int row) override {
    shown.push_back(std::to_string(tableId) + ":" + std::to_string(row));
  }
  std::vector<std::string> shown;

 private:
  IAccountingCommandHost* m_previous;
};

inline ContDoppia& Kind(QulCartella& file) { return *dynamic_cast<ContDoppia*>(file.GetAction()); }

// The application objects, the double-entry kind and messages kept for the
// test; new files have amounts of 2 decimals with commercial rounding.
class DoubleEntryFixture {
 public:
  DoubleEntryFixture() {
    app.Settings().Round05Up = RoundCommercial;
    app.Settings().DecimalAmount = 2;
    app.Settings().DecimalAmountCurrency = 2;
  }

  // A new registered file of the type with its tables.
  QulCartella* Make(const TipoCartella& type, bool budget = false, bool addresses = false) {
    DatiNuovaCartella params(type);
    params.spare = budget;
    params.withAddresses = addresses;
    return app.Manager().CreateNewDocument(params, false);
  }

  QulCartella* Open(const std::string& path) {
    bool alreadyOpen = false;
    return app.Manager().OpenFile(W(path), CStringW(), alreadyOpen, false);
  }

  savetest::ScopedAppGlobals app;
  ScopedDoubleEntryKind kind;
  savetest::ScopedMessages messages;
  savetest::TempDir dir;
};

}  // namespace dbltest
