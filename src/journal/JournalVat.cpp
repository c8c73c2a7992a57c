/*
 * Gives the VAT journal its columns and views, and opens previous-year files on request.
 * OpenPreviousYear and ClosePreviousYears share m_opened, the list of files this journal opened
 * itself. What OpenPreviousYear returns belongs to an open file, so it must not be used after
 * ClosePreviousYears or the end of the journal.
 */
#include "journal/JournalVat.h"

#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "accounting/DatiBaseConta.h"
#include "document/Colonna.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TipoDato.h"
#include "journal/JournalIds.h"
#include "shell/AppGlobals.h"
#include "shell/StringIds.h"

namespace {

using namespace jrn::field;

// Columns of the VAT journal (no string id of their own beyond these).
constexpr unsigned kResGroup = 5171;        // "Group;Group;Group name"
constexpr unsigned kResGr = 5173;           // "Gr;Gr;Belongs to group"
constexpr unsigned kResRecoverable = 5333;  // "VatRecoverable;Recoverable;..."
constexpr unsigned kResDue = 5334;          // "VatDue;Due;..."
constexpr unsigned kResBalance = 5335;      // "VatBalance;Balance"
// Column ids, apart from the resource ids above; the table in BuildColumns pairs them. The columns
// are added in the order of that table, not of these numbers.
constexpr int kVatGroup = 1135;
constexpr int kVatGr = 1136;
constexpr int kVatRecoverable = 1132;
constexpr int kVatDue = 1133;
constexpr int kVatBalance = 1134;

}  // namespace

JournalVat::JournalVat(ContBase* conta) : JournalBase(conta) {}

JournalVat::~JournalVat() { ClosePreviousYears(); }

void JournalVat::Build() {}

ColonnaList& JournalVat::BuildColumns(ColonnaList& columns) {
  const unsigned language = m_conta->GetLanguage();
  const DecimalFormat format = m_conta->GetFileAmountFormat();
  columns.SetNamesFromResource(language, StringIds::kViewBase, true);
  columns.SetShown(true);
  struct Spec {
    unsigned resId;
    int columnId;
    bool amount;
    int width;
  };
  const Spec specs[] = {{kResGroup, kVatGroup, false, 125},
                        {kResGr, kVatGr, false, 125},
                        {kResRecoverable, kVatRecoverable, true, 220},
                        {kResDue, kVatDue, true, 220},
                        {kResBalance, kVatBalance, true, 220}};
  // The amount flag decides the type, the decimals and rounding taken from the file, and the
  // protection. So kVatDue becomes a protected amount column 220 wide, and kVatGr an unprotected
  // text column 125 wide.
  for (const Spec& spec : specs) {
    TipoDato type(spec.amount ? TipoDato::kAmount : TipoDato::kText);
    if (spec.amount) {
      type.SetDecimals(format.decimals);
      type.SetRounding(format.rounding);
    }
    Colonna column(language, spec.resId, spec.columnId, type, spec.width);
    column.SetSystem(true);
    column.SetSystemProtected(spec.amount);
    columns.AddColumn(column);
  }
  return columns;
}

std::vector<JournalBase::ViewSpec> JournalVat::TableViews() const {
  std::vector<ViewSpec> views = {
      {jrn::view::kBase, StringIds::kViewBase, nullptr,
       {kAccountClass, kAccountType, kOperationType, kLineType, kFileOrigin, kAccountCurrency,
        kAmountCurrency, kAmount, kDebitCurrency, kDebit, kCreditCurrency, kCredit, kBalanceCurrency,
        kBalance, acc::trans::kVatCode, kVatCodeWithoutSign, kContraAccount, kCashFlowContraAccount,
        kCashFlowAmount, kInvoiceStatus, kInvoiceDueDate, kInvoiceDaysPastDue, kInvoiceLastReminder}}};
  for (ViewSpec& view : CommonViews()) views.push_back(std::move(view));
  return views;
}

// The depth is the caller's to count: to go further back, pass the returned object with depth plus
// 1. With the default maximum of 5, depth 5 is still tried and depth 6 gives null.
ContBase* JournalVat::OpenPreviousYear(ContBase* conta, int depth) {
  if (conta == nullptr || depth > m_param.maxDepth) return nullptr;
  bool openedHere = false;
  QulCartella* file = conta->OpenPreviousYearFile(conta->GetBaseData(), openedHere);
  if (file == nullptr) return nullptr;
  // Recorded before the cast below, so a file that turns out not to be an accounting file is still
  // closed later, although the caller gets null.
  if (openedHere) m_opened.push_back(file);
  return dynamic_cast<ContBase*>(file->GetAction());
}

namespace {

// Compares addresses only and never looks into the file, because the pointer may belong to a
// document that has been closed in the meantime.
bool IsStillOpen(const ListaCartelle& documents, const QulCartella* file) {
  for (int i = 0; i < documents.GetCount(); ++i) {
    if (documents.GetDocumentAt(i) == file) return true;
  }
  return false;
}

}  // namespace

void JournalVat::ClosePreviousYears() {
  ListaCartelle* documents = GetListaCartelle();
  // The oldest first: a year opened through a newer one goes before it.
  for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it) {
    if (documents != nullptr && IsStillOpen(*documents, *it)) documents->CloseDocument(*it, false);
  }
  // Emptied even when there was no document list, so a second call, such as the destructor's after
  // an explicit one, finds nothing to do.
  m_opened.clear();
}
