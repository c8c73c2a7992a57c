#pragma once
// Shared helpers of the report-parameter tests: XML text of a record, wide
// texts and a small table builder.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include "document/BDTabDati.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "reportparams/ParametriDlgXML.h"

namespace paramtest {

inline std::string Utf8(const CStringWBase& text) { return text.ToStdUtf8(); }
inline CStringW W(const char* text) { return CStringW::FromStdUtf8(text); }

// The shown texts of choice rows (the favourites list), a TAB as "~" and
// "|" after each row.
inline std::string ShownRows(const ListaContCampo& rows) {
  std::string out;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    std::string text = rows.GetAt(i)->GetField(ListaContCampo::kChoiceText).ToStdUtf8();
    for (char& c : text)
      if (c == '\t') c = '~';
    out += text + "|";
  }
  return out;
}

// The record's element as compact XML text.
inline std::string XmlOf(const ParametriDlgXML& record) {
  tinyxml2::XMLDocument document;
  document.InsertEndChild(record.WriteXml(document));
  tinyxml2::XMLPrinter printer(nullptr, true);
  document.Print(&printer);
  return printer.CStr();
}

// Parses the text and lets the record read the root element.
inline void ReadXmlText(ParametriDlgXML& record, const char* text) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(document.Parse(text), tinyxml2::XML_SUCCESS) << text;
  record.ReadXml(document.RootElement());
}

// A table whose rows hold the given fields: {column, text} pairs per row;
// a row without pairs stays empty.
using Cells = std::vector<std::pair<int, const char*>>;
inline std::unique_ptr<BDTabDati> MakeTable(int id, const std::vector<Cells>& rows) {
  auto table = std::make_unique<BDTabDati>(nullptr, id);
  for (const Cells& cells : rows) {
    Riga row;
    for (const auto& [column, text] : cells) row.SetField(column, W(text));
    table->GetRows().InsertRow(table->GetRows().GetCount(), row, true);
  }
  return table;
}

}  // namespace paramtest
