#include "statements/BilancioDocumento.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/Installed.h"
#include "report/CssStyleSheet.h"
#include "report/DocumentNode.h"
#include "reportparams/ListaPreferiti.h"
#include "statements/BilancioComandi.h"
#include "statements/ReportBilancioOpzioni2.h"
#include "statements/ReportCE.h"

namespace {

// The option texts of the Accounts rows, which loading a favourite rewrites;
// put back when this goes, so that a document made for an output leaves the
// file's rows as they were.
class BilancioDocumentoRowOptions {
 public:
  explicit BilancioDocumentoRowOptions(RigaList& rows) : m_rows(rows) {
    m_kept.reserve(static_cast<size_t>(rows.GetCount()));
    for (int n = 0; n < rows.GetCount(); ++n) {
      const Riga* row = rows.GetAt(n);
      const bool has = row->HasAnyField(ReportCE::kOptionsField);
      m_kept.emplace_back(has, has ? row->GetField(ReportCE::kOptionsField) : CStringW());
    }
  }
  ~BilancioDocumentoRowOptions() {
    const int count = std::min(m_rows.GetCount(), static_cast<int>(m_kept.size()));
    for (int n = 0; n < count; ++n) {
      Riga* row = m_rows.GetAt(n);
      const auto& [had, text] = m_kept[static_cast<size_t>(n)];
      if (had) {
        row->SetFieldIfChanged(ReportCE::kOptionsField, text);
      } else if (row->HasAnyField(ReportCE::kOptionsField)) {
        row->RemoveField(ReportCE::kOptionsField);
      }
    }
  }
  BilancioDocumentoRowOptions(const BilancioDocumentoRowOptions&) = delete;
  BilancioDocumentoRowOptions& operator=(const BilancioDocumentoRowOptions&) = delete;

 private:
  RigaList& m_rows;
  std::vector<std::pair<bool, CStringW>> m_kept;
};

}  // namespace

bool BuildGroupsBalanceSheetDocument(ContDoppia& kind, const CStringW& favourite, const CStringW& title,
                                     const GroupsBalanceSheetRender& render) {
  QulCartella* file = kind.GetFile();
  BDTabDati* accounts = kind.GetAccounts();
  if (file == nullptr || accounts == nullptr) return false;
  const bool modified = file->IsModified();
  BilancioDocumentoRowOptions rowOptions(accounts->GetRows());

  ReportBilancioOpzioni2 options(file, &accounts->GetRows());
  BilancioComandi::FillColumnHeaders(kind, options);
  if (favourite.HasText()) {
    ListaPreferiti favourites;
    favourites.Load(ListaPreferiti::GetDocumentText(file, CStringW(BilancioComandi::kFavouritesByGroups)));
    favourites.LoadParameters(favourite, options);
  }

  ReportCE report(&kind, &options);
  int periodTables[2] = {0, 0};
  bool planned = true;
  if (options.periods.period.specified || options.periods.subdivisionKind != 0) {
    ContiPerPeriodo_Parametri periods = options.periods;
    planned = kind.ComputeStatementTables(periods);
    periodTables[0] = periods.accountsTableId;
    periodTables[1] = periods.categoriesTableId;
    options.periods.wholePeriod = periods.wholePeriod;
    options.periodColumnCount = periods.blockCount;
    BDTabDati* periodAccounts = planned ? file->GetTable(periods.accountsTableId) : nullptr;
    planned = periodAccounts != nullptr;
    if (planned) report.LoadPlan(periodAccounts);
  } else {
    report.LoadPlan(accounts);
  }
  // A plan with errors (a chart without section marks, a profit that
  // differs from the Totals table) makes a balance sheet that does not foot:
  // the balance sheet command shows the messages and asks whether to go on;
  // the document of an output has nobody to ask, and is not made. The
  // messages say why.
  if (planned && BilancioComandi::NoteReportMessages(kind, report)) planned = false;

  bool done = false;
  if (planned) {
    Report::DocumentNode document(std::u16string(title.View()));
    Report::CssStyleSheet sheet;
    done = report.BuildDocument(&document, &sheet, options.margins) && render(document, sheet);
  }
  // The period tables exist only for this document.
  for (int tableId : periodTables) {
    if (tableId != 0) file->RemoveUnitsWithId(tableId);
  }
  file->SetModified(modified);
  return done;
}

void InstallGroupsBalanceSheetDocument() {
  Installed<GroupsBalanceSheetDocument>::Install(&BuildGroupsBalanceSheetDocument);
}

void UninstallGroupsBalanceSheetDocument() { Installed<GroupsBalanceSheetDocument>::Install(nullptr); }
