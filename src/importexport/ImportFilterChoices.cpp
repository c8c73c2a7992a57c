/*
 * Turns the filter definition files under a folder into entries of the import dialog's source
 * list. The folder is searched for paths, each path is loaded into a temporary FiltroImportazione,
 * and its summary is kept if its task equals the word of the wanted target. Both ways of getting a
 * summary, from text and from a file, end in the same helper, so they fill the same fields.
 * Nothing is cached: each call searches and loads again.
 */
#include "importexport/ImportFilterChoices.h"

#include <utility>

#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "importexport/FiltroImportazione.h"
#include "importexport/ImportChoices.h"

namespace {

// The summary of a loaded definition.
ImportFilterSummary SummaryOfImportFilter(const FiltroImportazione& filter) {
  ImportFilterSummary summary;
  summary.path = filter.GetDefinitionPath();
  summary.description = filter.GetDescription();
  summary.fileFilter = filter.GetFileFilter();
  summary.task = filter.GetTask();
  return summary;
}

}  // namespace

ImportFilterSummary ParseImportFilterSummary(const CStringWBase& text, const CStringW& path,
                                             const CStringW& languageCode) {
  FiltroImportazione filter;
  // Set before the summary is taken, since the description and file filter depend on the language.
  filter.SetLanguageCode(languageCode);
  filter.LoadText(text, path);
  return SummaryOfImportFilter(filter);
}

bool ReadImportFilterSummary(const CStringW& path, const CStringW& languageCode,
                             ImportFilterSummary& output) {
  FiltroImportazione filter;
  filter.SetLanguageCode(languageCode);
  // On failure the caller's output keeps its earlier contents.
  if (!filter.Load(path)) return false;
  output = SummaryOfImportFilter(filter);
  return true;
}

std::vector<CStringW> CollectImportFilterFiles(const CStringW& folder) {
  std::vector<CStringW> files;
  if (folder.IsEmpty()) return files;
  ContCampo found;
  FindFiles(folder, CStringW(u"*.ini"), found, true);
  // Keys count from 1, and a key without text is skipped.
  for (int key = 1; key <= found.GetHighestKey(); ++key) {
    CStringW path = found.GetField(key);
    if (path.HasText()) files.push_back(path);
  }
  return files;
}

CStringW ImportFilterTaskWord(int target) {
  switch (target) {
    case 2: return CStringW(u"import_transactions");
    case 5: return CStringW(u"import_categories");
    case 3: return CStringW(u"import_exchangerates");
    case 6: return CStringW(u"import_vatcodes");
    // With the empty word, AppendImportFilterChoices takes only definitions whose own task is
    // empty.
    default: return CStringW();
  }
}

void AppendImportFilterChoices(int target, const CStringW& folder, const CStringW& languageCode,
                               ListaContCampo& choices) {
  namespace Field = ImportChoice;
  const CStringW task = ImportFilterTaskWord(target);
  int order = kFirstImportFilterOrder;
  for (const CStringW& path : CollectImportFilterFiles(folder)) {
    ImportFilterSummary filter;
    if (!ReadImportFilterSummary(path, languageCode, filter)) continue;
    // Counted before the task test: if three files load and the second serves another target, the
    // first and third get 100 and 102, and the second has 101 in its own target's list.
    const int thisOrder = order++;
    if (!(filter.task == task)) continue;
    ContCampo entry;
    entry.SetField(Field::kCode, CStringW(u"51;") + path);
    entry.SetField(Field::kText, filter.description);
    entry.SetFieldInt(Field::kOrder, thisOrder);
    entry.SetField(Field::kFileFilter, filter.fileFilter);
    entry.SetFieldInt(Field::kNeedsFile, 1);
    entry.SetField(Field::kShowUtf8, CStringW(u"0"));
    entry.SetField(Field::kDefinitionPath, path);
    choices.Append(std::move(entry));
  }
}
