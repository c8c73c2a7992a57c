// QulCartella: the "File info" table: the general rows of the file, the
// kind's blocks, and the table 1000 that shows them.

#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DefTabStampa.h"
#include "document/FileFigures.h"
#include "document/FileInfoBuilder.h"
#include "document/FileKindCatalogue.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"

#include <memory>
#include "document/TableIds.h"
#include "document/TipoDato.h"
#include "foundation/DateUtil.h"
#include "foundation/Decimal.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/ResString.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TextStyleFlags.h"
#include "shell/LangMgr.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace id = StringIds;

constexpr int kNoticeRefresh = 10;

// One column to build: the text resource of its heading, the FileInfoBuilder field it shows and
// its width.
struct InfoColumn {
  unsigned resId;
  int columnId;
  int width;
};

// The columns of the info table: four shown in the base view, then the XML
// forms, which only the complete view shows.
constexpr InfoColumn kShownColumns[] = {
    {id::kInfoColumnSection, FileInfoBuilder::kSectionText, 400},
    {id::kInfoColumnId, FileInfoBuilder::kId, 400},
    {id::kInfoColumnDescription, FileInfoBuilder::kDescription, 800},
    {id::kInfoColumnValue, FileInfoBuilder::kValue, 900},
};
constexpr InfoColumn kXmlColumns[] = {
    {id::kInfoColumnSectionXml, FileInfoBuilder::kSectionXml, 600},
    {id::kInfoColumnIdXml, FileInfoBuilder::kIdXml, 600},
    {id::kInfoColumnValueXml, FileInfoBuilder::kValueXml, 900},
};

// Both views get the same seven columns; complete only decides whether the three XML ones are
// visible and whether the page setup carries the file header.
ColonnaList MakeInfoView(unsigned language, unsigned nameId, int viewId, bool complete) {
  ColonnaList view(language, nameId);
  view.SetViewId(viewId);
  for (const InfoColumn& spec : kShownColumns) {
    Colonna column(language, spec.resId, spec.columnId, TipoDato(TipoDato::kText), spec.width);
    if (spec.columnId == FileInfoBuilder::kDescription) {
      column.SetSystem(true);
      column.SetSystemProtected(true);
      column.SetAlignment(0);
    }
    view.AddColumn(column);
  }
  for (const InfoColumn& spec : kXmlColumns) {
    Colonna column(language, spec.resId, spec.columnId, TipoDato(TipoDato::kText), spec.width);
    column.SetVisible(complete);
    view.AddColumn(column);
  }
  if (complete) view.GetPageSetup().SetFlag(DefTabStampa::kFileHeader, true);
  return view;
}

// Gives the size in bytes as plain digits, such as 2048. The error_code form of file_size reports
// a failure instead of throwing, so a file that is not on disk gives an empty text and the info
// table is still built.
CStringW FileSizeText(const CStringW& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(std::filesystem::u8path(path.ToStdUtf8()), error);
  if (error) return CStringW();
  return CStringW::FromAscii(std::to_string(size).c_str());
}

CStringW IntText(int value) {
  CStringW text;
  text.SetInt(value, true);
  return text;
}

}  // namespace

// View 1 is the base view and view 2 the complete one. View 1 is selected, so the XML columns stay
// out of sight until the user changes view. Headings follow the file's current language.
TipoVisteList QulCartella::MakeInfoViews() const {
  const unsigned language = static_cast<unsigned>(m_properties.LangID_current);
  TipoVisteList views;
  views.SetView(MakeInfoView(language, id::kViewBase, 1, false));
  views.SetView(MakeInfoView(language, id::kViewComplete, 2, true));
  views.SelectView(1);
  return views;
}

// The table refers to this file and bears the temporary id, but it is handed to the caller, who
// owns it.
std::unique_ptr<BDTabDati> QulCartella::MakeDetachedInfoTable() {
  auto table = std::make_unique<BDTabDati>(this, TableIds::kTemporary);
  table->SetViews(MakeInfoViews());
  table->SetNamesFromResource(id::kInfoTableNames);
  return table;
}

// Uses the same ResetTemporaryTable as CompareWithFile, so file info and the comparison share one
// table instead of having one each.
BDTabDati* QulCartella::GetInfoTable(FileInfoBuilder& builder) {
  return ResetTemporaryTable(MakeInfoViews(), id::kInfoTableNames, builder.IsShown());
}

// Puts the builder's rows into the temporary table. With open false the table is filled but not
// brought to the user.
BDTabDati* QulCartella::ShowInfoTable(FileInfoBuilder& builder, bool open) {
  BDTabDati* table = GetInfoTable(builder);
  table->GetRows().AppendRows(builder.GetRows(), true);
  // A title id of 0 means that the builder set no title, and the one from the table's names stays.
  if (builder.GetTitleId() > 0) {
    table->SetTitle(TestoRisorsa(static_cast<unsigned>(builder.GetTitleId()),
                                 static_cast<unsigned>(m_properties.LangID_current))
                        .text);
  }
  // Handed back even when the table is not opened, so the caller can reach the result through the
  // builder either way.
  builder.SetResultTable(table);
  if (open) {
    GetQulActionHost()->ShowTable(this, table->GetId());
    table->NotifyViews(kNoticeRefresh, 0, 0);
  }
  return table;
}

CStringW QulCartella::ContentDigest() { return CaricaSalvaCartella::DigestOfSave(*this); }

CStringW QulCartella::CellsDigest() { return CaricaSalvaCartella::DigestOfCells(*this); }

// The properties are saved first, so the settings table agrees with the values the rows report.
void QulCartella::BuildFileInfo(FileInfoBuilder& builder, bool show) {
  SaveProperties();
  BuildFileInfoRows(builder);
  ShowInfoTable(builder, show);
}

// Lists the same rows as BuildFileInfo, but without saving the properties first and without going
// through the temporary table, so an info or comparison table the user has open is not replaced.
std::unique_ptr<BDTabDati> QulCartella::MakeDetachedFileInfo() {
  FileInfoBuilder builder(this);
  BuildFileInfoRows(builder);
  std::unique_ptr<BDTabDati> table = MakeDetachedInfoTable();
  table->GetRows().AppendRows(builder.GetRows(), true);
  if (builder.GetTitleId() > 0) {
    table->SetTitle(TestoRisorsa(static_cast<unsigned>(builder.GetTitleId()),
                                 static_cast<unsigned>(m_properties.LangID_current))
                        .text);
  }
  return table;
}

// Adds the rows in the order they are shown. A section stays in force until the next one is set,
// so moving a line across a SetSection call changes the section it is listed under. The kind's
// rows follow the general ones, and the hash is filled in at the very end.
void QulCartella::BuildFileInfoRows(FileInfoBuilder& builder) {
  GetMsgMgr()->showDialog = true;
  const unsigned language = static_cast<unsigned>(m_properties.LangID_current);
  const int32_t bold = MakeTextStyle(100, true, false);

  builder.SetSectionFromResource(id::kInfoSectionBase);
  builder.AddHeadingLine(id::kInfoFileInfo, CStringW());
  builder.AddTypedLine(id::kInfoDate, GetTodayText(), FileInfoBuilder::kTypeDate);
  builder.AddTypedLine(id::kInfoTime, GetNowTimeText(), FileInfoBuilder::kTypeTime);
  builder.AddTextLine(id::kInfoProgramVersion, GetCurrentVersionText());
  // The count before the heading is added is the heading's own index: with four rows present it
  // becomes row 4, counting from 0. The hash is written there at the end, so nothing may be
  // inserted above it in between.
  const int32_t hashRow = builder.GetRows().GetCount();
  builder.AddHeadingLine(id::kInfoHashTotal, CStringW());

  const CStringW path = GetFileName();
  // This section carries the file's path as its text, where the other sections take theirs from a
  // resource.
  builder.SetSection(TestoRisorsa(id::kInfoSectionFile, language).identifierName, path);
  builder.AddTextLine(id::kInfoFileName, path);
  const CStringW modified = GetFileModifiedText(path);
  // The modification text holds date and time in one run: characters 0 to 7 are the date and 8 to
  // 13 the time.
  builder.AddTypedLine(id::kInfoDateLastSaved, modified.Mid(0, 8), FileInfoBuilder::kTypeDate);
  builder.AddTypedLine(id::kInfoTimeLastSaved, modified.Mid(8, 6), FileInfoBuilder::kTypeTime);
  builder.AddTextLine(id::kInfoFileSize, FileSizeText(path));

  builder.AddTextLine(id::kInfoHeaderLeft, m_properties.Intestazione1);
  builder.AddTextLine(id::kInfoHeaderRight, m_properties.Intestazione2);
  builder.AddIntLine(id::kInfoDecimalsAmounts, m_properties.DecimaliImporto);
  // Number and name are joined in one value, so type 2 shows as "2:" followed by its name in the
  // file's language.
  builder.AddTextLine(id::kInfoRoundingType,
                      IntText(m_properties.ArrotondaSu05) + CStringW(u":") +
                          GetResStringLang(RoundingTypeNameId(m_properties.ArrotondaSu05), language));
  LangMgr* languages = GetLangMgr();
  for (const auto& [label, languageId] : {std::pair{id::kInfoLanguage, m_properties.LangID_current},
                                          std::pair{id::kInfoLanguageCreation, m_properties.LangID_creazione}}) {
    // Without a language manager the row is still written, with the language number and an empty
    // name.
    const CStringW name = languages != nullptr
                              ? languages->GetLanguageName(static_cast<unsigned>(languageId), false)
                              : CStringW();
    builder.AddPairLine(label, IntText(languageId), name, 0);
  }

  builder.AddTextLine(id::kInfoCreateProgramVersion, m_creationVersion);
  builder.AddTextLine(id::kInfoLastSavedProgramVersion, m_lastSavedVersion);
  builder.AddTextLine(id::kInfoMaxSavedProgramVersion, m_highestSavedVersion);

  const TipoCartella& kind = m_properties.kind;
  builder.AddPairLine(id::kInfoFileType, GetFileKindName(kind, language), kind.ToString(), 0);
  builder.AddIntLine(id::kInfoFileTypeGroup, kind.group);
  builder.AddIntLine(id::kInfoFileTypeNumber, kind.kind);
  builder.AddIntLine(id::kInfoFileTypeVersion, kind.version);

  builder.SetSectionFromResource(id::kInfoSectionFreeTexts);
  const int variables = m_properties.ccVarLibereChiave.GetHighestKey();
  // The free texts are numbered from 1, and a name and its value share a number. The loop runs to
  // the highest name key, not to a count, so a gap in the numbering still gives a row, and a value
  // numbered above the last name is not listed.
  for (int i = 1; i <= variables; ++i) {
    const CStringW name = m_properties.ccVarLibereChiave.GetField(i);
    builder.SetValue(m_properties.ccVarLibereValore.GetField(i), FileInfoBuilder::kTypeText);
    // The name was typed into the file and has no resource, so it serves as both forms of the
    // label.
    builder.SetLabel(name, name);
    builder.AddRow();
  }

  if (m_action != nullptr) m_action->AddFileInfo(builder);

  // Done once the general rows and the kind's rows are all in, so the hash is not taken from a
  // half-built table. The row was added as a heading without a value, which is why the text and
  // the XML column are both set here.
  if (Riga* hash = builder.GetRows().GetAt(hashRow)) {
    hash->SetField(FileInfoBuilder::kValue, builder.GetHash());
    hash->SetField(FileInfoBuilder::kValueXml, builder.GetHash());
    hash->textStyle = bold;
  }
}

void QulCartella::FileInfoCommand() {
  FileInfoBuilder builder(this);
  // Must come before BuildFileInfo, because GetInfoTable passes this flag on when it resets the
  // table.
  builder.SetShown(true);
  BuildFileInfo(builder, true);
}
