#pragma once
// JournalBase: a journal of an accounting file: its rows (one per posting,
// each keeping the fields of its source row and carrying the journal fields
// of journal/JournalIds.h), the files that gave them, and their display as
// the protected table 161 "Journal" of the file.
//
// A journal row (JournalRow) shares the values it has in common with its
// source row and with the other rows of its account (SharedRowValues): a
// reader sees each row's values as one record, the same a whole copy would
// hold, through the row's lookups or a table row made of it (CopyRow,
// GetRows).
//
// A concrete journal fills the rows in Build; Show replaces the rows of the
// file's table 161 with copies of them (one empty row when there is none),
// keeping no link between the table and the journal: each table row is made
// once, straight from its journal row, in the chunks of a block pool (a
// journal of millions of rows makes no second set of table rows on the way).
// Show before Build shows one empty row.
//
// JournalFileInfo and JournalAccountInfo are the records of one contributing
// file and of one account of the chart.
//
// Errors: nothing throws; a journal without a file shows nothing (null).

#include <cstdint>
#include <memory>
#include <vector>

#include "document/ColonnaList.h"
#include "foundation/CStringW.h"
#include "foundation/RigaList.h"
#include "foundation/SharedRowValues.h"
#include "journal/JournalCodes.h"
#include "reportparams/DatiSelezionaPeriodo.h"

class BDTabDati;
class ContBase;
class Riga;

struct JournalFileInfo {
  CStringW fileName;   // full path
  CStringW originTag;  // "C" the file, "P1", "P2"... its previous years
  DatiSelezionaPeriodo period;  // the file's whole period
};

struct JournalAccountInfo {
  CStringW account;
  CStringW description;
  CStringW gr;
  CStringW grDescription;
  CStringW grPath;  // "C/B/A": the highest group first, gr last
  CStringW bClass;
  CStringW section;
  CStringW balance;
  CStringW spare[4];  // kept empty
  // The account data a journal row of the account carries but the amount by
  // section, as its record (JournalTransactions::AddAccountData's order):
  // the rows share it, after the account's entry (JournalBuilder).
  ContCampo rowData;
};

// The states a journal row keeps of its source row.
struct JournalRowStates {
  int32_t attribute1 = 0;
  int32_t attribute2 = 0;
  int32_t attribute3 = 0;
  int32_t protection = 0;
  int32_t messageLevel = 0;
  int32_t textStyle = 0;
  int32_t sourceIndex = -1;
  int32_t copyMark = 0;
  bool newPage = false;

  bool operator==(const JournalRowStates& other) const = default;
  static JournalRowStates Of(const Riga& row);
  void ApplyTo(Riga& row) const;
};

// One row of a journal: its values, its id, its states (an index into the
// journal's states; 0 those of a new row) and which of its shared parts
// holds its account data (0 none, else the part's index plus one). A row
// written with its account's data shares the account's entry with it: that
// part is the account's entry, then its data.
struct JournalRow {
  SharedRowValues values;
  int32_t rowId = 0;
  uint32_t states : 30 = 0;
  uint32_t accountPart : 2 = 0;
};

class JournalBase {
 public:
  explicit JournalBase(ContBase* conta);
  virtual ~JournalBase();
  JournalBase(const JournalBase&) = delete;
  JournalBase& operator=(const JournalBase&) = delete;

  // The journal table 161 of the file holding protected copies of the rows,
  // with the views of TableViews.
  BDTabDati* CreateTable(const RigaList& rows);
  // The journal's own columns appended to the list, which is returned.
  virtual ColonnaList& BuildColumns(ColonnaList& columns);
  virtual void Build();
  // CreateTable with the journal's rows.
  virtual BDTabDati* Show();

  ContBase* GetConta() const { return m_conta; }
  int32_t GetRowCount() const { return m_rowCount; }
  const JournalRow& GetRow(int32_t index) const { return RowAt(index); }
  // The row's values (a change is seen by the table rows made after it).
  JournalRow& EditRow(int32_t index) {
    m_tableRowsMade = false;
    return RowAt(index);
  }
  // The row appended with the next id; its states as a row's (Of).
  void AppendRow(JournalRow&& row, const JournalRowStates& states);
  // A row made elsewhere (a reading thread's block of rows) appended with
  // the next id and the states at that index among the journal's
  // (StatesIndex), taken by its bytes: a row's values hold no pointer into
  // the row itself, and the blocks they share count their holders, not
  // where the holders lie. The place it was made in is left as raw memory
  // that no longer holds a row: its maker neither uses nor destroys it.
  void AppendMadeRow(JournalRow& made, uint32_t statesIndex);
  // Index of the states among the journal's (appended when new).
  uint32_t StatesIndex(const JournalRowStates& states);
  void RemoveAllRows();
  // The row as a table row: its id, states and whole record, in an exact
  // block (the pool's when one is in use).
  void CopyRow(const JournalRow& row, Riga& output) const;
  // The row as a table row that shares its values (Riga::ShareValues): its
  // id, states and a copy of its own entries, the records it shares with
  // its source and its account shared again, not copied.
  void ShareRow(const JournalRow& row, Riga& output) const;
  // Every row as a table row (CopyRow), made when asked and kept until the
  // rows change: for the table and for readers of a few rows.
  const RigaList& GetRows() const;
  const JournalCodeMap<JournalFileInfo>& GetFiles() const { return m_files; }

 protected:
  // One view of the journal table: its id, its name (a string id, or a
  // literal that also becomes its page title) and the columns it shows
  // beyond the base columns; showAll shows every column.
  struct ViewSpec {
    int viewId;
    unsigned nameId;
    const char16_t* name;
    std::vector<int> shown;
    bool showAll = false;
  };
  // The views of this journal's table, view 1 first.
  virtual std::vector<ViewSpec> TableViews() const;
  // The views "Grouping", "Cost centers", "Segments" and "Period" that
  // every journal table has after its view 1.
  static std::vector<ViewSpec> CommonViews();

  ContBase* m_conta;
  JournalCodeMap<JournalFileInfo> m_files;

 private:
  // The rows lie in chunks of a fixed count: a journal of millions of rows
  // grows without moving them. A chunk is a region of whole huge pages
  // (HugePageScope::MapRegion: marked for them while the build wants them)
  // whose rows are made as they are appended; the pages a journal never
  // fills take no memory.
  static constexpr int32_t kChunkRows = 1 << 18;
  static constexpr size_t kChunkBytes = sizeof(JournalRow) * static_cast<size_t>(kChunkRows);
  const JournalRow& RowAt(int32_t index) const {
    return m_chunks[static_cast<size_t>(index / kChunkRows)][index % kChunkRows];
  }
  JournalRow& RowAt(int32_t index) { return m_chunks[static_cast<size_t>(index / kChunkRows)][index % kChunkRows]; }

  // The steps every journal table shares: the table made or emptied, its
  // names and ids, the master list (Transactions columns, then the journal
  // columns of BuildColumns, all hidden but the base columns), the views of
  // TableViews, view 1 current; null without a file. FillTable then puts
  // count protected rows into it, each made by make(index, row), numbered
  // by the table (one empty row when count is 0).
  BDTabDati* PrepareTable();
  template <class MakeRow>
  void FillTable(BDTabDati& table, int32_t count, const MakeRow& make) const;

  // The rows destroyed and their chunks given back.
  void FreeRows();
  // The memory of the next row, its chunk mapped when it is the first.
  void* NextRowPlace();

  std::vector<JournalRow*> m_chunks;
  std::vector<bool> m_chunkMapped;  // a region of MapRegion, else the heap's
  int32_t m_rowCount = 0;
  int32_t m_lastRowId = 0;
  std::vector<JournalRowStates> m_states = std::vector<JournalRowStates>(1);
  mutable RigaList m_tableRows;
  mutable bool m_tableRowsMade = false;
};
