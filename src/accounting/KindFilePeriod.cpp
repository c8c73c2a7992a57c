/*
 * Wraps an accounting kind in the period source interface, answering each request from the kind's
 * current Transactions table and base data, and leaves the working out of the period to
 * MakeFilePeriod.
 */
#include "accounting/KindFilePeriod.h"

#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"

namespace {

// The file's period source: its Transactions table and accounting period.
class FilePeriod : public IFilePeriodSource {
 public:
  explicit FilePeriod(const ContBase& kind) : m_kind(kind) {}
  const BDTabDati* GetTransactionsTable() const override { return m_kind.GetTransactions(); }
  CStringW GetOpeningDate() const override { return m_kind.GetBaseData().DataInizio; }
  CStringW GetClosingDate() const override { return m_kind.GetBaseData().DataFine; }

 private:
  // Held by reference, so the kind must outlive this object.
  const ContBase& m_kind;
};

}  // namespace

DatiSelezionaPeriodo MakeKindFilePeriod(const ContBase& kind, const TransactionDates* dates) {
  const FilePeriod file(kind);
  return MakeFilePeriod(&file, false, dates);
}
