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
  // Whether every account FindRowInfo finds is among the codes.
  bool RowInfoAccountsAmong(const JournalCodeSet& codes) const;
  // The account data the rows of the account share (description,
  // section, Gr, its description, the group path and BClass, the empty
  // ones left out), as a record.
  static ContCampo AccountRowData(const JournalAccountInfo& info);
  // Whether the account's section (2 or 4) shows its rows' amounts by
  // section with their sign toggled.
  static bool ReversedBySection(const JournalAccountInfo& info);
  // The amount by section of a row of the account with the amount:
  // sections 2 and 4 (liabilities, revenue) show it with its sign toggled
  // (written into the buffer).
  static std::u16string_view AmountBySection(const JournalAccountInfo& info, std::u16string_view amount,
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
  template <class Row>
  bool IsCustomerInvoice(const Row& row) const;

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
