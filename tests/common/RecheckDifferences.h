#pragma once
// For tests of saved double-entry books: the amounts of the Accounts table
// (accounts and the group rows above them) as the book holds them, compared
// with the same cells after the kind's full recheck (Shift+F9), and a hold
// on a file like the one another running program keeps on its open book.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/DoubleEntryIds.h"

// One line per amount that the recheck changes: "group 10 Balance: 22104.12
// rechecked 23104.12"; empty when the book's totals are whole.
inline std::vector<std::string> RecheckDifferences(QulCartella& file) {
  auto* kind = dynamic_cast<ContDoppia*>(file.GetAction());
  if (kind == nullptr || kind->GetAccounts() == nullptr) return {"not a double-entry book"};
  BDTabDati& accounts = *kind->GetAccounts();
  using namespace dbl::account;
  struct Amount {
    int column;
    const char* name;
  };
  const Amount amounts[] = {{kOpening, "Opening"}, {kDebit, "Debit"}, {kCredit, "Credit"}, {kBalance, "Balance"}};
  auto read = [&](int32_t row, int column) {
    CStringW value;
    accounts.GetCellValue(row, column, value);
    return value.ToStdUtf8();
  };
  std::vector<std::vector<std::string>> saved;
  for (int32_t row = 0; row < accounts.GetRowCount(); ++row) {
    std::vector<std::string> cells;
    for (const Amount& amount : amounts) cells.push_back(read(row, amount.column));
    saved.push_back(cells);
  }
  kind->RecheckAll();
  std::vector<std::string> differences;
  if (accounts.GetRowCount() != static_cast<int32_t>(saved.size())) differences.push_back("row count changed");
  for (int32_t row = 0; row < accounts.GetRowCount() && row < static_cast<int32_t>(saved.size()); ++row) {
    const std::string group = read(row, kGroup);
    const std::string name = group.empty() ? "account " + read(row, kAccount) : "group " + group;
    for (size_t i = 0; i < std::size(amounts); ++i) {
      const std::string now = read(row, amounts[i].column);
      if (now != saved[row][i]) {
        differences.push_back(name + " " + amounts[i].name + ": " + saved[row][i] + " rechecked " + now);
      }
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
