// The pieces of an account card that both accounting kinds share: the
// preparation of the AccountCard table, its special rows, the period test
// of a card row and the bracket form of account texts.
#include <map>
#include <string>
#include <vector>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/TipoCampoConParti.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "document/ColonnaList.h"
#include "document/TipoVisteList.h"
#include "foundation/Riga.h"
#include "foundation/TextStyleFlags.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "shell/InfoPane.h"
#include "shell/StringIds.h"

namespace {

// Special rows are protected and marked with attribute 3 = 2, which the
// row readers skip; field 2 names the kind of row.
constexpr int32_t kSpecialRowAttribute = 2;
// Property 10 of the card: its code; property 17: the period as shown.
constexpr int kPropertyCode = 10;
constexpr int kPropertyPeriod = 17;

Riga MakeSpecialRow(const char16_t* kind, const CStringW& description) {
  Riga row;
  row.protection = Riga::kProtected;
  row.attribute3 = kSpecialRowAttribute;
  row.SetField(acc::syscol::kSysCod, kind);
  row.SetField(acc::trans::kDescription, description);
  return row;
}

// Field 3 marks the rows of a list of cards for the table print.
constexpr int kCardListMark = 3;
constexpr int kSectionTitleField = 203;
constexpr int kSectionNoHeadersField = 204;
constexpr int kSectionSpacingField = 205;

// The print title of the table's current view.
CStringW CurrentViewTitle(const BDTabDati& table) {
  ColonnaList view;
  if (!table.GetViews().GetView(table.GetViews().GetCurrentViewId(), view)) {
    return table.GetColumns().GetPageSetup().GetTitle();
  }
  return view.GetPageSetup().GetTitle();
}

// "AccountCard;Account card": the text after the name.
CStringW TitleOfNameEntry(const CStringW& entry) {
  CStringW title;
  return entry.GetField(1, u';', title) && title.HasText() ? title : entry;
}

}  // namespace

bool ContBase::BuildAccountCards(SchedaConto_Parametri& params) {
  BDTabDati* card = GetAccountCard();
  if (card == nullptr) return false;
  // The section rows are card rows like the others: protected, so that the
  // empty-looking separator that starts every card is no row to type into.
  Riga header;
  header.protection = Riga::kProtected;
  header.SetField(kCardListMark, u"SECTION_HEADER");
  header.attribute3 = kSpecialRowAttribute;
  if (params.linesBeforeEnd != 0) {
    CStringW spacing;
    spacing.SetInt(params.linesBeforeEnd);
    header.SetField(kSectionSpacingField, spacing);
  }
  if (!params.repeatHeaders) header.SetField(kSectionNoHeadersField, u"NO_INTCOLSEZ");
  Riga separator;
  separator.protection = Riga::kProtected;
  separator.SetField(kCardListMark, u"NOPRINT");
  ListaContiSelezione& selection = params.accounts;
  if (params.alphabetic) selection.SortItems();

  const bool notify = card->IsNotifyEnabled();
  card->SetNotifyEnabled(false);
  const int32_t count = selection.Items().GetCount();
  const bool sections = params.onePerPage || count < 2 || params.linesBeforeEnd != 0;
  RigaList collected;
  for (int32_t i = 0; i < count; ++i) {
    params.account = selection.Items().GetAt(i)->GetField(ListaContiSelezione::kCodeField);
    if (BuildAccountCard(params) == nullptr) continue;
    if (sections) {
      collected.AppendRow(separator, true);
      const CStringW title = CurrentViewTitle(*card);
      header.SetField(acc::trans::kDescription, title);
      header.SetField(kSectionTitleField, title);
      if (count > 1) collected.AppendRow(header, true);
    }
    // Each row keeps its id: a transaction's row leads back to it by its id.
    const RigaList& rows = card->GetRows();
    for (int32_t r = 0; r < rows.GetCount(); ++r) collected.AppendRow(*rows.GetAt(r), false);
  }
  collected.NumberRowsWithoutSource();
  card->GetRows().Assign(collected);
  card->SetNotifyEnabled(notify);

  CStringW name = count > 1
                      ? TitleOfNameEntry(GetResStringLang(StringIds::kTableAccountCard, GetLanguage()))
                      : card->GetTitle();
  if (params.period.specified) {
    name.Append(u"[");
    name.Append(params.period.GetPeriodTextForReader());
    name.Append(u"]");
  }
  card->SetTitle(name);
  card->NotifyViews(10, 0, 0);
  return true;
}

BDTabDati* ContBase::BuildAccountCard(SchedaConto_Parametri& /*params*/) { return nullptr; }

void ContBase::BeginAccountCards() {}

void ContBase::EndAccountCards() {}

void ContBase::PrepareAccountCard(SchedaConto_Parametri& params) {
  DatiSelezionaPeriodo& period = params.period;
  if (period.specified && period.sortColumn == 0) period.sortColumn = acc::trans::kDate;
  params.rowsInPeriod = false;
  if (BDTabDati* card = GetAccountCard()) {
    card->SetSourceTableId(acc::table::kTransactions);
    card->GetRows().RemoveAll();
  }
  RebuildKeyIndexes(false);
}

Riga ContBase::MakeCarryForwardRow(const SchedaConto_Parametri& params) const {
  Riga row = MakeSpecialRow(u"CarryForward", GetResStringLang(StringIds::kCardCarryForward, GetLanguage()));
  const int dateColumn = params.period.sortColumn;
  if (dateColumn != 0) row.SetField(dateColumn, params.period.GetStartDate());
  return row;
}

Riga ContBase::MakeOpeningRow(const SchedaConto_Parametri& /*params*/) const {
  return MakeSpecialRow(u"Opening", GetResStringLang(StringIds::kCardOpening, GetLanguage()));
}

Riga ContBase::MakeTotalsRow(const SchedaConto_Parametri& params) const {
  CStringW text = GetResStringLang(StringIds::kCardTotals, GetLanguage());
  const DatiSelezionaPeriodo& period = params.period;
  if (period.specified) {
    text.Append(u" [");
    text.Append(period.GetPeriodTextForReader());
    text.Append(u"]");
  }
  Riga row = MakeSpecialRow(u"Totals", text);
  if (period.specified) row.SetField(acc::trans::kDate, period.GetEndDate());
  row.textStyle = TextStyleBoldBit;
  return row;
}

BDTabDati* ContBase::ClearPaneForCell(int tableId, int row) {
  IInfoPane* pane = GetInfoPane();
  pane->SetMode(IInfoPane::kModeCells);
  pane->Clear();
  QulCartella* file = GetFile();
  BDTabDati* table = file != nullptr ? file->GetTable(tableId) : nullptr;
  return table == nullptr || row < 0 || row >= table->GetRowCount() ? nullptr : table;
}

int ContBase::AddSegmentInfo(int firstLine, const std::vector<CStringW>& codes) {
  // Each segment once, ordered by level and then by its text.
  const TipoCampoConParti splitter = MakeSegmentSplitter();
  std::map<std::u16string, CStringW> segments;
  for (const CStringW& code : codes) {
    const int32_t parts = splitter.CountParts(code);
    for (int32_t level = 1; level < parts; ++level) {
      const CStringW part = splitter.GetPart(code, level);
      if (part.IsEmpty()) continue;
      CStringW number;
      number.SetInt(level, true);
      std::u16string key(number.View());
      key += u'.';
      key += part.View();
      segments.emplace(std::move(key), SegmentCodeFromPart(part, level));
    }
  }
  IInfoPane* pane = GetInfoPane();
  int line = firstLine;
  for (const auto& [key, segment] : segments) {
    int tableId = 0;
    int row = -1;
    if (!FindAccount(segment, tableId, row)) continue;
    CStringW description;
    GetAccountCell(tableId, row, acc::account::kDescription, description);
    pane->AddCell(line, 1, 15, segment, false, CStringW());
    pane->AddCell(line, 16, 40, description, false, CStringW());
    ++line;
  }
  return line;
}

void ContBase::SetAccountCardTitles(const SchedaConto_Parametri& params, const CStringW& title) {
  BDTabDati* card = GetAccountCard();
  if (card == nullptr) return;
  const unsigned language = GetLanguage();
  card->SetProperty(kPropertyCode, params.account);
  const DatiSelezionaPeriodo& period = params.period;
  period.SetTableFields(*card);
  CStringW header;
  CStringW shown;
  if (period.specified) {
    header = CStringW(u"[");
    header.Append(GetResStringLang(StringIds::kCardPeriod, language));
    header.AppendChar(u' ');
    header.Append(period.GetPeriodTextForReader());
    header.Append(u"]");
    shown = period.FormatPeriodText(false, language);
    if (shown.IsEmpty()) shown = period.GetPeriodTextForReader();
  }
  // Without a period a card made before must not keep its period texts.
  card->GetViews().SetColumnHeader2(acc::trans::kDescription, header);
  card->SetProperty(kPropertyPeriod, shown);
  card->SetAllViewsTitle(title, shown);
}

bool ContBase::IsCardRowInPeriod(const SchedaConto_Parametri& params, Riga& row) const {
  const int dateColumn = params.period.sortColumn;
  if (dateColumn != 0 && row.GetFieldView(dateColumn).empty()) {
    const CStringW documentDate = row.GetField(acc::trans::kDateDocument);
    if (documentDate.HasText()) row.SetField(dateColumn, documentDate);
  }
  // Read in place: nothing changes the row before it is compared.
  const std::u16string_view date = dateColumn != 0 ? row.GetFieldView(dateColumn) : std::u16string_view();
  if (params.period.IsAfterEnd(date)) return false;
  row.protection = Riga::kProtected;
  row.newPage = false;
  return true;
}

CStringW ContBase::AllAccountsText() { return CStringW(u"[*]"); }

CStringW ContBase::BracketText(const CStringWBase& text) {
  if (text.IsEmpty()) return CStringW();
  CStringW result(u"[");
  result.Append(text);
  result.Append(u"]");
  return result;
}

CStringW ContBase::UnbracketText(const CStringWBase& text) {
  // Compared in place: the text of all accounts is "[*]" (AllAccountsText).
  if (text.View() == u"[*]") return CStringW();
  CStringW result(text);
  if (result.GetAt(0) == u'[') {
    result.DeleteFirst();
    if (result.HasText()) result.Truncate(result.GetLength() - 1);
  }
  return result;
}

CStringW ContBase::PlainCodeText(const CStringWBase& text) {
  if (text.GetAt(0) == u'[') return CStringW();
  return CStringW(text);
}
