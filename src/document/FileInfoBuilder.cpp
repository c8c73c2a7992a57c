// FileInfoBuilder: the rows of the "File info" table.

#include "document/FileInfoBuilder.h"

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ContCampo.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TextStyleFlags.h"
#include "shell/StringIds.h"

namespace {

namespace id = StringIds;

CStringW Count(int32_t value, bool showZero) {
  CStringW text;
  text.SetInt(value, showZero);
  return text;
}

}  // namespace

FileInfoBuilder::FileInfoBuilder(QulCartella* document) : m_document(document) {}

unsigned FileInfoBuilder::Language() const {
  return m_document != nullptr ? static_cast<unsigned>(m_document->GetProperties().LangID_current) : 0;
}

// The section is kept across rows: it marks every row appended by AddRow until another section is
// set.
void FileInfoBuilder::SetSectionFromResource(unsigned resId) {
  const TestoRisorsa entry(resId, Language());
  m_sectionText = entry.identifierName;
  m_sectionXml = entry.englishIdentifierName;
}

void FileInfoBuilder::SetSection(const CStringWBase& text, const CStringWBase& xmlText) {
  m_sectionText = text.ToIdentifier(false);
  m_sectionXml = xmlText.ToIdentifier(false);
}

void FileInfoBuilder::SetLabelFromResource(unsigned resId) {
  const TestoRisorsa entry(resId, Language());
  m_id = entry.identifierName;
  m_idXml = entry.englishIdentifierName;
  m_description = entry.text;
}

void FileInfoBuilder::SetLabel(const CStringWBase& text, const CStringWBase& xmlText) {
  m_description = text;
  m_id = text.ToIdentifier(false);
  m_idXml = xmlText.ToIdentifier(false);
}

// Sets both forms of the value, the shown one and the XML one, from the same text; the type
// decides how each is then formatted.
void FileInfoBuilder::SetValue(const CStringWBase& text, int type) {
  m_value = text;
  m_valueXml = text;
  switch (type) {
    case kTypeDate:
      // Each form is emptied by its own failed conversion, so a text that is no date does not
      // appear unformatted in the row.
      if (!m_value.FormatDateLocale()) m_value.Empty();
      if (!m_valueXml.FormatDateIso()) m_valueXml.Empty();
      break;
    case kTypeTime:
      m_value.FormatTimeHms();
      m_valueXml.FormatTimeHms();
      break;
    case kTypeThousands:
      // Only the shown form gets separators; the XML value keeps the plain text.
      m_value.InsertThousands();
      break;
    default:
      break;
  }
}

// Leaves the section texts alone, since one section usually spans several rows; everything else
// must be set anew for the next row.
void FileInfoBuilder::ClearLine() {
  m_id.Empty();
  m_idXml.Empty();
  m_description.Empty();
  m_value.Empty();
  m_valueXml.Empty();
  m_style = 0;
}

// Copies the parts into a row and then clears them, so a part not set for the next row comes out
// empty instead of repeating this one's.
void FileInfoBuilder::AddRow() {
  Riga row;
  row.SetField(kSectionText, m_sectionText);
  row.SetField(kId, m_id);
  row.SetField(kSectionXml, m_sectionXml);
  row.SetField(kIdXml, m_idXml);
  row.SetField(kDescription, m_description);
  row.SetField(kValue, m_value);
  row.SetField(kValueXml, m_valueXml);
  row.textStyle = m_style;
  m_rows.AppendRow(row, true);
  ClearLine();
}

// The blank row carries no section either, and parts already set for the next row stay pending.
void FileInfoBuilder::AddEmptyRow() {
  m_rows.AppendRow(Riga(), true);
}

// Value, label and style are all overwritten here, so parts set beforehand are lost, except the
// section, which the row takes as it stands.
void FileInfoBuilder::AddLine(unsigned labelId, const CStringWBase& value, int type, int32_t style) {
  SetValue(value, type);
  SetLabelFromResource(labelId);
  m_style = style;
  AddRow();
}

void FileInfoBuilder::AddTextLine(unsigned labelId, const CStringWBase& text) {
  AddLine(labelId, text, kTypeText, 0);
}

void FileInfoBuilder::AddTypedLine(unsigned labelId, const CStringWBase& text, int type) {
  AddLine(labelId, text, type, 0);
}

void FileInfoBuilder::AddIntLine(unsigned labelId, int32_t value) {
  AddLine(labelId, Count(value, true), kTypeText, 0);
}

void FileInfoBuilder::AddHeadingLine(unsigned labelId, const CStringWBase& text) {
  AddLine(labelId, text, kTypeText, MakeTextStyle(100, true, false));
}

void FileInfoBuilder::AddPairLine(unsigned labelId, const CStringWBase& value,
                                  const CStringWBase& valueXml, int32_t style) {
  // SetValue writes the same text to both forms, so the separate XML value must be assigned after
  // it.
  SetValue(value, kTypeText);
  m_valueXml = valueXml;
  SetLabelFromResource(labelId);
  m_style = style;
  AddRow();
}

void FileInfoBuilder::AddYesNoLine(unsigned labelId, bool flag) {
  const unsigned word = flag ? id::kYes : id::kNo;
  AddPairLine(labelId, GetResStringLang(word, Language()),
              GetResStringLang(word, TestoRisorsa::kEnglish), 0);
}

// Order matters, as each step hashes the previous result plus the new text. The first text is
// doubled: adding "A" gives the MD5 of "AA", and adding "B" then gives the MD5 of that hex text
// followed by "B".
void FileInfoBuilder::AddToHash(const CStringWBase& text) {
  if (text.IsEmpty()) return;
  if (m_hash.IsEmpty()) m_hash = text;
  m_hash = (m_hash + text).Md5Hex(false);
}

// Changes the builder's current section to the table's, and it stays so after the call; a caller
// that adds more general rows must set its section again. A null hashColumns leaves out both hash
// rows and does not touch the chained hash.
void FileInfoBuilder::AddTableInfo(const BDTabDati& table, const ContCampo* hashColumns) {
  SetSection(table.GetName(), table.GetXmlName());
  AddEmptyRow();
  AddHeadingLine(id::kInfoTableName, table.GetName());
  AddTextLine(id::kInfoTableNameXml, table.GetXmlName());
  const RigaList& rows = table.GetRows();
  // The first argument selects the rows counted: 0 errors, 1 warnings, 2 protected, 3 locked.
  const int32_t errors = rows.CountRows(0, 0);
  const int32_t warnings = rows.CountRows(1, 0);
  const int32_t protectedRows = rows.CountRows(2, 0);
  const int32_t locked = rows.CountRows(3, 0);
  CStringW complete;
  CStringW lockedHash;
  if (hashColumns != nullptr) {
    rows.ComputeRowsHash(complete, *hashColumns, false);
    rows.ComputeRowsHash(lockedHash, *hashColumns, true);
    // The chain takes the hashes in full, all rows first and locked rows second; they are cut to
    // 32 characters only afterwards, for display. Moving the cut or swapping the calls could
    // change the file's total hash.
    AddToHash(complete);
    AddToHash(lockedHash);
    complete = complete.Mid(0, 32);
    lockedHash = lockedHash.Mid(0, 32);
  }
  AddTextLine(id::kInfoCountRows, Count(rows.GetCount(), false));
  if (hashColumns != nullptr) AddTextLine(id::kInfoHashComplete, complete);
  AddTextLine(id::kInfoCountRowsError, Count(errors, true));
  AddTextLine(id::kInfoCountRowsWarning, Count(warnings, true));
  AddTextLine(id::kInfoCountRowsProtected, Count(protectedRows, true));
  AddTextLine(id::kInfoCountRowsLocked, Count(locked, true));
  if (hashColumns != nullptr) AddTextLine(id::kInfoHashRowsLocked, lockedHash);
}
