#pragma once
// The two pages of the customer and supplier report's options, over a
// JournalTransactionsParam record that the owner keeps:
//
// DlgCustomerSupplierReport ("Base"): which customers and suppliers (all
// accounts of their group, or the accounts chosen with "..." from the
// group's accounts), which invoices (all, by status and due bucket, or one
// invoice number and one document type), up to three grouping levels and
// the totals-only flag. Controls that do not apply are disabled but keep
// their states, which are saved with the rest.
//
// DlgCustomerSupplierReport2 ("Options"): the customers group, the days
// after which the three payment reminders fall due, the previous-year and
// duplicate checks. Its suppliers-group combo stays hidden and the record's
// suppliers group is left as it is.
//
// Both load their controls when first shown (the sheet marks them not
// loaded) and save them when left and on OK; a page never shown leaves the
// record unchanged. SaveData always accepts.
//
// Errors: none shown; choosing accounts does nothing without an active data
// window, an Accounts table or a group. Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "foundation/ListaContCampo.h"
#include "shell/ui/TLPropertyPage.h"

class ContBase;
class JournalTransactionsParam;
class TLComboBox;
class TLEdit;

class DlgCustomerSupplierReport : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 6200;
  static constexpr int kHelpTopic = 2253;
  static constexpr unsigned kCustomers = 20;
  static constexpr unsigned kCustomerAccounts = 21;
  static constexpr unsigned kChooseCustomers = 22;
  static constexpr unsigned kSuppliers = 23;
  static constexpr unsigned kSupplierAccounts = 24;
  static constexpr unsigned kChooseSuppliers = 25;
  static constexpr unsigned kAllInvoices = 27;  // radio: filter by status
  static constexpr unsigned kOpenInvoices = 28;
  static constexpr unsigned kPastDueOnly = 29;
  static constexpr unsigned kDueBucket = 30;
  static constexpr unsigned kPaidInvoices = 31;
  static constexpr unsigned kOneInvoice = 32;  // radio: one invoice, one type
  static constexpr unsigned kFilterNumber = 33;
  static constexpr unsigned kInvoiceNumber = 34;
  static constexpr unsigned kChooseInvoice = 35;
  static constexpr unsigned kFilterType = 36;
  static constexpr unsigned kDocumentType = 37;
  static constexpr unsigned kLevel1 = 38;
  static constexpr unsigned kLevel1Column = 39;
  static constexpr unsigned kLevel2 = 40;
  static constexpr unsigned kLevel2Column = 41;
  static constexpr unsigned kLevel3 = 42;
  static constexpr unsigned kLevel3Column = 43;
  static constexpr unsigned kTotalsOnly = 44;
  // Fields of the choice lists.
  static constexpr int kKeyField = 1;
  static constexpr int kTextField = 3;

  // Neither the file kind nor the record is owned.
  DlgCustomerSupplierReport(TLPropertySheet* sheet, ContBase* conta, JournalTransactionsParam* param);

  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  bool SaveData() override;
  // The check boxes, radios and edits from the record, then the enabling
  // rules (customers, suppliers, status, levels).
  void LoadData() override;
  void ShowHelp() override;

  const ListaContCampo& GetDueBuckets() const { return m_dueBuckets; }
  const ListaContCampo& GetDocumentTypes() const { return m_documentTypes; }
  const ListaContCampo& GetGroupings() const { return m_groupings; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void CustomersRule();
  void SuppliersRule();
  void StatusRule();
  void LevelsRule();
  void ChooseCustomers();
  void ChooseSuppliers();
  // The accounts of the group chosen in the account-card list into the edit.
  void ChooseAccounts(const CStringW& group, TLEdit* edit);

  ContBase* m_conta;
  JournalTransactionsParam* m_param;
  TLEdit* m_customerAccounts;
  TLEdit* m_supplierAccounts;
  TLEdit* m_invoiceNumber;
  TLComboBox* m_dueBucket;
  TLComboBox* m_documentType;
  TLComboBox* m_levelColumns[3];
  ListaContCampo m_dueBuckets;
  ListaContCampo m_documentTypes;
  ListaContCampo m_groupings;
};

class DlgCustomerSupplierReport2 : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 6201;
  static constexpr unsigned kCustomersGroup = 20;
  static constexpr unsigned kSuppliersGroup = 21;  // hidden
  static constexpr unsigned kFirstReminderDays = 22;
  static constexpr unsigned kSecondReminderDays = 23;
  static constexpr unsigned kThirdReminderDays = 24;
  static constexpr unsigned kPreviousYear = 25;
  static constexpr unsigned kCheckDuplicates = 26;

  // Neither the file kind nor the record is owned.
  DlgCustomerSupplierReport2(TLPropertySheet* sheet, ContBase* conta, JournalTransactionsParam* param);

  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  bool SaveData() override;
  void LoadData() override;

  // The groups of the Accounts table, then an empty item.
  const ListaContCampo& GetCustomerGroups() const { return m_groups; }

 protected:
  void SetupWindow() override;

 private:
  ContBase* m_conta;
  JournalTransactionsParam* m_param;
  TLComboBox* m_customersGroup;
  TLEdit* m_days[3];
  ListaContCampo m_groups;
};
