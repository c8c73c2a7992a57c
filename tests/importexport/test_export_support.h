#pragma once
// Shared pieces of the export tests: an open file without file kind, a table
// with one column of each data type and a period column, the tests' own
// message manager, a pinned locale, and helpers that build expected text
// with CR LF line ends.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"
#include "foundation/LocaleInfo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TextStyleFlags.h"
#include "importexport/ExportText.h"
#include "platform/sys/Installed.h"
#include "shell/MsgMgr.h"

namespace exporttest {

inline CStringW W(const char* text) { return CStringW::FromStdUtf8(text); }
inline std::string Utf8(const CStringWBase& text) { return text.ToStdUtf8(); }

// Lines joined, each followed by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Column ids of the test table.
constexpr int kText = 1001;
constexpr int kNumber = 1002;
constexpr int kAmount = 1003;
constexpr int kDate = 1004;
constexpr int kTime = 1005;
constexpr int kCheck = 1006;
constexpr int kBudget = 1007;  // amount with a period
constexpr int kTableId = 100;

inline Colonna MakeColumn(const char* name, int id, int type) {
  TipoDato dataType(type);
  if (type == TipoDato::kAmount) dataType.SetDecimals(2);
  return Colonna(W(name), id, dataType, 100);
}

// The test table's columns as one view with id 1.
inline ColonnaList ItemColumns() {
  ColonnaList view;
  view.SetViewId(ColonnaList::kFirstViewId);
  view.SetXmlNameAsIs(W("Base"));
  view.SetNameAsIs(W("Base"));
  view.AddColumn(MakeColumn("Description", kText, TipoDato::kText));
  view.AddColumn(MakeColumn("Quantity", kNumber, TipoDato::kNumber));
  view.AddColumn(MakeColumn("Amount", kAmount, TipoDato::kAmount));
  view.AddColumn(MakeColumn("Date", kDate, TipoDato::kDate));
  view.AddColumn(MakeColumn("Time", kTime, TipoDato::kTime));
  view.AddColumn(MakeColumn("Done", kCheck, TipoDato::kCheckBox));
  Colonna budget = MakeColumn("Budget", kBudget, TipoDato::kAmount);
  budget.SetCustomAttribute(101, W("1"));
  budget.SetCustomAttribute(103, W("20260101"));
  budget.SetCustomAttribute(104, W("20261231"));
  view.AddColumn(budget);
  return view;
}

class ExportTest : public ::testing::Test {
 protected:
  ExportTest() : m_locale(LocaleInfo::Values{}) {}

  void SetUp() override {
    messages.SetBeeper([] {});
    messages.showDialog = false;
  }

  // An empty table of the file with the test columns, XML name "Items" and
  // name "Articoli".
  BDTabDati* AddTable(int id = kTableId, const char* xmlName = "Items", const char* name = "Articoli") {
    auto table = std::make_unique<BDTabDati>(&file, id);
    table->GetViews().SetView(ItemColumns());
    table->SetXmlName(W(xmlName));
    table->SetName(W(name));
    BDTabDati* added = table.get();
    file.AddUnit(std::move(table));
    return added;
  }

  // Appends a row with the (column id, value) pairs; answers its position.
  static int32_t AddRow(BDTabDati* table, std::vector<std::pair<int, const char*>> values, int32_t style = 0) {
    Riga row;
    for (const auto& [column, value] : values) row.SetField(column, W(value));
    row.textStyle = style;
    table->GetRows().AppendRow(row, true);
    return table->GetRowCount() - 1;
  }

  // The two rows of the byte-exact tests: every kind of value, then a row
  // with an empty text cell.
  BDTabDati* SmallTable() {
    BDTabDati* table = AddTable();
    AddRow(table,
           {{kText, "Paper & ink <A4>"}, {kNumber, "12"}, {kAmount, "1234.50"}, {kDate, "20260315"},
            {kTime, "143005250"}, {kCheck, "1"}, {kBudget, "-7.25"}},
           MakeTextStyle(80, true, false));
    AddRow(table, {{kNumber, "3"}, {kAmount, "-0.05"}, {kDate, "18991231"}});
    return table;
  }

  std::string LastMessageText() const {
    const TipoMessaggio* message = messages.GetMessage(0);
    return message == nullptr ? "none" : Utf8(message->GetItem()) + "|" + Utf8(message->GetText());
  }

 private:
  ScopedLocaleInfo m_locale;

 protected:
  QulCartella file{DatiNuovaCartella()};
  MsgMgr messages;

 private:
  IQulActionHost m_noHost;
  ScopedInstall<IQulActionHost> m_hostInstall{&m_noHost};
  ScopedInstall<MsgMgr> m_messagesInstall{&messages};
};

// The values of records, field 1 to the highest of each, in UTF-8.
inline std::vector<std::vector<std::string>> RecordValues(const ListaContCampo& records) {
  std::vector<std::vector<std::string>> values;
  for (const ContCampo& record : records) {
    std::vector<std::string> line;
    for (int key = 1; key <= record.GetHighestKey(); ++key) line.push_back(Utf8(record.GetField(key)));
    values.push_back(line);
  }
  return values;
}

// Parses UTF-8 text; the error name when it does not parse.
inline std::string ParseError(const std::string& text, tinyxml2::XMLDocument& document) {
  if (document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) return "";
  return document.ErrorStr();
}

}  // namespace exporttest
