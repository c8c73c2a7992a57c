/*
 * Cuts table rows into sections in one pass, then walks the resulting list to fill percentages,
 * write options back and render. LoadSections has to run first, because the later passes visit
 * only the sections it stored. Each row's options go to the current section, while a row that
 * opens a section also supplies a clone as that section's own options. The sections hold a pointer
 * to the report options, which this object owns, so those options must outlive them or be relinked
 * first.
 */
#include "reportparams/PianoReport.h"

#include <algorithm>

#include "document/BDTabDati.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "report/BaseNode.h"
#include "reportparams/ParametriReport.h"

PianoReport::PianoReport(int markColumn, int optionsColumn)
    : m_markColumn(markColumn),
      m_optionsColumn(optionsColumn),
      m_reportParameters(new ParametriReport()) {}

PianoReport::~PianoReport() {
  // The sections go first because they were built with a pointer to the report options deleted
  // next.
  DeleteSections();
  delete m_reportParameters;
}

void PianoReport::DeleteSections() { m_sections.clear(); }

ParametriReport* PianoReport::CreateRowParameters(const Riga& row, int rowIndex) {
  (void)rowIndex;
  return new ParametriReport(row.GetField(m_optionsColumn), row.GetField(m_markColumn));
}

bool PianoReport::RowHasSectionMark(const Riga& row, int rowIndex) {
  const std::unique_ptr<ParametriReport> options(CreateRowParameters(row, rowIndex));
  return options->HasSectionMark();
}

bool PianoReport::StartsSectionAfterSpecial(const Riga& row) {
  (void)row;
  return false;
}

bool PianoReport::IsRowWithoutDescription(const Riga& row) {
  return row.GetField(SezioneReport::kDescriptionColumn).IsEmpty();
}

SezioneReport* PianoReport::CreateSection(BDTabDati* table, ParametriReport* sectionParameters) {
  if (!table) return nullptr;
  switch (sectionParameters->GetVisualizzazione().GetValue()) {
    case ElementiReport::kNotes:
      return new SezioneNotes(table, sectionParameters, m_reportParameters);
    case ElementiReport::kHeader:
      return new SezioneHeader(table, sectionParameters, m_reportParameters);
    default:
      return new SezioneReport(table, sectionParameters, m_reportParameters);
  }
}

bool PianoReport::LoadSections(BDTabDati* table) {
  DeleteSections();
  m_table = table;
  if (!table) return false;
  SezioneReport* current = nullptr;
  int index = -1;
  for (const auto& row : table->GetRows()) {
    ++index;
    std::unique_ptr<ParametriReport> options(CreateRowParameters(*row, index));
    // Leading rows without a description are dropped even when marked, but index has already
    // advanced, so it stays the row's position in the table.
    if (!current && IsRowWithoutDescription(*row)) continue;
    bool starts = !current || options->HasSectionMark();
    if (!starts) {
      const int kind = current->GetParameters()->GetVisualizzazione().GetValue();
      starts = (kind == ElementiReport::kNotes || kind == ElementiReport::kHeader ||
                kind == ElementiReport::kFirstPage) &&
               StartsSectionAfterSpecial(*row);
    }
    if (starts) {
      // Cloned because the row's own options are released to AddRow below; one object cannot have
      // both owners.
      ParametriReport* sectionOptions = options->Clone();
      SezioneReport* section = CreateSection(table, sectionOptions);
      if (!section) {
        delete sectionOptions;  // not taken
        // Sections built before the failure stay in the list.
        return false;
      }
      CStringW name = row->GetField(SezioneReport::kDescriptionColumn);
      const TriStateCString description = options->GetDescription();
      if (name.IsEmpty() && description.IsDefined()) name = description.GetValue();
      section->SetName(name);
      m_sections.emplace_back(section);
      current = section;
    }
    current->AddRow(index, *row, options.release());
  }
  return true;
}

void PianoReport::FillPercentColumn(int sourceColumn, int targetColumn) {
  for (const auto& section : m_sections) section->FillPercentColumn(sourceColumn, targetColumn);
}

void PianoReport::WriteOptionsColumn() {
  for (const auto& section : m_sections) section->WriteOptionsColumn(m_optionsColumn);
}

void PianoReport::SetParameters(ParametriReport* parameters) {
  if (!parameters || parameters == m_reportParameters) return;
  // Relinking comes before the delete, so no section's options keep pointing at the freed object.
  for (const auto& section : m_sections) section->GetParameters()->SetUpperLevel(parameters);
  delete m_reportParameters;
  m_reportParameters = parameters;
}

bool PianoReport::Render(Report::BaseNode* node, void* context) {
  int lastRank = 1;
  int cutoff = ParametriReport::kNoRank;
  bool first = true;
  for (const auto& section : m_sections) {
    const int rank = section->GetParameters()->GetLevelRank();
    if (rank != ParametriReport::kNoRank) lastRank = rank;
    // After a hidden "**" the cutoff is 2: "***" (3) and unmarked sections are skipped, while the
    // next "**" or "*" is tested on its own.
    if (rank > cutoff) continue;
    if (!section->IsShown()) {
      cutoff = std::min(cutoff, rank);
      continue;
    }
    cutoff = ParametriReport::kNoRank;
    if (section->GetPageBreakBefore() && !first) node->AddPageBreak();
    // An unmarked section renders one level below the last heading seen, so 3 after "**", and 2
    // when no heading came before.
    section->Render(node, context, rank != ParametriReport::kNoRank ? rank : lastRank + 1);
    first = false;
  }
  return true;
}
