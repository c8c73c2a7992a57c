#pragma once
// Files of older program versions for the converter tests, built with the
// writers of tests/common/OldVersionFiles.h from the formats of those
// versions, and the converters installed while a test runs.

#include <cstdlib>
#include <string>
#include <vector>

#include "../common/OldVersionFiles.h"
#include "accounting/addressbook/QulRubrica.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "doubleentry/ConvertiVersioniPrecedenti.h"
#include "test_conversion_support.h"

namespace oldtest {

using oldfiles::F;
using oldfiles::Fields;

struct OldColumn {
  int id;              // as stored
  std::string name;
  int type = 0;        // data type code
};

struct OldTable {
  int id;
  std::vector<OldColumn> columns;
  std::vector<Fields> rows;
  std::vector<Fields> memorized;
  std::vector<Fields> rowHeads;  // record 1 of each row (attributes, style); may be shorter than rows
  int viewId = 1;
  int rowLists = 2;              // row-list groups written (the third and later are empty)
  bool saved = true;             // the table header's saved-and-shown flag (4.00 and 3.00 files)
};

struct Version2Spec {
  int group = 100;
  int kind = 100;
  Fields settings;
  std::string password;
  int decimals = 2;
  std::string head1 = "Company";
  std::string head2 = "Year 2";
  std::vector<OldTable> tables;
  bool complement = false;  // the file group's payloads between 900 and 901
  bool endRecord = true;
};

inline void WriteRows(oldfiles::Version2Writer& w, int level, const std::vector<Fields>& rows,
                      const std::vector<Fields>& heads) {
  w.Record(1102, level);
  w.Record(1, level + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    w.Record(1103, level + 1);
    w.Record(1, level + 2, i < heads.size() ? heads[i] : Fields{});
    w.Record(2, level + 2, rows[i]);
  }
}

inline std::vector<uint8_t> Version2File(const Version2Spec& spec) {
  oldfiles::Version2Writer w;
  w.Record(1114, 0);
  w.Record(1, 1, {{1, std::to_string(spec.group)}, {2, std::to_string(spec.kind)}});
  w.Record(1113, 0);
  w.Record(1, 1, spec.settings);
  if (spec.complement) w.ComplementOn();
  w.Record(1115, 1);
  w.Record(4, 2, {{1, spec.password}});
  w.Record(5, 2, {{1, std::to_string(spec.decimals)}});
  w.Record(1111, 2);
  w.Record(11, 3, {{1, spec.head1}, {2, spec.head2}});
  for (const OldTable& table : spec.tables) {
    w.Record(1108, 2);
    w.Record(1, 3, {{1, std::to_string(table.id)}});
    w.Record(1107, 3);
    for (int list = 0; list < table.rowLists; ++list) {
      if (list == 0) WriteRows(w, 4, table.memorized, {});
      else if (list == 1) WriteRows(w, 4, table.rows, table.rowHeads);
      else WriteRows(w, 4, {{{1, "passed over"}}}, {});
    }
    w.Record(1106, 4);
    w.Record(1104, 5);
    w.Record(1, 6, {{1, "Base"}, {2, std::to_string(table.viewId)}});
    for (const OldColumn& column : table.columns) {
      w.Record(1105, 6);
      w.Record(1, 7, {{1, column.name}, {10, std::to_string(column.id)}, {12, "1"}});
      w.Record(1110, 7);
      w.Record(1, 8, {{3, std::to_string(column.type)}});
    }
  }
  if (spec.complement) w.ComplementOff();
  if (spec.endRecord) w.Record(9999, 0, {{1, "9999"}});
  return w.bytes;
}

// The converters installed, the address-book and rate-history kinds too.
class OldVersionTest : public convtest::ConversionTest {
 protected:
  OldVersionTest() {
    InstallAddressBookKind();
    InstallRateHistoryKind();
    InstallOldVersionConverters();
  }
  ~OldVersionTest() override {
    UninstallOldVersionConverters();
    SetFileKindMaker(FileKindClass::kQulRubrica, m_previousBook);
    SetFileKindMaker(FileKindClass::kStoricoCambi, m_previousRates);
  }

  // With QUILLO_KEEP_OLD_FILES naming a folder, every file written is also
  // kept there under a name of its own (how the fuzz seeds were made).
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = files.dir.File(name);
    savetest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    if (const char* keep = ::getenv("QUILLO_KEEP_OLD_FILES"); keep != nullptr && *keep != 0) {
      static int kept = 0;
      const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
      savetest::WriteBytes(std::string(keep) + "/" + (test != nullptr ? test->name() : "file") + "-" +
                               std::to_string(++kept) + "-" + name,
                           std::string(bytes.begin(), bytes.end()));
    }
    return path;
  }
  QulCartella* OpenBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    return files.Open(Write(name, bytes));
  }

  FileKindMaker m_previousBook = SetFileKindMaker(FileKindClass::kQulRubrica, nullptr);
  FileKindMaker m_previousRates = SetFileKindMaker(FileKindClass::kStoricoCambi, nullptr);
};

}  // namespace oldtest

namespace oldtest {

// A 3.00 or 4.00 file: the file group with its properties and tables.
struct OldGroupSpec {
  int version = 300;
  int group = 100;
  int kind = 100;
  Fields properties;                           // record 1 of the properties group
  std::vector<std::pair<int, Fields>> records;  // further records of the properties group
  std::vector<OldTable> tables;
  bool endRecord = true;
  bool closeFileGroup = true;  // false: the file ends inside a table group
};

inline void WriteOldRows(oldfiles::OldVersionWriter& w, int level, int version, int kind,
                         const std::vector<Fields>& rows, const std::vector<Fields>& heads) {
  w.Record(1102, level);
  if (version == 400) {
    w.Record(1, level + 1, {{2, std::to_string(rows.size())}, {3, std::to_string(kind)}});
  } else {
    w.Record(1, level + 1);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    w.Record(1103, level + 1);
    w.Record(1, level + 2, i < heads.size() ? heads[i] : Fields{});
    w.Record(2, level + 2, rows[i]);
  }
}

inline std::vector<uint8_t> OldGroupFile(const OldGroupSpec& spec) {
  oldfiles::OldVersionWriter w(spec.version, spec.group, spec.kind);
  w.Record(1102, 0);
  w.Record(1, 1, {{1, spec.tables.empty() ? "0" : std::to_string(spec.tables[0].id)}});
  w.Record(1103, 1);
  w.Record(1, 2, spec.properties);
  for (const auto& [key, fields] : spec.records) w.Record(key, 2, fields);
  w.Record(1115, 1);
  w.Record(1, 2, {{1, "reserved"}});
  for (const OldTable& table : spec.tables) {
    w.Record(1111, 1);
    w.Record(1110, 2);
    w.Record(1, 3, {{1, std::to_string(table.id)}, {2, "T" + std::to_string(table.id)}, {10, table.saved ? "1" : "0"}});
    w.Record(1, 2);
    for (int list = 0; list < table.rowLists; ++list) {
      if (list == 0) WriteOldRows(w, 2, spec.version, 2, table.memorized, {});
      else if (list == 1) WriteOldRows(w, 2, spec.version, 1, table.rows, table.rowHeads);
      else WriteOldRows(w, 2, spec.version, 3, {{{1, "passed over"}}}, {});
    }
    w.Record(1106, 2);
    w.Record(1, 3, {{1, std::to_string(table.viewId)}});
    for (int viewId : {1, table.viewId}) {
      w.Record(1104, 3);
      w.Record(1, 4, {{1, "View"}, {2, std::to_string(viewId)}});
      for (const OldColumn& column : table.columns) {
        w.Record(1105, 4);
        w.Record(1, 5, {{1, column.name}, {10, std::to_string(column.id)}, {12, "1"}});
        w.Record(1110, 5);
        w.Record(1, 6, {{3, std::to_string(column.type)}});
      }
      if (viewId == table.viewId) break;
    }
    if (!spec.closeFileGroup) return w.bytes;
  }
  if (spec.endRecord) w.Record(9999, 1);
  return w.bytes;
}

// Answers the password box with a scripted text and records the questions.
class PasswordDialogs : public UnattendedUserDialogs {
 public:
  PasswordDialogs() : m_swap(this) {}
  bool PasswordBox(const CStringW&, const CStringW&, CStringW& password) override {
    ++passwordAsked;
    password = savetest::W(typed);
    return !typed.empty();
  }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    asked.push_back(savetest::Utf8(text));
    UnattendedUserDialogs::MessageBox(text, caption, flags);
    return answer;
  }
  std::string typed;
  int passwordAsked = 0;
  int answer = IDNO;
  std::vector<std::string> asked;

 private:
  ScopedInstall<IUserDialogs> m_swap;
};

}  // namespace oldtest
