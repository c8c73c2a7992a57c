#pragma once
// JournalTransactions: the journal of movements of an accounting file and,
// when asked, of its previous years (at most maxDepth of them, origin tags
// "P1".."P5"): one row per posting (debit, credit, VAT account, cost
// centres), the opening balances and the budget, completed with the data of
// the accounts and, for customer invoices, the invoice status, the due date,
// the days past due, the last reminder level and a check for duplicated
// invoice postings. No menu reaches it: its owner constructs it, sets the
// parameters, calls Build and reads the rows or calls Show.
//
// Previous-year files: a file that was not open is opened without a window
// for the build and closed again before Build returns; a file the user had
// open stays open as it was. A missing, unreadable or non-accounting file
// ends the walk over previous years without a message; the years read stay.
//
// Messages (MsgMgr): a loop in the groups of the chart of accounts (a Gr chain
// returning to a group already on the path) is reported once per group
// (kMsgGroupLoop, the group as item) and ends that path there; the duplicate
// check adds one message per duplicated invoice and account. Nothing clears
// the message list.
// Rounding: sums of amounts use the file's amount decimals and rounding.

#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/CStringW.h"
#include "foundation/RigaList.h"
#include "journal/JournalBase.h"
#include "journal/JournalCodes.h"
#include "journal/JournalIds.h"
#include "journal/JournalTransactionsParam.h"

class ContBase;
class Riga;

class JournalTransactions : public JournalBase {
 public:
  explicit JournalTransactions(ContBase* conta);

  void Build() override;
  // Reads the previous year of the file at that depth (1 the year before)
  // and, when the parameters include previous years, the years before it.
  // False when the depth is beyond maxDepth or the year cannot be read.
  bool AddPreviousYear(ContBase* conta, int depth);

  // The invoice steps, on the journal's rows.
  bool IsCustomerInvoiceRow(const Riga& row) const;
  void ComputeLastReminder();
  void ComputeInvoiceStatus();
  void CheckDuplicates();

  // The account steps after all files are read.
  void BuildAccountInfo();
  void AssignSections();
  // The rows get the account data of the map (description, section, Gr,
  // its description, the group path, BClass and the amount by section):
  // rows are written with the data the journal then holds (FindRowInfo),
  // so only the rows of accounts whose data changed since are rewritten.
  void CompleteRows();
  // The account data of the account list as it stands (without messages),
  // and the rows brought up to it: the builder calls it when it takes the
  // file's lists, so that the rows it writes carry their account data.
  void PrepareAccountInfo();
  // The account data the journal's rows carry for the account; null when
  // none.
  const JournalAccountInfo* FindRowInfo(std::u16string_view account) const;
  // The account data of a row of the account with the amount, as fields
  // given to add(key, value) in order (an empty value is no field).
  template <class AddField>
  static void AddAccountData(const JournalAccountInfo& info, std::u16string_view amount, AddField add,
                             std::u16string& buffer);

  JournalTransactionsParam& GetParam() { return m_param; }
  const JournalTransactionsParam& GetParam() const { return m_param; }
  const JournalCodeMap<JournalAccountInfo>& GetAccountInfo() const { return m_accountInfo; }
  RigaList& GetAccountList() { return m_accounts; }
  RigaList& GetCategoryList() { return m_categories; }
  JournalCodeSet& GetKnownAccounts() { return m_knownAccounts; }
  JournalCodeSet& GetCashAccounts() { return m_cashAccounts; }
  JournalCodeMap<JournalFileInfo>& EditFiles() { return m_files; }

  // The date the days past due count to ("yyyymmdd"); empty: today.
  void SetToday(const CStringW& date) { m_today = date; }
  // That date: the one set, else today's.
  CStringW Today() const;

 private:
  void ComputeAccountInfo(bool report);

  // What the rows carry: the account data they were written or completed
  // with, and its index by account (views of the map's keys).
  JournalCodeMap<JournalAccountInfo> m_rowsInfo;
  std::unordered_map<std::u16string_view, const JournalAccountInfo*> m_rowsInfoIndex;

  RigaList m_accounts;
  RigaList m_categories;
  JournalCodeSet m_knownAccounts;
  JournalCodeMap<JournalAccountInfo> m_accountInfo;
  JournalCodeSet m_cashAccounts;
  JournalTransactionsParam m_param;
  CStringW m_today;
};

template <class AddField>
void JournalTransactions::AddAccountData(const JournalAccountInfo& info, std::u16string_view amount,
                                         AddField add, std::u16string& buffer) {
  using namespace jrn::field;
  add(kAccountDescription, info.description.View());
  add(kAccountSection, info.section.View());
  add(kAccountGrOriginal, info.gr.View());
  add(kAccountGrDescription, info.grDescription.View());
  add(kAccountGrPath, info.grPath.View());
  add(kAccountClass, info.bClass.View());
  // Sections 2 and 4 (liabilities, revenue) show the amount with its sign
  // toggled.
  const bool reversed = info.section == u"2" || info.section == u"4";
  add(kAmountSection, reversed ? JournalNegated(amount, buffer) : amount);
}
