#pragma once
// ArchiveBookGuard: an export of a whole book only reads the book, but some
// of its parts are made by filling tables of the book (the VAT summary and
// the VAT report by period refill VatReport, its headings, titles and
// period; the account cards the account card table). The guard keeps each
// of those tables whole while the export runs on copies: its rows and
// memorized texts, its views (columns, headings, widths, page setup and
// titles) and their properties, its numbered properties, names, titles and
// flags; afterwards it puts every one of them back, the very rows included.
// A table the export added goes again. So an export changes nothing the
// user saved or made, and Undo has nothing to bring back. (The run's
// ExportScope proves it by the book's content digest.)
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
  struct KeptTable;
  // The table's state put back.
  static void PutBack(KeptTable& kept);

  QulCartella* m_file;
  std::vector<QulDataUnit*> m_units;
  std::vector<std::unique_ptr<KeptTable>> m_kept;
};
