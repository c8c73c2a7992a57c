#include "importexport/CB_ArchiviaTo.h"

#include <memory>
#include <utility>

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/KindFilePeriod.h"
#include "accounting/RiassuntoIva.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/ComputedColumns.h"
#include "document/ExportFormat.h"
#include "document/FileInfoBuilder.h"
#include "importexport/ArchiveBookGuard.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/GroupsBalanceSheetDocument.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/TipoFile.h"
#include "importexport/ConvToPdf.h"
#include "importexport/ConvertTabellaTo.h"
#include "importexport/ExportText.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "reportparams/ContiPerPeriodo_Parametri.h"
#include "reportparams/ListaPreferiti.h"
#include "reportparams/RiassuntoIva_Parametri.h"
#include "reportparams/SchedaConto_Parametri.h"
#include "foundation/FilePaths.h"
#include "platform/sys/Installed.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

namespace id = StringIds;

// Keeps the Transactions table's current view while the kind's computed
// columns are shown in it for the export, and puts the view back when it
// goes. The probable groups are kept beside the rows for the run (the
// table's computed columns), not written into them: the book's rows stay
// as they are, and a book read from its file does not grow by a new block
// in every row.
class ArchiviaTransactionsColumns {
 public:
  ArchiviaTransactionsColumns(ContBase& kind, BDTabDati* transactions)
      : m_transactions(transactions),
        m_computed(transactions != nullptr ? transactions->GetRowCount() : 0) {
    if (m_transactions == nullptr) return;
    ColonnaList* view = m_transactions->GetViews().FindView(m_transactions->GetViews().GetCurrentViewId());
    if (view == nullptr) return;
    m_kept = *view;
    m_prepared = true;
    kind.ComputeProbableGroups(m_computed);
    m_transactions->SetComputedColumns(&m_computed);
    kind.AddComputedTransactionColumns(*view);
  }
  ~ArchiviaTransactionsColumns() {
    if (!m_prepared) return;
    m_transactions->SetComputedColumns(nullptr);
    ColonnaList* view = m_transactions->GetViews().FindView(m_kept.GetViewId());
    if (view != nullptr) *view = m_kept;
  }
  ArchiviaTransactionsColumns(const ArchiviaTransactionsColumns&) = delete;
  ArchiviaTransactionsColumns& operator=(const ArchiviaTransactionsColumns&) = delete;

 private:
  BDTabDati* m_transactions;
  ComputedColumns m_computed;
  ColonnaList m_kept;
  bool m_prepared = false;
};

}  // namespace

CB_ArchiviaTo::CB_ArchiviaTo(QulCartella* file, int formatCode) : ArchiviaTo(file, formatCode) {
  auto options = std::make_unique<CB_ArchiviaTo_parametri>(formatCode, file);
  m_archiveOptions = options.get();
  m_options = std::move(options);
  AddBalanceSheetItems();
}

CB_ArchiviaTo::~CB_ArchiviaTo() = default;

ContBase* CB_ArchiviaTo::Kind() const {
  return m_file != nullptr ? dynamic_cast<ContBase*>(m_file->GetAction()) : nullptr;
}

void CB_ArchiviaTo::SetItem(uint32_t itemId, bool print, const CStringW& viewXmlName) {
  CB_ArchiviaTo_parametri::Item* item = m_archiveOptions->FindItem(static_cast<int>(itemId));
  if (item == nullptr) {
    m_archiveOptions->items.emplace_back();
    item = &m_archiveOptions->items.back();
    item->id = static_cast<int>(itemId);
  }
  item->print = print;
  item->viewSelected = viewXmlName;
}

void CB_ArchiviaTo::ClearItems() {
  for (CB_ArchiviaTo_parametri::Item& item : m_archiveOptions->items) item.print = false;
}

void CB_ArchiviaTo::AddBalanceSheetItems() { PlaceBalanceSheetItems(*m_archiveOptions); }

bool CB_ArchiviaTo::IsItemPrinted(uint32_t itemId) const {
  const CB_ArchiviaTo_parametri::Item* item = m_archiveOptions->FindItem(static_cast<int>(itemId));
  return item != nullptr && item->print;
}

bool CB_ArchiviaTo::IncludeTable(const BDTabDati* table) const {
  return table != nullptr && IsItemPrinted(static_cast<uint32_t>(table->GetId()));
}

namespace {

// The saved favourites of the enhanced balance sheet by groups.
constexpr char16_t kArchiveBalanceSheetFavourites[] = u"ReportEnhancedGruppi";

// The balance-sheet items of a PDF archive: a second one when more than one
// favourite is saved, then always the first, both put at the front with the
// favourites as their choices. Items of those ids already in the list give
// way to the new ones; their check and chosen favourite (while it is saved)
// carry over. New items are unmarked: a balance sheet goes into the archive
// when the user ticks it, and the saved options remember that for the next
// archive and for commands that use them.
void PlaceArchiveBalanceSheetItems(CB_ArchiviaTo_parametri& options, QulCartella* file, unsigned language) {
  using Item = CB_ArchiviaTo_parametri::Item;
  constexpr int kIds[] = {CB_ArchiviaTo_parametri::kItemBalanceSheet, CB_ArchiviaTo_parametri::kItemBalanceSheet2};
  ListaPreferiti groups;
  groups.Load(ListaPreferiti::GetDocumentText(file, CStringW(kArchiveBalanceSheetFavourites)));
  std::vector<Item> earlier;
  for (const int itemId : kIds) {
    if (const Item* item = options.FindItem(itemId)) earlier.push_back(*item);
  }
  std::erase_if(options.items, [&](const Item& item) { return item.id == kIds[0] || item.id == kIds[1]; });
  // Named as the menu names the statement they are: the one by groups.
  const CStringW description = TestoRisorsa(StringIds::kEnhancedBalanceSheetByGroups, language).text;
  if (groups.GetEntryCount() > 1) options.PrependItem(kIds[1], description, groups).print = false;
  options.PrependItem(kIds[0], description, groups).print = false;
  for (const Item& kept : earlier) {
    Item* item = options.FindItem(kept.id);
    if (item == nullptr) continue;
    item->print = kept.print;
    if (groups.HasEntry(kept.viewSelected)) item->viewSelected = kept.viewSelected;
  }
}

}  // namespace

void CB_ArchiviaTo::PlaceBalanceSheetItems(CB_ArchiviaTo_parametri& options) const {
  ContBase* kind = Kind();
  if (options.nrFormato != ExportFormat::kPdf || kind == nullptr || !kind->IsDoubleEntry()) return;
  const BDTabDati* accounts = kind->GetAccounts();
  PlaceArchiveBalanceSheetItems(options, m_file, accounts != nullptr ? accounts->GetFileLanguage() : 0);
}

bool CB_ArchiviaTo::ShowOptionsDialog() {
  IExportOptionsSheet& sheet = Installed<IExportOptionsSheet>::Get();
  if (!sheet.HasOwnerWindow()) return false;
  const int format = m_archiveOptions->nrFormato;
  if (format != ExportFormat::kXml && format != ExportFormat::kExcel && format != ExportFormat::kHtml &&
      format != ExportFormat::kPdf) {
    return false;
  }
  CB_ArchiviaTo_parametri working(*m_archiveOptions);
  PlaceBalanceSheetItems(working);
  ExportSheetRequest request;
  request.file = m_file;
  request.format = format;
  request.wholeFile = true;
  request.title = m_title;
  request.favourites = &m_favourites;
  // The options as the pages show them: an item's view it no longer offers
  // is shown as its first choice, whether or not the Include page is opened.
  const auto shownAs = [this](const CB_ArchiviaTo_parametri& options) {
    CB_ArchiviaTo_parametri shownOptions(options);
    shownOptions.TakeFirstViewWhereNoneOffered();
    return SheetStateText(shownOptions);
  };
  const CStringW shown = shownAs(working);
  if (!sheet.Run(request, working)) return false;
  const bool changed = shownAs(working) != shown;
  *m_archiveOptions = working;
  m_archiveOptions->parametriIva.period.AssignDates(m_archiveOptions->periodo);
  return ConfirmReplaceAndSaveOptions(changed);
}

int CB_ArchiviaTo::GetViewIdForTable(const BDTabDati* table) const {
  return table != nullptr ? GetItemViewId(static_cast<uint32_t>(table->GetId()), table) : 0;
}

int CB_ArchiviaTo::GetItemViewId(uint32_t itemId, const BDTabDati* table) const {
  const CB_ArchiviaTo_parametri::Item* item = m_archiveOptions->FindItem(static_cast<int>(itemId));
  if (table == nullptr || item == nullptr || item->viewSelected.IsEmpty()) return 0;
  // Among all of the table's views: the period tables' views (Complete,
  // Balances, Totals) are not shown ones.
  const TipoVisteList& views = table->GetViews();
  for (int n = 0; n < views.GetViewCount(); ++n) {
    const ColonnaList* view = views.GetViewAt(n);
    if (view != nullptr && view->GetXmlName() == item->viewSelected) return views.GetViewIdAt(n);
  }
  return 0;
}

bool CB_ArchiviaTo::AddTablePart(BDTabDati* table, int viewId) {
  ExportText& part = m_converter->StreamText();
  ConvertTabellaTo::ReserveForTable(part, table);
  return m_converter->ConvertTable(part, table, viewId);
}

bool CB_ArchiviaTo::WriteVatSummary(ContBase& kind) {
  RiassuntoIva summary(kind, m_archiveOptions->parametriIva);
  return summary.Build();
}

bool CB_ArchiviaTo::WriteAccountsByPeriod(ContBase& kind) {
  if (kind.GetAccounts() == nullptr && kind.GetCategories() == nullptr) return true;
  const int months = m_archiveOptions->contiPeriodiNrMesi;
  if (months == 0 || m_options->maxNrPeriodi < 1) return true;
  ContiPerPeriodo_Parametri params;
  params.subdivisionKind = ContiPerPeriodo_Parametri::kByPeriod;
  params.frequency = months;
  params.maxPeriods = m_options->maxNrPeriodi;
  params.wholeYear = m_archiveOptions->periodiAnnoCompleto;
  params.periodTotals = true;
  params.period = m_archiveOptions->periodo;
  // The period columns are computed into the accounts' rows and reset
  // again: the book's data does not change (nor its modified mark, which
  // the run's ArchiveBookGuard keeps).
  ExportText& part = m_converter->StreamText();
  bool done = true;
  if (kind.ComputeStatementTables(params)) {
    const struct {
      BDTabDati* source;
      int tableId;
      uint32_t itemId;
    } periodTables[] = {{kind.GetAccounts(), params.accountsTableId, kItemAccountsByPeriod},
                        {kind.GetCategories(), params.categoriesTableId, kItemCategoriesByPeriod}};
    for (const auto& entry : periodTables) {
      if (!done || entry.source == nullptr || entry.tableId == 0 || !IsItemPrinted(entry.itemId)) continue;
      BDTabDati* table = m_file->GetTable(entry.tableId);
      if (table != nullptr) done = m_converter->ConvertTable(part, table, GetItemViewId(entry.itemId, table));
    }
  }
  // The period tables exist only for the archive.
  m_file->RemoveUnitsWithId(TableIds::kPeriodTable1);
  m_file->RemoveUnitsWithId(TableIds::kPeriodTable2);
  return done;
}

bool CB_ArchiviaTo::FindVatReportPeriod(ContBase& kind, DatiSelezionaPeriodo& period) const {
  period = m_archiveOptions->periodo;
  if (!period.specified || !period.HasBeginAndEnd()) {
    if (!period.TakeFrom(MakeKindFilePeriod(kind), m_archiveOptions->periodiAnnoCompleto)) return false;
  } else if (m_archiveOptions->periodiAnnoCompleto) {
    period = period.WholeYears();
  }
  return period.HasBeginAndEnd();
}

bool CB_ArchiviaTo::WriteVatReportByPeriod(ContBase& kind) {
  BDTabDati* report = kind.GetVatReport();
  const int months = m_archiveOptions->ivaPeriodiNrMesi;
  if (report == nullptr || months == 0) return true;
  DatiSelezionaPeriodo period;
  if (!FindVatReportPeriod(kind, period)) {
    // Nothing to divide (a new file without dates or transactions): the
    // part is left out and the rest of the archive is written.
    if (MsgMgr* messages = GetMsgMgr()) {
      messages->AddMsgIdItemOnly(GetResString(id::kArchivePartVatReportPeriods), id::kMsgArchivePartNoPeriod);
    }
    return true;
  }

  // A period given is divided within its own dates: its first and last
  // reports hold only its days. The book's own period, taken when none is
  // given, is divided into whole blocks of months.
  const DatiSelezionaPeriodo& given = m_archiveOptions->periodo;
  const bool withinPeriod = given.specified && given.HasBeginAndEnd() && !m_archiveOptions->periodiAnnoCompleto;
  const bool xml = m_options->nrFormato == ExportFormat::kXml;
  const ContCampo keptProperties = report->GetProperties();
  ExportText& part = m_converter->StreamText();
  if (xml) ConvertTabellaTo::AppendOpenTag(part, "VatReportPeriods");
  bool done = true;
  const int maxPeriods = m_options->maxNrPeriodi;
  for (int i = 1; i <= maxPeriods && done; ++i) {
    DatiSelezionaPeriodo sub;
    sub.SetSubdivision(period.begin, months, i);
    sub.specified = true;
    if (withinPeriod) sub.ClipTo(period);
    RiassuntoIva_Parametri params = m_archiveOptions->parametriIva;
    params.period.AssignDates(sub);
    RiassuntoIva summary(kind, params);
    done = summary.Build() && m_converter->ConvertTable(part, report, 0);
    if (sub.end.IsEmpty() || sub.end.View() >= period.end.View()) break;
  }
  // The table's numbered properties as they were before the periods.
  const ContCampo changed = report->GetProperties();
  for (int key = changed.NextKey(0); key != 0; key = changed.NextKey(key)) {
    if (!keptProperties.HasAnyKey(key)) report->SetProperty(key, CStringW());
  }
  for (int key = keptProperties.NextKey(0); key != 0; key = keptProperties.NextKey(key)) {
    report->SetProperty(key, keptProperties.GetField(key));
  }
  if (!done) return false;
  if (xml) ConvertTabellaTo::AppendCloseTag(part, "VatReportPeriods");
  return true;
}

bool CB_ArchiviaTo::WriteAccountCards(ContBase& kind) {
  BDTabDati* cards = m_file->GetTable(TableIds::kAccountCard);
  if (cards == nullptr) return true;
  SchedaConto_Parametri params;
  params.period.AssignDates(m_archiveOptions->periodo);
  const bool xml = m_options->nrFormato == ExportFormat::kXml;
  ExportText& part = m_converter->StreamText();
  if (xml) ConvertTabellaTo::AppendOpenTag(part, "AccountsCards");
  // The transactions are read once for all the cards.
  struct CardBatch {
    explicit CardBatch(ContBase& kind) : kind(kind) { kind.BeginAccountCards(); }
    ~CardBatch() { kind.EndAccountCards(); }
    CardBatch(const CardBatch&) = delete;
    CardBatch& operator=(const CardBatch&) = delete;
    ContBase& kind;
  } batch(kind);
  std::vector<CStringW> codes;
  for (BDTabDati* source : {kind.GetAccounts(), kind.GetCategories()}) {
    if (source == nullptr) continue;
    const RigaList& rows = source->GetRows();
    for (int n = 0; n < rows.GetCount(); ++n) {
      CStringW code = rows.GetAt(n)->GetField(acc::account::kAccount);
      if (code.HasText()) codes.push_back(std::move(code));
    }
  }
  size_t next = 0;
  // In PDF the cards are laid out on the converter's thread while the next
  // ones are made here (the card table is made again for every account);
  // the PDF is the same. The run ends early at a card that would not be
  // readable on its page, or at one wider than its page at its view's own
  // zoom: it and the cards after it are converted here.
  auto* pdf = dynamic_cast<ConvToPdf*>(m_converter.get());
  if (pdf != nullptr && pdf->BeginLayingOutAhead()) {
    bool done = true;
    for (; next < codes.size() && pdf->IsLayingOutAhead(); ++next) {
      params.account = codes[next];
      BDTabDati* card = kind.BuildAccountCard(params);
      if (card == nullptr || !pdf->QueueTable(card, 0)) {
        done = false;
        break;
      }
    }
    next = pdf->EndLayingOutAhead();
    if (!done || pdf->GetLastError() > 0) return false;
  }
  for (; next < codes.size(); ++next) {
    params.account = codes[next];
    BDTabDati* card = kind.BuildAccountCard(params);
    if (card == nullptr || !m_converter->ConvertTable(part, card, 0)) return false;
  }
  if (xml) ConvertTabellaTo::AppendCloseTag(part, "AccountsCards");
  return true;
}

bool CB_ArchiviaTo::WriteFileInfo() {
  // A table of its own: the book's selections table stays as it is.
  m_detachedInfo = m_file->MakeDetachedFileInfo();
  m_infoTable = m_detachedInfo.get();
  return AddTablePart(m_infoTable, GetItemViewId(kItemFileInfo, m_infoTable));
}

bool CB_ArchiviaTo::WriteInPdfSection(const CStringW& name, const std::function<bool()>& write) {
  if (m_options->nrFormato != ExportFormat::kPdf) return write();
  m_converter->BeginSection(name);
  const bool done = write();
  m_converter->EndSection();
  return done;
}

CStringW CB_ArchiviaTo::BalanceSheetTitle(uint32_t itemId) const {
  const CB_ArchiviaTo_parametri::Item* item = m_archiveOptions->FindItem(static_cast<int>(itemId));
  if (item != nullptr && item->descr.HasText()) return item->descr;
  return CStringW(itemId == kItemBalanceSheet ? u"Report" : u"Report2");
}

bool CB_ArchiviaTo::WriteBalanceSheet(uint32_t itemId, const CStringW& title) {
  auto* kind = dynamic_cast<ContDoppia*>(Kind());
  GroupsBalanceSheetDocument* build = Installed<GroupsBalanceSheetDocument>::GetInstalled();
  if (kind == nullptr || build == nullptr) return false;
  const CB_ArchiviaTo_parametri::Item* item = m_archiveOptions->FindItem(static_cast<int>(itemId));
  const CStringW favourite = item != nullptr ? item->viewSelected : CStringW();
  return build(*kind, favourite, title, [this](Report::DocumentNode& document, Report::CssStyleSheet& sheet) {
    return m_converter->Render(&document, &sheet);
  });
}

std::vector<CB_ArchiviaTo::ArchivePart> CB_ArchiviaTo::MakeParts() {
  std::vector<ArchivePart> parts;
  ContBase* kind = Kind();
  // The balance sheets first: only the PDF converter lays a document out.
  if (kind != nullptr && kind->IsDoubleEntry() && m_options->nrFormato == ExportFormat::kPdf) {
    for (uint32_t itemId : {kItemBalanceSheet, kItemBalanceSheet2}) {
      if (!IsItemPrinted(itemId)) continue;
      const CStringW title = BalanceSheetTitle(itemId);
      parts.push_back({title, [this, itemId, title] { return WriteBalanceSheet(itemId, title); }});
    }
  }
  if (kind != nullptr && kind->GetVatCodes() != nullptr && kind->GetVatReport() != nullptr &&
      IncludeTable(kind->GetVatReport())) {
    parts.push_back({GetResString(id::kArchivePartVatSummary), [this, kind] { return WriteVatSummary(*kind); }});
  }
  for (QulDataUnit* unit = m_file->GetNextTable(nullptr); unit != nullptr; unit = m_file->GetNextTable(unit)) {
    auto* table = dynamic_cast<BDTabDati*>(unit);
    if (table == nullptr || table->GetId() == TableIds::kTemporary || !IncludeTable(table)) continue;
    parts.push_back({table->GetName(), [this, table] { return AddTablePart(table, GetViewIdForTable(table)); }});
  }
  if (kind != nullptr && (IsItemPrinted(kItemAccountsByPeriod) || IsItemPrinted(kItemCategoriesByPeriod))) {
    const CStringW name = GetResString(id::kArchivePartAccountsPeriods);
    const bool some = m_archiveOptions->contiPeriodiNrMesi != 0 && m_options->maxNrPeriodi >= 1;
    parts.push_back({name, [this, kind, name, some] {
                       return some ? WriteInPdfSection(name, [this, kind] { return WriteAccountsByPeriod(*kind); })
                                   : WriteAccountsByPeriod(*kind);
                     }});
  }
  if (kind != nullptr && kind->GetVatReport() != nullptr && IsItemPrinted(kItemVatReportByPeriod)) {
    const CStringW name = GetResString(id::kArchivePartVatReportPeriods);
    const bool some = m_archiveOptions->ivaPeriodiNrMesi != 0;
    parts.push_back({name, [this, kind, name, some] {
                       // Without a period the part is only a note: no section for it.
                       DatiSelezionaPeriodo period;
                       return some && FindVatReportPeriod(*kind, period)
                                  ? WriteInPdfSection(name, [this, kind] { return WriteVatReportByPeriod(*kind); })
                                  : WriteVatReportByPeriod(*kind);
                     }});
  }
  if (kind != nullptr && m_file->GetTable(TableIds::kAccountCard) != nullptr &&
      IsItemPrinted(kItemAccountCards)) {
    const CStringW name = GetResString(id::kArchivePartAccountCards);
    // A section in every format: the bookmark of the PDF, the heading of the
    // HTML index over the cards' links.
    parts.push_back({name, [this, kind, name] {
                       m_converter->BeginSection(name);
                       const bool done = WriteAccountCards(*kind);
                       m_converter->EndSection();
                       return done;
                     }});
  }
  if (IsItemPrinted(kItemFileInfo)) {
    parts.push_back({GetResString(id::kInfoFileInfo), [this] { return WriteFileInfo(); }});
  }
  return parts;
}

void CB_ArchiviaTo::ReportPartFailed(const CStringW& name) {
  m_failedPart = name;
  m_failureReported = true;
  MsgMgr* messages = GetMsgMgr();
  if (messages == nullptr) return;
  messages->showDialog = true;
  messages->AddMsgIdItemOnly(name, id::kMsgArchivePartFailed);
  const int error = m_converter->GetLastError();
  const CStringW errorText = m_converter->GetLastErrorText();
  if (errorText.HasText()) {
    messages->AddMsgTextOnly(name, errorText);
  } else if (error > 0) {
    messages->AddMsgIdItemOnly(name, static_cast<unsigned>(error));
  }
}

bool CB_ArchiviaTo::Run() {
  m_failedPart.Empty();
  if (m_file == nullptr || !m_converter) return false;
  ContBase* kind = Kind();
  std::unique_ptr<ArchiviaTransactionsColumns> transactions;
  if (kind != nullptr && kind->GetTransactions() != nullptr && IncludeTable(kind->GetTransactions())) {
    transactions = std::make_unique<ArchiviaTransactionsColumns>(*kind, kind->GetTransactions());
  }
  // The tables the parts fill are given back as they were.
  const ArchiveBookGuard book(m_file);
  // Each part goes into the temporary file as it is made (the memory stays
  // small whatever the size of the book); a part that fails ends the run
  // before the temporary file takes the target's name, so any older archive
  // stays as it was.
  return WriteOutput([&](TipoFile& out) {
    if (!m_converter->BeginStream(out, m_file)) return false;
    for (ArchivePart& part : MakeParts()) {
      if (!part.write()) {
        ReportPartFailed(part.name);
        return false;
      }
      if (!m_converter->FlushStream()) return false;
    }
    transactions.reset();
    return m_converter->EndStream();
  });
}
