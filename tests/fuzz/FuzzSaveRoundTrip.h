#pragma once
// What the old-format fuzz targets share: a document they read is saved in
// the current format into memory and loaded again, as a user saving a
// converted file and opening it later does. What this program writes, it
// reads: the load must succeed, every table the document saves must come
// back with its rows, and the opened file saved again must read back to the
// same bytes. Each fuzz
// target is a program of its own, so the functions are inline.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/DatiCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/PasswordHash.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "foundation/TipoFileParsec.h"

// Bytes in a file of the process's own temporary folder (on the machine's
// temporary file system), named by a real path: the program writes files only
// through its write door, which takes a name it can check, so a save here
// goes the way a user's save goes. The file is removed with the object.
class FuzzMemoryFile {
 public:
  FuzzMemoryFile() {
    static const std::string folder = [] {
      const char* base = std::getenv("TMPDIR");
      std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/quillo-fuzz-XXXXXX";
      return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }();
    static unsigned long counter = 0;
    if (folder.empty()) return;
    m_path = folder + "/" + std::to_string(++counter) + ".ac2";
    m_descriptor = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  }
  FuzzMemoryFile(const uint8_t* data, size_t size) : FuzzMemoryFile() {
    size_t written = 0;
    while (m_descriptor >= 0 && written < size) {
      const ssize_t n = ::write(m_descriptor, data + written, size - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
  }
  ~FuzzMemoryFile() {
    if (m_descriptor >= 0) ::close(m_descriptor);
    if (!m_path.empty()) ::unlink(m_path.c_str());
  }
  FuzzMemoryFile(const FuzzMemoryFile&) = delete;
  FuzzMemoryFile& operator=(const FuzzMemoryFile&) = delete;
  bool Ok() const { return m_descriptor >= 0; }
  CStringW Path() const { return CStringW::FromStdUtf8(m_path); }
  // What the file at the name holds now (a save may have put a new file
  // there).
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> bytes;
    const int descriptor = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return bytes;
    const off_t size = ::lseek(descriptor, 0, SEEK_END);
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      if (::pread(descriptor, bytes.data(), bytes.size(), 0) != size) bytes.clear();
    }
    ::close(descriptor);
    return bytes;
  }

 private:
  int m_descriptor = -1;
  std::string m_path;
};

// A kind object that takes whatever tables the file holds.
class FuzzAnyTablesKind : public QulAction {
 public:
  FuzzAnyTablesKind(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {}
  bool BindTables() override { return true; }
};

inline std::vector<uint8_t> FuzzSaveToMemory(QulCartella& document) {
  FuzzMemoryFile memory;
  if (!memory.Ok()) return {};
  TipoFileParsec file(memory.Path());
  if (!file.Open(TipoFile::kModeWriteUpdate, false)) return {};
  CaricaSalvaCartella saver(&file, &document);
  const bool ok = saver.Save();
  if (!file.Close() || !ok) std::abort();  // writing to memory does not fail
  return memory.Bytes();
}

inline std::unique_ptr<QulCartella> FuzzLoadFromMemory(const std::vector<uint8_t>& bytes) {
  FuzzMemoryFile memory(bytes.data(), bytes.size());
  TipoFileParsec file(memory.Path());
  if (!file.Open(TipoFile::kModeRead, false)) return nullptr;
  TestataFile header;
  if (!ReadDocumentHeader(file, header)) return nullptr;
  // A document of the header's kind with a kind object that takes every
  // table, as the targets read into.
  auto document = std::make_unique<QulCartella>(DatiNuovaCartella(header.GetKind()));
  document->SetAction(std::make_unique<FuzzAnyTablesKind>(document.get(), header.GetKind()));
  CaricaSalvaCartella loader(&file, document.get());
  if (!loader.Load()) return nullptr;
  if (std::unique_ptr<QulCartella> replaced = loader.TakeReplacement()) return replaced;
  return document;
}

// The save, the load of what was saved and the second save (see above). A
// document with a clear-text password is left alone: its save would hash
// the password, which is slow by design.
inline void FuzzCheckSaveAndReopen(QulCartella& document) {
  const CStringW& password = document.GetProperties().PW;
  if (password.HasText() && !password_hash::IsHashed(password)) return;
  CStringW stored;
  document.GetProperty(stored, CStringW(kPropSection), CStringW(kPropBaseData), CStringW(u"PW"));
  if (stored.HasText() && !password_hash::IsHashed(stored)) return;
  // The converters end with a settings table (a new one when the old file
  // had none), as every saved file has: so does the document here.
  if (document.GetTable(QulDataUnit::kSettingsTableId) == nullptr && !document.CreateSettingsTable()) return;
  if (!document.BindSettingsTable()) return;
  const std::vector<uint8_t> first = FuzzSaveToMemory(document);
  std::unique_ptr<QulCartella> again = FuzzLoadFromMemory(first);
  if (again == nullptr) std::abort();
  // Every saved table reads back, in its place, with its rows. Tables are
  // paired by their order among the saved ones: a damaged file may give two
  // tables one id.
  std::vector<const BDTabDati*> saved;
  for (const auto& unit : document.GetUnits()) {
    if (unit->IsTable() && unit->IsSaved()) saved.push_back(static_cast<const BDTabDati*>(unit.get()));
  }
  // Saved tables are paired with saved tables: a table written by its
  // structure only (no rows) comes back among them in its place, and is no
  // partner of a saved one.
  std::vector<const BDTabDati*> reread;
  for (const auto& unit : again->GetUnits()) {
    if (unit->IsTable() && unit->IsSaved()) reread.push_back(static_cast<const BDTabDati*>(unit.get()));
  }
  if (reread.size() < saved.size()) std::abort();
  for (size_t i = 0; i < saved.size(); ++i) {
    if (reread[i]->GetId() != saved[i]->GetId() || reread[i]->GetRowCount() != saved[i]->GetRowCount()) std::abort();
  }
  // The opened file saved once more reads back to the same bytes (the first
  // save is of a document that never went through a load's last steps).
  const std::vector<uint8_t> second = FuzzSaveToMemory(*again);
  std::unique_ptr<QulCartella> third = FuzzLoadFromMemory(second);
  if (third == nullptr || FuzzSaveToMemory(*third) != second) std::abort();
}
