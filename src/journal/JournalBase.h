#pragma once
// JournalBase: a journal of an accounting file: its rows (one per posting,
// each keeping the fields of its source row and carrying the journal fields
// of journal/JournalIds.h), the files that gave them, and their display as
// the protected table 161 "Journal" of the file.
//
// A concrete journal fills the rows in Build; Show replaces the rows of the
// file's table 161 with copies of them (one empty row when there is none),
// keeping no link between the table and the journal. Show before Build shows
// one empty row.
//
// JournalFileInfo and JournalAccountInfo are the records of one contributing
// file and of one account of the chart.
//
// Errors: nothing throws; a journal without a file shows nothing (null).

#include <vector>

#include "document/ColonnaList.h"
#include "foundation/CStringW.h"
#include "foundation/RigaList.h"
#include "journal/JournalCodes.h"
#include "reportparams/DatiSelezionaPeriodo.h"

class BDTabDati;
class ContBase;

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
};

class JournalBase {
 public:
  explicit JournalBase(ContBase* conta);
  virtual ~JournalBase() = default;
  JournalBase(const JournalBase&) = delete;
  JournalBase& operator=(const JournalBase&) = delete;

  // The journal table 161 of the file holding protected copies of the rows.
  virtual BDTabDati* CreateTable(const RigaList& rows);
  // The journal's own columns appended to the list, which is returned.
  virtual ColonnaList& BuildColumns(ColonnaList& columns);
  virtual void Build();
  // CreateTable with the journal's rows.
  virtual BDTabDati* Show();

  ContBase* GetConta() const { return m_conta; }
  const RigaList& GetRows() const { return m_rows; }
  RigaList& GetRows() { return m_rows; }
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
  // The views "Grouping", "Cost centers", "Segments" and "Period" that
  // every journal table has after its view 1.
  static std::vector<ViewSpec> CommonViews();
  // The steps every journal table shares: the table made or emptied, its
  // names and ids, the master list (Transactions columns, then the journal
  // columns of BuildColumns, all hidden but the base columns), the views in
  // the order given, view 1 current, the rows copied as protected.
  BDTabDati* MakeTable(const RigaList& rows, const std::vector<ViewSpec>& views);

  ContBase* m_conta;
  RigaList m_rows;
  JournalCodeMap<JournalFileInfo> m_files;
};
