#include "document/ExportFormat.h"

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
    if (name.View() == format.name) return format.code;
  }
  return ExportFormat::kNone;
}
