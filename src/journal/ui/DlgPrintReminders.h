#pragma once
// The page "Print Payment Reminders": the open invoices of a journal
// selection in a check list, one line per invoice (number, date, currency,
// amount, the account's description), ticked for the invoices to remind,
// and the four flags of the run (book the reminder transactions, page
// heading, summary, account statement).
//
// The check list edits the options' selection directly, as the user ticks:
// a new record's empty selection first takes every listed invoice as chosen,
// and every listed invoice is then a key of the selection. The flags are
// saved when the page is left or the sheet closes.
//
// Errors: none; the page always accepts. Threads: the user-interface thread.

#include "foundation/ListaContCampo.h"
#include "shell/ui/TLPropertyPage.h"

class JournalBaseSelection;
class ReportReminderOptions;
class TLevelCheckList;

class DlgPrintReminders : public TLPropertyPage {
 public:
  static constexpr unsigned kTemplate = 6205;
  static constexpr unsigned kInvoices = 20;
  static constexpr unsigned kCreateTransactions = 21;
  static constexpr unsigned kPageHeading = 22;
  static constexpr unsigned kSummary = 23;
  static constexpr unsigned kStatement = 24;
  // Fields of the listed invoices.
  static constexpr int kKeyField = 1;
  static constexpr int kTextField = 3;
  static constexpr int kAccountDateField = 4;
  // The line shows at most this many characters of the account's description.
  static constexpr int kDescriptionCharacters = 30;

  // Neither the options nor the selection is owned.
  DlgPrintReminders(TLPropertySheet* sheet, ReportReminderOptions* options, JournalBaseSelection* selection);

  int SetActive() override;
  bool KillActive() override { return !SaveData(); }
  bool SaveData() override;
  void LoadData() override;
  void ShowHelp() override {}

  // The listed invoices, in list order.
  const ListaContCampo& GetInvoices() const { return m_invoices; }
  TLevelCheckList* GetCheckList() const { return m_list; }

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;

 private:
  void FillInvoiceList();
  void OnItemToggled();

  ReportReminderOptions* m_options;
  JournalBaseSelection* m_selection;
  TLevelCheckList* m_list;
  ListaContCampo m_invoices;
};
