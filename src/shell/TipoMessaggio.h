#pragma once
// One user message: the table (data unit), row and column it concerns, the
// item it is about and its text, plus its help topic.
//
// The location text names the table, row and column only while the unit
// belongs to an open file; the document manager answers that question through
// IMessageUnitInfo (installed with SetMessageUnitInfo). Without it, units are
// taken as not open and only the row is shown.

#include <cstdint>

#include "foundation/CStringW.h"

class QulDataUnit;

// What the message manager asks about the data unit of a message.
class IMessageUnitInfo {
 public:
  virtual ~IMessageUnitInfo() = default;
  // True when one of the open files holds the unit.
  virtual bool IsUnitOpen(const QulDataUnit* unit) const = 0;
  virtual CStringW GetUnitName(const QulDataUnit* unit) const = 0;
  // The name of the column with that id when the unit is a data table that
  // has it; false otherwise.
  virtual bool GetColumnName(const QulDataUnit* unit, int columnId, CStringW& name) const = 0;
  // The id of the row at the position when the unit is an open data table
  // that has it; 0 otherwise.
  virtual int32_t GetRowId(const QulDataUnit* /*unit*/, int /*row*/) const { return 0; }
  // The position now of the row with that id in the open data table; -1
  // when it is no longer there.
  virtual int FindRowById(const QulDataUnit* /*unit*/, int32_t /*rowId*/) const { return -1; }
};

// Installs the answerer (not owned); null removes it. Answers the previous one.
IMessageUnitInfo* SetMessageUnitInfo(IMessageUnitInfo* info);
IMessageUnitInfo* GetMessageUnitInfo();

class TipoMessaggio {
 public:
  TipoMessaggio() = default;
  TipoMessaggio(QulDataUnit* unit, int row, int column, const CStringW& item,
                const CStringW& text, int helpTopic);

  // "[Accounts : Row 3, Column Description] "; see the source for the rules.
  // A message about a line of an imported file names "Line n" in place of
  // the row (or, with lineWord, that word and n: "Source row n").
  // Fills the column name as it goes.
  CStringW FormatLocation();
  // The location, the item in double quotes followed by a blank (or by CR LF
  // with itemOnOwnLine, as the message dialog shows it), then the text.
  CStringW FormatText(bool itemOnOwnLine = false);

  QulDataUnit* GetUnit() const { return unit; }
  int GetRow() const { return row; }
  int GetColumn() const { return column; }
  const CStringW& GetItem() const { return item; }
  const CStringW& GetText() const { return text; }
  void SetText(const CStringW& newText) { text = newText; }
  int GetHelpTopic() const { return helpTopic; }

  QulDataUnit* unit = nullptr;  // not owned; may be null
  int row = -1;                 // 0-based; -1 = no row
  int32_t rowId = 0;            // the row's id when the message was given (0: none): the row followed
  int line = 0;                 // a line of an imported file (1-based), shown instead of a row; 0 = none
  unsigned lineWord = 0;        // the string id of the word before the line number; 0 = "Line"
  int column = 0;               // column id; 0 = no column
  CStringW columnName;          // filled by FormatLocation
  CStringW item;
  CStringW text;
  int helpTopic = 0;
};
