/*
 * Turns comma-separated template files into rows and picks from those rows the choices to offer
 * for a new file. LoadTemplateConfig finds the files and has ReadConfigFile append their kept
 * lines to a list owned by the caller. FillCountryList and ListTemplates then only read that list,
 * so it has to be loaded before either is called. Both kinds of line share the one list, and
 * IsCountryLine tells them apart wherever a row is interpreted.
 */
#include "document/FileKindTemplates.h"

#include <string_view>
#include <vector>

#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "foundation/StruCampiChiaviSort.h"
#include "foundation/TextFile.h"

namespace {

constexpr unsigned kBlankFileTextId = 3359;
constexpr size_t kMaxCountries = 10;
// Fields of a template line.
constexpr int kFieldGroup = 1;
constexpr int kFieldKind = 2;
constexpr int kFieldDescription = 4;
constexpr int kFieldFile = 5;
constexpr int kFieldCountries = 6;

CStringW Trimmed(std::u16string_view text) {
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  size_t first = 0;
  size_t last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  CStringW result;
  result.AssignChars(text.data() + first, static_cast<uint32_t>(last - first));
  return result;
}

// The comma-separated values of one line, each trimmed, as fields 1, 2, ...
ContCampo SplitLine(std::u16string_view line) {
  ContCampo record;
  int key = 1;
  size_t start = 0;
  // Every comma separates, as quotes have no special meaning. An empty value still takes its
  // number: "1,,x" gives field 1 "1", field 2 empty and field 3 "x". Values past kMaxKey are
  // dropped.
  while (key <= ContCampo::kMaxKey) {
    const size_t comma = line.find(u',', start);
    const size_t end = comma == std::u16string_view::npos ? line.size() : comma;
    record.SetField(key, Trimmed(line.substr(start, end - start)));
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
    ++key;
  }
  return record;
}

bool IsCountryLine(const ContCampo& row) {
  // Works on a copy, so the row keeps its own spelling while "Country" and "COUNTRY" both match.
  CStringW first = row.GetField(1);
  first.MakeUpper();
  return first.EqualsW(CStringW(u"COUNTRY"));
}

void ReadConfigFile(const CStringWBase& path, ListaContCampo& rows) {
  CStringW text;
  if (!ReadTextFile(path, text, false)) return;
  const std::u16string_view all = text.View();
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(u'\n', start);
    // A last line without a line feed ends at the end of the text; start then passes the size and
    // the loop stops.
    if (end == std::u16string_view::npos) end = all.size();
    std::u16string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    start = end + 1;
    ContCampo record = SplitLine(line);
    const CStringW first = record.GetField(1);
    // The empty test comes first so that GetAt(0) is reached only with a character to read.
    if (first.IsEmpty() || first.GetAt(0) == u';') continue;
    CStringW file = record.GetField(kFieldFile);
    // The path is resolved here because a row doesn't record which configuration file it came
    // from. Country lines are left alone, since field 5 is a file only in template lines.
    if (file.HasText() && !IsCountryLine(record)) {
      file.ReplaceChar(u'\\', kPathSeparator);  // files written with the other separator
      record.SetField(kFieldFile, MakeAbsolutePath(path, file));
    }
    rows.Append(record);
  }
}

// Upper-cased, trimmed, non-empty codes of a ";"-separated list, at most ten.
std::vector<CStringW> SplitCodes(const CStringWBase& list) {
  std::vector<CStringW> codes;
  CStringW upper(list);
  upper.MakeUpper();
  const std::u16string_view text = upper.View();
  size_t start = 0;
  // Empty pieces count towards the limit too: ";;IT" uses three of the ten looks and yields one
  // code.
  for (size_t looked = 0; looked < kMaxCountries && start <= text.size(); ++looked) {
    size_t end = text.find(u';', start);
    if (end == std::u16string_view::npos) end = text.size();
    CStringW code = Trimmed(text.substr(start, end - start));
    if (code.HasText()) codes.push_back(code);
    start = end + 1;
  }
  return codes;
}

// Compares exactly, relying on SplitCodes for case and blanks. An empty list on either side shares
// nothing, so a template line without countries is not listed.
bool ShareCode(const std::vector<CStringW>& left, const std::vector<CStringW>& right) {
  for (const CStringW& a : left) {
    for (const CStringW& b : right) {
      if (a == b) return true;
    }
  }
  return false;
}

}  // namespace

// Adds to rows without clearing them, so loading the same folder twice doubles its lines.
bool LoadTemplateConfig(ListaContCampo& rows, const CStringWBase& folder) {
  ContCampo files;
  FindFiles(folder, CStringW(u"*.cfg"), files, true);
  CStringW path;
  for (int entry = files.NextEntry(ContCampo::kNoEntry); entry != ContCampo::kNoEntry;
       entry = files.NextEntry(entry)) {
    files.ExtractValue(entry, path);
    ReadConfigFile(path, rows);
  }
  return true;
}

void FillCountryList(const ListaContCampo& rows, ListaContCampo& countries) {
  countries.Clear();
  for (const ContCampo& row : rows) {
    if (!IsCountryLine(row)) continue;
    CStringW code = row.GetField(2);
    code.MakeUpper();
    code = Trimmed(code.View());
    if (countries.FindByField(ListaContCampo::kChoiceKey, code) >= 0) continue;
    ContCampo item;
    item.SetField(ListaContCampo::kChoiceKey, code);
    item.SetField(ListaContCampo::kChoiceText, row.GetField(3));
    countries.Append(item);
  }
  StruCampiChiaviSort byName;
  byName.SetKey(0, ListaContCampo::kChoiceText, true);
  countries.Sort(byName);
}

void ListTemplates(int group, int kind, const CStringWBase& countryCodes,
                   const ListaContCampo& rows, ListaContCampo& templates) {
  templates.Clear();
  // Returns before the blank-file item is added, so a zero group or kind leaves the list entirely
  // empty.
  if (group == 0 || kind == 0) return;
  const std::vector<CStringW> wanted = SplitCodes(countryCodes);
  for (const ContCampo& row : rows) {
    if (IsCountryLine(row)) continue;
    if (row.GetFieldInt(kFieldGroup) != group || row.GetFieldInt(kFieldKind) != kind) continue;
    if (!ShareCode(wanted, SplitCodes(row.GetField(kFieldCountries)))) continue;
    ContCampo item;
    item.SetField(ListaContCampo::kChoiceKey, row.GetField(kFieldFile));
    item.SetField(ListaContCampo::kChoiceText, row.GetField(kFieldDescription));
    templates.Append(item);
  }
  // Added last, even when no template matched; having no kChoiceKey field sets it apart from the
  // template items.
  ContCampo blank;
  blank.SetField(ListaContCampo::kChoiceText, GetResString(kBlankFileTextId));
  templates.Append(blank);
}
