/*
 * Turns a format name from a command into its code, and builds the path an export proposes from
 * the file's own path or, for an unsaved file, from its display name and the last used folder.
 */
#include "document/ExportFormat.h"

#include <string>

#include "document/QulCartella.h"
#include "foundation/FilePaths.h"
#include "shell/ImpostazioniProgramma.h"

int ParseExportFormat(const CStringWBase& name) {
  struct Format {
    const char16_t* name;
    int code;
  };
  static constexpr Format kFormats[] = {
      {u"excel", ExportFormat::kExcel}, {u"html", ExportFormat::kHtml}, {u"xml", ExportFormat::kXml},
      {u"pdf", ExportFormat::kPdf},     {u"txt", ExportFormat::kText},
  };
  for (const Format& format : kFormats) {
    // "Excel" or " excel" matches nothing here and ends as kNone.
    if (name.View() == format.name) return format.code;
  }
  return ExportFormat::kNone;
}

CStringW ExportPathOfFile(const QulCartella* file, const CStringW& what) {
  CStringW folder;
  CStringW name;
  if (file != nullptr && file->HasPath()) {
    const CStringW full = GetFullPath(file->GetFileName());
    folder = GetFileDirectory(full);
    name = GetFileName(full, true);
  } else {
    // The kind's name may hold a "/" ("with VAT/Sales tax"): no folder of it.
    if (file != nullptr) name = file->GetDisplayName(false);
    std::u16string units(name.View());
    for (char16_t& unit : units) {
      // Control characters go as well, zero included, so the c_str() below yields the whole name
      // and does not stop early.
      if (unit == kPathSeparator || unit < 0x20) unit = u'-';
    }
    name = CStringW(units.c_str());
    if (ImpostazioniProgramma* settings = GetProgramSettings()) folder = settings->LastDirectory;
  }
  CStringW path = folder;
  // An empty folder gets no separator, otherwise the bare name would turn into a path from the
  // root.
  if (path.HasText() && path.View().back() != kPathSeparator) path.AppendChar(kPathSeparator);
  path.Append(name);
  path.AppendChar(u'.');
  path.Append(what);
  return path;
}
