/*
 * Documents go through a round trip here: NewDocument or BuildSampleDocument makes one,
 * SaveDocument writes it, LoadDocument reads it into a second document, and the ExpectSame
 * functions compare the two. BuildSampleDocument uses the test kind's tables without checking for
 * null, so a ScopedTestKind has to be alive when it runs. The comparisons are not symmetric: the
 * first argument is the document that was saved, the second the one that was loaded, and some
 * checks look at the second alone.
 */
#pragma once
// A sample document with something in every member the file stores, the
// plain save and load used by the file tests, and a member-by-member
// comparison of two documents.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "test_carica_kind.h"

namespace doctest_support {

// Comparing as UTF-8 strings lets a failed EXPECT_EQ print both texts.
inline std::string U8(const CStringWBase& text) { return text.ToStdUtf8(); }

// New and loaded documents start from these same values; only the kind differs, and LoadDocument
// takes that from the file's header.
inline DatiNuovaCartella SampleParams(const TipoCartella& type) {
  DatiNuovaCartella params;
  params.kind = type;
  params.decimals = 2;
  params.rounding = 3;
  params.country = 41;
  params.language = 9;
  return params;
}

// A new file of the test kind, initialised and not modified.
inline std::unique_ptr<QulCartella> NewDocument(const TipoCartella& type = TipoCartella(110, 110, 100)) {
  std::unique_ptr<QulCartella> document = CreateDocumentForType(SampleParams(type));
  if (document == nullptr) return nullptr;
  document->InitNewFile();
  document->SetModified(false);
  return document;
}

// Which members are filled depends on what divides n, so a list of consecutive rows mixes filled
// and empty records; rows 1 to 40 meet each condition at least once. Row 60, for example, has an
// amount, an entered text, both extra field sets, the error level and a page break, but no
// protection and no text style.
inline Riga SampleRow(int n) {
  Riga row;
  CStringW number;
  number.SetInt(n, true);
  row.SetField(1, CStringW(u"R") + number);
  // The accented letter takes the text outside ASCII.
  row.SetField(1001, CStringW(u"Row \u00e8 ") + number);
  if (n % 3 == 0) row.SetField(1002, CStringW(u"12.50"));
  // Independent of the value above: row 3 has only the value, row 4 only the entered text, row 12
  // both.
  if (n % 4 == 0) row.SetEnteredText(1002, CStringW(u"12,5"));
  if (n % 5 == 0) row.EditFieldSet2().SetField(7, u"second");
  if (n % 6 == 0) row.EditFieldSet3().SetField(8, u"third");
  row.attribute1 = n % 2;
  // A negative number, so that the sign has to survive the file too.
  row.attribute2 = n % 7 == 0 ? -3 : 0;
  row.attribute3 = n % 11 == 0 ? 9 : 0;
  // Divisibility by 8 is tested first: row 8 is locked, row 9 protected, and row 72, which meets
  // both conditions, locked.
  row.protection = n % 8 == 0 ? Riga::kLocked : (n % 9 == 0 ? Riga::kProtected : Riga::kNotProtected);
  row.messageLevel = n % 10 == 0 ? Riga::kLevelError : Riga::kLevelNone;
  row.newPage = n % 12 == 0;
  row.textStyle = n % 13 == 0 ? 0x400 + 120 : 0;
  return row;
}

// Views, page setups and columns of every kind on the transactions table.
inline void FillSampleViews(BDTabDati& table) {
  ColonnaList view;
  view.SetViewId(1);
  view.SetNameAsIs(CStringW(u"Base"));
  view.SetXmlNameAsIs(CStringW(u"Base"));
  view.SetBuiltIn(true);
  Colonna id(CStringW(u"Id"), 1, TipoDato(TipoDato::kText), 80);
  id.SetHeader2(CStringW(u"second header"));
  id.SetSystem(true);
  id.SetSystemProtected(true);
  id.SetWidthPx(93);
  id.SetStyle(0x800 + 100);
  id.SetWrapText(true);
  id.SetAlignment(2);
  id.SetCustomAttribute(101, CStringW(u"custom"));
  view.AddColumn(id);
  view.AddColumn(Colonna(CStringW(u"Section"), 4, TipoDato(TipoDato::kText), 50));
  Colonna description(CStringW(u"Description"), 1001, TipoDato(TipoDato::kText), 200);
  description.GetTipoDato().SetMaxLength(0);
  description.GetTipoDato().SetUpperCase(true);
  description.GetTipoDato().SetMinLength(2);
  description.SetFormat(CStringW(u"fmt"));
  description.SetExcludeFromPrint(true);
  description.SetProtected(true);
  view.AddColumn(description);
  TipoDato amount(TipoDato::kAmount);
  // Two decimals, matching the limits below and the 12.50 that SampleRow stores in column 1002.
  amount.SetDecimals(2);
  amount.SetMinValue(CStringW(u"-100.00"));
  amount.SetMaxValue(CStringW(u"100000.00"));
  view.AddColumn(Colonna(CStringW(u"Amount"), 1002, amount, 100));
  // SampleRow puts nothing into columns 4100 and 4101; they are here for their data types and, in
  // this one, the hidden state.
  Colonna hidden(CStringW(u"Hidden date"), 4100, TipoDato(TipoDato::kDate), 70);
  hidden.SetVisible(false);
  view.AddColumn(hidden);
  view.AddColumn(Colonna(CStringW(u"Done"), 4101, TipoDato(TipoDato::kCheckBox), 30));
  // The setup mixes positive, negative and zero numbers with flags turned both on and off, and
  // ExpectSameViews compares it apart from the view. Leading value 1 is skipped between 0 and 2,
  // so a value stored at the wrong index shows.
  DefTabStampa& setup = view.GetPageSetup();
  setup.SetLandscape(true);
  setup.SetZoom(85);
  setup.SetLeadingValue(0, 3);
  setup.SetLeadingValue(2, -7);
  setup.SetValueAfterZoom(12);
  setup.SetMargin(DefTabStampa::kLeft, 150);
  setup.SetMargin(DefTabStampa::kBottom, 0);
  setup.SetShrinkToPrintableArea(false);
  setup.SetFlag(DefTabStampa::kPageBreak, false);
  setup.SetFlag(DefTabStampa::kAsOnScreen, true);
  setup.SetFlag(DefTabStampa::kGrid, true);
  setup.SetFlag(DefTabStampa::kFileHeader, false);
  setup.SetHeaderLeft(CStringW(u"left"));
  setup.SetHeaderRight(CStringW(u"right"));
  setup.SetAutotext1(CStringW(u"auto 1"));
  setup.SetTitle2(CStringW(u"title 2"));
  setup.SetLastText(CStringW(u"last"));
  table.GetViews().SetView(view);

  // Repeats two columns of view 1 in the opposite order, with Description 300 wide instead of 200,
  // so order and width have to be kept per view. It is not shown and yet becomes the current view
  // below, which means the two states must be stored separately.
  ColonnaList second;
  second.SetViewId(1000);
  second.SetNameAsIs(CStringW(u"Short view"));
  second.SetShown(false);
  second.AddColumn(Colonna(CStringW(u"Description"), 1001, TipoDato(TipoDato::kText), 300));
  second.AddColumn(Colonna(CStringW(u"Section"), 4, TipoDato(TipoDato::kText), 50));
  table.GetViews().SetView(second);
  table.GetViews().SelectView(1000);
  table.GetViews().SetDisplayMode(2);
  table.GetViews().GetProperties().SetField(3, u"view list property");
}

// The sample: the test kind's two tables filled in, a table saved by
// structure only, one not saved at all, document lists, options and
// properties. It is brought into the shape a loaded file has (the settings
// table's added column) and its properties are stored, as before a save.
inline std::unique_ptr<QulCartella> BuildSampleDocument(int rows = 40) {
  std::unique_ptr<QulCartella> document = NewDocument();
  if (document == nullptr) return nullptr;
  QulCartella& doc = *document;
  BDTabDati* transactions = doc.GetTable(TestKind::kTransactions);
  FillSampleViews(*transactions);
  for (int n = 1; n <= rows; ++n) transactions->GetRows().AppendRow(SampleRow(n), true);
  Riga memo;
  memo.SetField(1001, u"memorized text");
  transactions->GetMemorizedTexts().AppendRow(memo, true);
  // Row 99 is divisible by 3, 9 and 11, so this list also carries an amount, a protected row and a
  // nonzero attribute3.
  transactions->GetMemorizedTexts().AppendRow(SampleRow(99), true);
  transactions->SetKeyColumn(1);
  transactions->SetTitle(CStringW(u"All transactions"));
  transactions->SetLongTitle(CStringW(u"Transactions of the year"));
  transactions->SetXmlName(CStringW(u"Transactions"));
  transactions->SetStructureGroupId(7);
  transactions->SetSourceTableId(5);
  transactions->SetMemorizedSourceId(6);
  transactions->SetProperty(3, CStringW(u"unit property"));

  BDTabDati* accounts = doc.GetTable(TestKind::kAccounts);
  accounts->GetRows().AppendRow(SampleRow(1), true);
  accounts->SetProtected(true);

  // Has the kind flag but is never marked as saved: ExpectSameDocument looks for this table in the
  // loaded document and expects it there without rows.
  auto structureOnly = std::make_unique<BDTabDati>(&doc, 120);
  structureOnly->SetName(CStringW(u"Structure only"));
  structureOnly->SetKindFlag(true);
  structureOnly->GetRows().AppendRow(SampleRow(2), true);  // not written
  ColonnaList structureView;
  structureView.SetViewId(1);
  structureView.AddColumn(Colonna(CStringW(u"Section"), 4, TipoDato(), 50));
  structureOnly->GetViews().SetView(structureView);
  // The document owns the table from here on and the local pointer is null, so everything about
  // the table is set before this call.
  doc.AddUnit(std::move(structureOnly));
  // Gets neither the saved mark nor the kind flag, so ExpectSameDocument passes over it and
  // expects no counterpart in the loaded document.
  auto notSaved = std::make_unique<BDTabDati>(&doc, 1000);
  notSaved->SetName(CStringW(u"Selections"));
  doc.AddUnit(std::move(notSaved));

  // Lists 1 and 3 get different numbers of rows, so lists that changed places would be noticed.
  doc.GetRowList(1)->AppendRow(SampleRow(3), true);
  doc.GetRowList(3)->AppendRow(SampleRow(4), true);
  doc.GetRowList(3)->AppendRow(SampleRow(5), true);
  doc.GetOptionFields().SetField(7, u"option seven");
  doc.SetKeptInteger(77);
  DatiCartella& properties = doc.GetProperties();
  properties.Intestazione1 = CStringW(u"Company");
  properties.Intestazione2 = CStringW(u"Year 2024");
  properties.SetPassword(CStringW(u"secret"));
  properties.StileDefault = 3;
  properties.hashMethod = 1;
  properties.lastPage = 2;
  properties.LangID_current = 7;
  properties.ccVarLibereChiave.SetField(1, u"Owner");
  properties.ccVarLibereValore.SetField(1, u"Ann");
  properties.ccPrefVisualizza.SetField(4, u"pref");
  doc.SetPropertyInt(42, CStringW(u"KIND"), CStringW(u"SETTING"), CStringW(u"answer"));
  // Both calls come after all content is in place. The comparison later uses this document as it
  // stands in memory, so it must already have what a load would add.
  doc.FixUpLoadedTables();
  doc.PrepareSave();
  return document;
}

// Does not call PrepareSave itself; BuildSampleDocument has done so, and a test that changes a
// document in other ways decides for itself.
inline bool SaveDocument(QulCartella& document, const CStringW& path) {
  TipoFileParsec file(path);
  if (!file.Open(TipoFile::kModeWriteUpdate, false)) return false;
  CaricaSalvaCartella saver(&file, &document);
  const bool ok = saver.Save();
  // Close comes first in the condition so that the file is closed even when Save failed; a failed
  // close also makes the result false.
  return file.Close() && ok;
}

// Reads a file as the open does, without password, acceptance or lock.
// The loaded document, or null; `verified` (when given) tells whether the
// content digest was there and matched.
inline std::unique_ptr<QulCartella> LoadDocument(const CStringW& path, bool* verified = nullptr) {
  TipoFileParsec file(path);
  if (!file.Open(TipoFile::kModeRead, false)) return nullptr;
  // The header has to be read before there is a document, because its kind decides which document
  // is created. The loader then continues on the same open file.
  TestataFile header;
  if (!ReadDocumentHeader(file, header)) return nullptr;
  std::unique_ptr<QulCartella> document = CreateDocumentForType(SampleParams(header.GetKind()));
  if (document == nullptr) return nullptr;
  CaricaSalvaCartella loader(&file, document.get());
  if (!loader.Load()) return nullptr;
  // Written only after a successful load; when null is returned the caller's variable keeps its
  // earlier value.
  if (verified != nullptr) *verified = loader.IsContentVerified();
  return document;
}

// Takes the saved rows as a and the loaded rows as b.
inline void ExpectSameRows(const RigaList& a, const RigaList& b) {
  EXPECT_EQ(a.GetCount(), b.GetCount());
  EXPECT_EQ(a.GetRowIdCounter(), b.GetRowIdCounter());
  EXPECT_EQ(a.GetListKind(), b.GetListKind());
  // A different count is reported above without stopping, so the loop ends at the shorter list and
  // the rows both have are still compared.
  for (int32_t i = 0; i < std::min(a.GetCount(), b.GetCount()); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const Riga& x = *a.GetAt(i);
    const Riga& y = *b.GetAt(i);
    // The text comparison shows what differs when it fails; the next line compares the field sets
    // themselves.
    EXPECT_EQ(U8(x.values), U8(y.values));
    EXPECT_TRUE(x.values == y.values);
    EXPECT_TRUE(x.enteredTexts == y.enteredTexts);
    EXPECT_TRUE(x.GetFieldSet2() == y.GetFieldSet2());
    EXPECT_TRUE(x.GetFieldSet3() == y.GetFieldSet3());
    EXPECT_EQ(x.rowId, y.rowId);
    EXPECT_EQ(x.attribute1, y.attribute1);
    EXPECT_EQ(x.attribute2, y.attribute2);
    EXPECT_EQ(x.attribute3, y.attribute3);
    EXPECT_EQ(x.protection, y.protection);
    EXPECT_EQ(x.messageLevel, y.messageLevel);
    EXPECT_EQ(x.newPage, y.newPage);
    EXPECT_EQ(x.textStyle, y.textStyle);
    // These two are checked on the loaded row alone, which must have the neutral values whatever
    // the original row holds.
    EXPECT_EQ(y.sourceIndex, -1);
    EXPECT_EQ(y.copyMark, 0);
  }
}

inline void ExpectSameViews(const TipoVisteList& a, const TipoVisteList& b) {
  EXPECT_EQ(a.GetCurrentViewId(), b.GetCurrentViewId());
  EXPECT_EQ(a.GetDisplayMode(), b.GetDisplayMode());
  EXPECT_TRUE(a.GetProperties() == b.GetProperties());
  // ASSERT leaves only this function; ExpectSameDocument goes on with the rows of the table.
  ASSERT_EQ(a.GetViewCount(), b.GetViewCount());
  for (int i = 0; i < a.GetViewCount(); ++i) {
    SCOPED_TRACE("view " + std::to_string(i));
    EXPECT_TRUE(*a.GetViewAt(i) == *b.GetViewAt(i));
    EXPECT_TRUE(a.GetViewAt(i)->GetPageSetup() == b.GetViewAt(i)->GetPageSetup());
    ASSERT_EQ(a.GetViewAt(i)->GetColumnCount(), b.GetViewAt(i)->GetColumnCount());
    for (int c = 0; c < a.GetViewAt(i)->GetColumnCount(); ++c) {
      // Columns are compared one at a time so that a failure names the column.
      EXPECT_TRUE(*a.GetViewAt(i)->GetColumnAt(c) == *b.GetViewAt(i)->GetColumnAt(c)) << "column " << c;
    }
  }
  EXPECT_TRUE(a.GetMasterColumns() == b.GetMasterColumns());
}

// Tables compared as the file keeps them: the loaded document holds the saved
// tables only, the rows only of tables whose rows are saved.
inline void ExpectSameDocument(const QulCartella& original, const QulCartella& loaded) {
  EXPECT_EQ(original.GetFirstTableId(), loaded.GetFirstTableId());
  EXPECT_EQ(original.GetKeptInteger(), loaded.GetKeptInteger());
  EXPECT_EQ(U8(original.GetCreationVersion()), U8(loaded.GetCreationVersion()));
  // A copy, because the VAT report option is expected to be absent after loading and the original
  // must stay unchanged.
  ContCampo options = original.GetOptionFields();
  options.RemoveField(QulCartella::kOptionVatReport);
  EXPECT_EQ(U8(options), U8(loaded.GetOptionFields()));
  DatiCartella expected = original.GetProperties();
  EXPECT_TRUE(expected == loaded.GetProperties());
  // List kinds count from 1, not 0.
  for (int kind = 1; kind <= QulCartella::kRowListCount; ++kind) {
    SCOPED_TRACE("document list " + std::to_string(kind));
    ExpectSameRows(*const_cast<QulCartella&>(original).GetRowList(kind),
                   *const_cast<QulCartella&>(loaded).GetRowList(kind));
  }
  // Position in the loaded document. It advances only for units that are written, so skipped units
  // leave no gap and the written ones must come back in their original order.
  int next = 0;
  for (const std::unique_ptr<QulDataUnit>& unit : original.GetUnits()) {
    if (!unit->IsSaved() && !unit->HasKindFlag()) continue;
    SCOPED_TRACE("table " + std::to_string(unit->GetId()));
    const QulDataUnit* other = loaded.GetUnitAt(next++);
    ASSERT_NE(other, nullptr);
    // The cast is unchecked, so each compared unit has to be a BDTabDati.
    const auto& a = static_cast<const BDTabDati&>(*unit);
    const auto& b = static_cast<const BDTabDati&>(*other);
    EXPECT_EQ(a.GetId(), b.GetId());
    EXPECT_EQ(U8(a.GetName()), U8(b.GetName()));
    EXPECT_EQ(U8(a.GetXmlName()), U8(b.GetXmlName()));
    EXPECT_EQ(U8(a.GetTitle()), U8(b.GetTitle()));
    EXPECT_EQ(U8(a.GetLongTitle()), U8(b.GetLongTitle()));
    EXPECT_EQ(a.IsSaved(), b.IsSaved());
    EXPECT_EQ(a.HasKindFlag(), b.HasKindFlag());
    if (b.GetId() != QulCartella::kSettingsTableId) {
      // For the sample, the accounts table comes back shown, and table 120, which is not saved,
      // comes back hidden.
      EXPECT_EQ(b.IsShown(), b.IsSaved());  // the stored shown flag is not used
    } else {
      EXPECT_FALSE(b.IsShown());  // the settings table is hidden
    }
    EXPECT_EQ(a.IsProtected(), b.IsProtected());
    EXPECT_EQ(a.GetStructureGroupId(), b.GetStructureGroupId());
    EXPECT_EQ(a.GetSourceTableId(), b.GetSourceTableId());
    EXPECT_EQ(a.GetMemorizedSourceId(), b.GetMemorizedSourceId());
    EXPECT_EQ(a.GetDisplayGroup(), b.GetDisplayGroup());
    EXPECT_TRUE(a.GetProperties() == b.GetProperties());
    EXPECT_EQ(a.GetKeyColumn(), b.GetKeyColumn());
    ExpectSameViews(a.GetViews(), b.GetViews());
    if (a.IsSaved()) {
      ExpectSameRows(a.GetRows(), b.GetRows());
      ExpectSameRows(a.GetMemorizedTexts(), b.GetMemorizedTexts());
    } else {
      // Table 120 has one row in the original, so this fails if its rows were written after all.
      EXPECT_EQ(b.GetRows().GetCount(), 0);
      EXPECT_EQ(b.GetMemorizedTexts().GetCount(), 0);
    }
  }
  // Catches tables in the loaded document beyond those the original should have written.
  EXPECT_EQ(next, loaded.GetUnitCount());
}

}  // namespace doctest_support
