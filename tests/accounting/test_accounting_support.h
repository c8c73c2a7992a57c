#pragma once
// A minimal accounting kind of the tests, made from the shared schemas: it
// sets the kind flags from the file type, creates the tables of a new file
// with ContBase's builders and counts F9 and Shift+F9. ScopedAccountingKind
// installs it as the maker of the cash-book and double-entry classes.
//
// Kind flags by type (as the real kinds settle them): group 100 double
// entry, with VAT for kinds 110, 130 and 150 and foreign currencies for 120
// to 150; groups 110 (income and expense) and 130 (cash book) cash books,
// with VAT for kinds 110 and 150 and a second currency for 140 and 150.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <set>
#include <vector>

#include "../document/test_save_support.h"
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"

namespace acctest {

using savetest::Utf8;
using savetest::W;

struct KindCounters {
  int recalculate = 0;
  int recheck = 0;
  int copySettings = 0;
  int resetPeriodColumns = 0;
  // With it set, resetting the period columns also does the real reset.
  bool realPeriodReset = false;
  // The kind's movements of a period, when a test gives them.
  std::function<void(ContBase&, const DatiSelezionaPeriodo&, int, const CStringWBase&, bool)>
      accumulate;
};

inline KindCounters& Counters() {
  static KindCounters counters;
  return counters;
}

class TestAccountingKind : public ContBase {
 public:
  TestAccountingKind(QulCartella* file, const TipoCartella& type, const DatiNuovaCartella& params)
      : ContBase(file, type, params) {
    DatiBaseConta& data = GetBaseData();
    const int kind = type.kind;
    if (type.group == 100) {
      file->SetKindCode(QulCartella::kKindDoubleEntry);
      data.TipoConta = DatiBaseConta::kDoubleEntry;
      data.ConIva = kind == 110 || kind == 130 || kind == 150;
      data.ConMultiDivisa = kind >= 120 && kind <= 150;
    } else {
      file->SetKindCode(QulCartella::kKindCashBook);
      data.TipoConta = DatiBaseConta::kCashBook;
      data.ContaEntrateUscite = type.group == 110;
      data.ConIva = kind == 110 || kind == 150;
      data.ConMultiDivisa = kind == 140 || kind == 150;
    }
  }

  bool CreateTables() override {
    const DatiBaseConta& data = GetBaseData();
    AddTable(acc::table::kAccounts, u"Accounts", AccountColumns(), acc::group::kAccounts);
    if (IsContCassa()) {
      AddTable(acc::table::kCategories, u"Categories", AccountColumns(), acc::group::kCategories);
    }
    const ColonnaList transactions = TransactionColumns(false);
    AddTable(acc::table::kTransactions, u"Transactions", transactions, acc::group::kTransactions);
    if (data.ConTabBudget) {
      AddTable(acc::table::kBudget, u"Budget", TransactionColumns(true), acc::group::kBudget);
    }
    AddTable(acc::table::kAccountCard, u"AccountCard", transactions, acc::group::kAccountCard);
    if (IsDoubleEntry()) AddTable(acc::table::kTotals, u"Totals", AccountColumns(), 10);
    if (data.ConMultiDivisa && IsDoubleEntry()) {
      AddTable(acc::table::kExchangeRates, u"ExchangeRates",
               BuildExchangeRatesColumns(GetLanguage(), false), 7);
    }
    if (data.ConIva) {
      GetFile()->AddUnit(CreateVatCodesTable());
      ColonnaList report(transactions);
      AddVatReportColumns(report);
      GetFile()->AddUnit(CreateVatReportTable(report));
    }
    return true;
  }

  void Recalculate() override { ++Counters().recalculate; }
  void RecheckAll() override { ++Counters().recheck; }
  void CopySettingsFrom(QulCartella*, bool) override { ++Counters().copySettings; }
  void ResetPeriodColumns() override {
    ++Counters().resetPeriodColumns;
    if (Counters().realPeriodReset) ContBase::ResetPeriodColumns();
  }
  void AccumulatePeriodMovements(const DatiSelezionaPeriodo& period, int level,
                                 const CStringWBase& segment, bool flag) override {
    if (Counters().accumulate) Counters().accumulate(*this, period, level, segment, flag);
  }

 private:
  ColonnaList AccountColumns() const {
    ColonnaList view;
    view.SetViewId(acc::view::kBase);
    view.AddColumn(Colonna(CStringW(u"Section"), acc::syscol::kSection, TipoDato(), 50));
    view.AddColumn(Colonna(CStringW(u"Group"), acc::account::kGroup, TipoDato(), 100));
    view.AddColumn(Colonna(CStringW(u"Account"), acc::account::kAccount, TipoDato(), 100));
    view.AddColumn(Colonna(CStringW(u"Description"), acc::account::kDescription, TipoDato(), 300));
    if (GetBaseData().ConIva) {
      view.AddColumn(Colonna(CStringW(u"VatCode"), acc::account::kVatCode, TipoDato(), 100));
      view.AddColumn(Colonna(CStringW(u"GrVat"), acc::account::kGrVat, TipoDato(), 100));
    }
    if (GetBaseData().ConIndirizziInTabConti) view.AppendColumnsFrom(AddAddressColumns());
    return view;
  }

  ColonnaList TransactionColumns(bool budget) const {
    ColonnaList view;
    view.SetViewId(acc::view::kBase);
    view.AddColumn(Colonna(CStringW(u"Section"), acc::syscol::kSection, TipoDato(), 50));
    view.AppendColumnsFrom(BuildTransactionBaseColumns(budget));
    if (GetBaseData().ConIva) view.AppendColumnsFrom(AddVatColumns());
    view.AppendColumnsFrom(AddCostCenterColumns());
    view.AppendColumnsFrom(AddExpiryColumns());
    if (!budget) view.AppendColumnsFrom(AddLockColumns());
    return view;
  }

  void AddTable(int id, const char16_t* name, const ColonnaList& view, int group) {
    auto table = std::make_unique<BDTabDati>(GetFile(), id);
    table->SetName(CStringW(name));
    table->GetViews().SetView(view);
    table->SetSaved(true);
    table->SetShown(true);
    table->SetDisplayGroup(group);
    if (id == acc::table::kAccounts || id == acc::table::kCategories) {
      table->SetKeyColumn(acc::account::kAccount);
    }
    GetFile()->AddUnit(std::move(table));
  }
};

inline std::unique_ptr<QulAction> MakeTestAccountingKind(QulCartella& file, const TipoCartella& type,
                                                         int) {
  return std::make_unique<TestAccountingKind>(&file, type, file.GetCreationParams());
}

// The test kind for both accounting classes while the object lives.
class ScopedAccountingKind {
 public:
  ScopedAccountingKind()
      : m_cash(SetFileKindMaker(FileKindClass::kContCassa, &MakeTestAccountingKind)),
        m_double(SetFileKindMaker(FileKindClass::kContDoppia, &MakeTestAccountingKind)) {
    Counters() = KindCounters();
  }
  ~ScopedAccountingKind() {
    SetFileKindMaker(FileKindClass::kContCassa, m_cash);
    SetFileKindMaker(FileKindClass::kContDoppia, m_double);
  }
  ScopedAccountingKind(const ScopedAccountingKind&) = delete;
  ScopedAccountingKind& operator=(const ScopedAccountingKind&) = delete;

 private:
  FileKindMaker m_cash;
  FileKindMaker m_double;
};

inline ContBase& Kind(QulCartella& file) { return *dynamic_cast<ContBase*>(file.GetAction()); }

// Records what reaches the accounting command host while it lives: the
// commands with their kind, and the rows the window was asked to show.
class RecordingCommandHost : public IAccountingCommandHost {
 public:
  RecordingCommandHost() : m_previous(SetAccountingCommandHost(this)) {}
  ~RecordingCommandHost() override { SetAccountingCommandHost(m_previous); }
  RecordingCommandHost(const RecordingCommandHost&) = delete;
  RecordingCommandHost& operator=(const RecordingCommandHost&) = delete;
  void RunCommand(ContBase& kind, unsigned commandId) override {
    commands.emplace_back(&kind, commandId);
  }
  // Every command runs here, except the ones a test takes out.
  bool CanRunCommand(unsigned commandId) override { return missing.count(commandId) == 0; }
  std::set<unsigned> missing;
  void ShowTableRow(ContBase&, int tableId, int row) override {
    shown.push_back(std::to_string(tableId) + ":" + std::to_string(row));
  }
  void ShowTable(ContBase&, int tableId, int viewId) override {
    shown.push_back(std::to_string(tableId) + " view " + std::to_string(viewId));
  }
  std::vector<std::pair<ContBase*, unsigned>> commands;
  std::vector<std::string> shown;  // "table:row", "table view id"

 private:
  IAccountingCommandHost* m_previous;
};

}  // namespace acctest
