#pragma once
// ArchiveBookGuard: an export of a whole book only reads the book, but some
// of its parts are made by filling tables of the book (the VAT summary and
// the VAT report by period refill VatReport, the account cards the account
// card table). The guard keeps those tables' rows and properties while the
// export runs on copies, and puts the very rows back afterwards; a table the
// export added goes again. So an export changes nothing the user saved or
// made, and Undo has nothing to bring back. (The modified mark is the
// export's own concern: ArchiviaTo::Execute keeps an unmodified book so.)
//
// Threads: the user-interface thread; lives for one export's parts.

#include <memory>
#include <vector>

#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"

class BDTabDati;
class QulCartella;
class QulDataUnit;

class ArchiveBookGuard {
 public:
  // The tables of the book that an export's parts fill.
  static const std::vector<int>& RefilledTables();

  explicit ArchiveBookGuard(QulCartella* file);
  ~ArchiveBookGuard();
  ArchiveBookGuard(const ArchiveBookGuard&) = delete;
  ArchiveBookGuard& operator=(const ArchiveBookGuard&) = delete;

 private:
  struct KeptTable {
    BDTabDati* table;
    RigaList rows;
    ContCampo properties;
  };

  QulCartella* m_file;
  std::vector<QulDataUnit*> m_units;
  std::vector<std::unique_ptr<KeptTable>> m_kept;
};
