#include "importexport/ImportFilterChoices.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "foundation/TextFile.h"
#include "importexport/ImportChoices.h"
#include "platform/sys/RegularFile.h"

namespace {

using FilterKey = std::pair<std::u16string, std::u16string>;  // name, language

std::u16string_view TrimFilterBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

std::u16string LowerFilterText(std::u16string_view text) {
  CStringW lower;
  lower.AssignChars(text.data(), static_cast<uint32_t>(text.size()));
  lower.MakeLower();
  return std::u16string(lower.View());
}

// One line into the key store: name and language trimmed, the key
// lower-cased, the value cut at a second "=".
void StoreFilterLine(std::u16string_view line, std::map<FilterKey, std::u16string>& store) {
  std::u16string_view key = line;
  std::u16string_view value;
  const size_t equals = line.find(u'=');
  if (equals != std::u16string_view::npos) {
    key = line.substr(0, equals);
    value = line.substr(equals + 1);
    const size_t second = value.find(u'=');
    if (second != std::u16string_view::npos) value = value.substr(0, second);
  }
  const std::u16string lowered = LowerFilterText(TrimFilterBlanks(key));
  std::u16string_view name = lowered;
  std::u16string_view language;
  const size_t dot = name.find(u'.');
  if (dot != std::u16string_view::npos) {
    language = TrimFilterBlanks(name.substr(dot + 1));
    name = name.substr(0, dot);
  }
  name = TrimFilterBlanks(name);
  if (name.empty()) return;
  store[FilterKey(std::u16string(name), std::u16string(language))] = std::u16string(TrimFilterBlanks(value));
}

CStringW LookupFilterValue(const std::map<FilterKey, std::u16string>& store, std::u16string_view name,
                std::u16string_view language) {
  const auto found = store.find(FilterKey(std::u16string(name), std::u16string(language)));
  CStringW value;
  if (found != store.end()) {
    value.AssignChars(found->second.data(), static_cast<uint32_t>(found->second.size()));
  }
  return value;
}

// The value in the program language, else the plain one.
CStringW LookupFilterLocalised(const std::map<FilterKey, std::u16string>& store, std::u16string_view name,
                         const CStringW& languageCode) {
  CStringW value;
  if (languageCode.HasText()) value = LookupFilterValue(store, name, LowerFilterText(languageCode.View()));
  if (value.IsEmpty()) value = LookupFilterValue(store, name, u"");
  return value;
}

}  // namespace

ImportFilterSummary ParseImportFilterSummary(const CStringWBase& text, const CStringW& path,
                                             const CStringW& languageCode) {
  std::map<FilterKey, std::u16string> store;
  const std::u16string_view all = text.View();
  size_t start = 0;
  while (start <= all.size()) {
    const size_t end = all.find_first_of(u"\r\n", start);
    const size_t stop = end == std::u16string_view::npos ? all.size() : end;
    StoreFilterLine(all.substr(start, stop - start), store);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
    if (all[end] == u'\r' && start < all.size() && all[start] == u'\n') ++start;
  }
  ImportFilterSummary summary;
  summary.path = path;
  summary.description = LookupFilterLocalised(store, u"description", languageCode);
  if (summary.description.IsEmpty()) summary.description = GetFileName(path, false);
  summary.fileFilter = LookupFilterLocalised(store, u"filefilter", languageCode);
  summary.task = LookupFilterValue(store, u"task", u"");
  return summary;
}

bool ReadImportFilterSummary(const CStringW& path, const CStringW& languageCode,
                             ImportFilterSummary& output) {
  // Read as a regular file only: a FIFO or a device in the folder must not
  // hang the dialog that lists the filters.
  std::string bytes;
  if (path.IsEmpty() || !sys::ReadRegularFile(path.ToStdUtf8(), bytes)) return false;
  CStringW text;
  DecodeTextBytes(bytes, text, true);
  output = ParseImportFilterSummary(text, path, languageCode);
  return true;
}

std::vector<CStringW> CollectImportFilterFiles(const CStringW& folder) {
  std::vector<CStringW> files;
  if (folder.IsEmpty()) return files;
  ContCampo found;
  FindFiles(folder, CStringW(u"*.ini"), found, true);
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
