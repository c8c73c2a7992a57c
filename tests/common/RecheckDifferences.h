#pragma once
// For tests of saved double-entry books: every cell of the book's tables as
// the book holds it (the accounts, the group rows above them, the totals),
// compared with the same cell after the kind's full recheck (Shift+F9); and
// a hold on a file like the one another running program keeps on its open
// book.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"

// One line per cell that the recheck changes, in every table of the book:
// "Accounts row 13 Balance: 22104.12 rechecked 23104.12"; empty when the
// book's totals are whole.
inline std::vector<std::string> RecheckDifferences(QulCartella& file) {
  if (dynamic_cast<ContDoppia*>(file.GetAction()) == nullptr) return {"not a double-entry book"};
  struct Cell {
    std::string name;
    std::string value;
  };
  auto cells = [&file] {
    std::vector<Cell> out;
    for (int unit = 0; unit < file.GetUnitCount(); ++unit) {
      const auto* table = dynamic_cast<const BDTabDati*>(file.GetUnitAt(unit));
      if (table == nullptr) continue;
      const ColonnaList& columns = table->GetColumns();
      for (int32_t row = 0; row < table->GetRowCount(); ++row) {
        for (int i = 0; i < columns.GetColumnCount(); ++i) {
          const Colonna& column = *columns.GetColumnAt(i);
          CStringW value;
          table->GetCellValue(row, column.GetColumnId(), value);
          out.push_back({table->GetXmlName().ToStdUtf8() + " row " + std::to_string(row + 1) + " " +
                             column.GetId().ToStdUtf8(),
                         value.ToStdUtf8()});
        }
      }
    }
    return out;
  };
  const std::vector<Cell> saved = cells();
  file.GetAction()->RecheckAll();
  const std::vector<Cell> rechecked = cells();
  if (saved.size() != rechecked.size()) return {"the recheck changed the number of rows"};
  std::vector<std::string> differences;
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].value != rechecked[i].value) {
      differences.push_back(saved[i].name + ": " + saved[i].value + " rechecked " + rechecked[i].value);
    }
  }
  return differences;
}

// A shared hold on the file for the life of the object, as another running
// program keeps on the book it has open: this program may read the book but
// not replace it.
class HeldByOtherProgram {
 public:
  explicit HeldByOtherProgram(const std::string& path) : m_descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    m_held = m_descriptor >= 0 && ::fcntl(m_descriptor, F_OFD_SETLK, &lock) == 0;
  }
  ~HeldByOtherProgram() {
    if (m_descriptor >= 0) ::close(m_descriptor);
  }
  HeldByOtherProgram(const HeldByOtherProgram&) = delete;
  HeldByOtherProgram& operator=(const HeldByOtherProgram&) = delete;
  bool IsHeld() const { return m_held; }

 private:
  int m_descriptor;
  bool m_held = false;
};
