#pragma once
// FileInfoBuilder: collects the rows of a file's "File info" table. The open
// file adds its general rows (QulCartella::BuildFileInfo), the file kind its
// own blocks (QulAction::AddFileInfo), then the rows go into table 1000.
//
// A row is built from parts set one after the other (section, label, value,
// style) and appended by AddRow; the Add...Line helpers set the value and the
// label and append in one call. Labels come from string-table entries
// "Id;Description": the id part (in the file's language and in English) and
// the description. A row keeps its parts in the fields 1000 (section), 1001
// (id), 1002 (section XML), 1003 (id XML), 1004 (description), 1005 (value)
// and 1006 (value XML), and its style as the row's text style.
//
// The builder also chains a digest over the hashes its blocks add
// (AddToHash), shown on the file's "HashTotal" row.
//
// Lives for one command. Nothing throws.

#include <cstdint>

#include "foundation/CStringW.h"
#include "foundation/RigaList.h"

class BDTabDati;
class ContCampo;
class QulCartella;

class FileInfoBuilder {
 public:
  // Fields of an information row.
  static constexpr int kSectionText = 1000;
  static constexpr int kId = 1001;
  static constexpr int kSectionXml = 1002;
  static constexpr int kIdXml = 1003;
  static constexpr int kDescription = 1004;
  static constexpr int kValue = 1005;
  static constexpr int kValueXml = 1006;
  // Kinds of SetValue.
  static constexpr int kTypeText = 0;
  static constexpr int kTypeDate = 1;  // "yyyymmdd"
  static constexpr int kTypeTime = 2;  // "hhmmss..."
  static constexpr int kTypeThousands = 3;

  explicit FileInfoBuilder(QulCartella* document);

  QulCartella* GetDocument() const { return m_document; }
  BDTabDati* GetResultTable() const { return m_resultTable; }
  void SetResultTable(BDTabDati* table) { m_resultTable = table; }
  int GetTitleId() const { return m_titleId; }
  void SetTitleId(int id) { m_titleId = id; }
  bool IsShown() const { return m_shown; }
  void SetShown(bool shown) { m_shown = shown; }
  // Whether the accounting block asks first for a recalculation of the whole
  // accounting, and whether it ran.
  bool GetAskRecalculate() const { return m_askRecalculate; }
  void SetAskRecalculate(bool ask) { m_askRecalculate = ask; }
  bool IsRecalculated() const { return m_recalculated; }
  void SetRecalculated(bool recalculated) { m_recalculated = recalculated; }
  const CStringW& GetHash() const { return m_hash; }
  const RigaList& GetRows() const { return m_rows; }
  RigaList& GetRows() { return m_rows; }

  // --- The parts of the next row ---
  void SetSectionFromResource(unsigned id);
  void SetSection(const CStringWBase& text, const CStringWBase& xmlText);
  void SetLabelFromResource(unsigned id);
  void SetLabel(const CStringWBase& text, const CStringWBase& xmlText);
  void SetValue(const CStringWBase& text, int type);
  void SetStyle(int32_t style) { m_style = style; }

  // --- Rows ---
  void AddRow();
  void AddEmptyRow();
  void AddLine(unsigned labelId, const CStringWBase& value, int type, int32_t style);
  void AddTextLine(unsigned labelId, const CStringWBase& text);
  void AddTypedLine(unsigned labelId, const CStringWBase& text, int type);
  void AddIntLine(unsigned labelId, int32_t value);
  void AddHeadingLine(unsigned labelId, const CStringWBase& text);
  void AddPairLine(unsigned labelId, const CStringWBase& value, const CStringWBase& valueXml,
                   int32_t style);
  // "Yes" or "No" in the file's language, the English word as XML value.
  void AddYesNoLine(unsigned labelId, bool flag);
  // An empty text changes nothing; otherwise the digest of the hash so far
  // (the text itself when none yet) followed by the text.
  void AddToHash(const CStringWBase& text);
  // The block of one table: its names, row counts and, with a column list
  // (ids as text in fields 1, 2, ...), the hash of all rows and of the
  // locked rows, both chained into the builder's hash.
  void AddTableInfo(const BDTabDati& table, const ContCampo* hashColumns);

 private:
  unsigned Language() const;
  void ClearLine();

  QulCartella* m_document;
  BDTabDati* m_resultTable = nullptr;
  int m_titleId = 0;
  CStringW m_sectionText;
  CStringW m_id;
  CStringW m_sectionXml;
  CStringW m_idXml;
  CStringW m_description;
  CStringW m_value;
  CStringW m_valueXml;
  CStringW m_hash;
  int32_t m_style = 0;
  bool m_askRecalculate = false;
  bool m_recalculated = false;
  bool m_shown = true;
  RigaList m_rows;
};
