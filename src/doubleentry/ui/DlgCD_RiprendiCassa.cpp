/*
 * Edits a working copy of the caller's record. SetupWindow fills the controls from the copy, a
 * click on a grouping radio button changes the copy at once, and SaveData reads the other controls
 * into it on OK. The caller's record is assigned only after both dates have parsed, so until then
 * it stays as it was. Dates are kept as "yyyymmdd" and shown in the locale's form: LocaleDate
 * converts them for the lists and ParseTypedDate converts them back.
 */
#include "doubleentry/ui/DlgCD_RiprendiCassa.h"

#include "foundation/DateUtil.h"
#include "foundation/ResString.h"
#include "foundation/WrittenDate.h"
#include "platform/owl/TComboBox.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/WindowMessages.h"
#include "shell/StringIds.h"
#include "shell/ui/ChoiceLists.h"
#include "shell/ui/ControlHelpers.h"

namespace {

using Record = DlgCD_RiprendiCassa_Parametri;

// A date of the record as the user reads it: the locale's date with four
// digits for the year; empty stays empty.
CStringW LocaleDate(const CStringW& date) {
  // Formatting changes the string in place, so it is done on a copy and the record's date keeps
  // its stored form.
  CStringW text(date);
  if (text.HasText()) text.FormatDateLocaleLongYear();
  return text;
}

// The typed date as "yyyymmdd" (empty stays empty); false when it is no
// valid date.
bool ParseTypedDate(CStringW text, CStringW& date) {
  // Cleared first, so that a refused text leaves an empty date and not the caller's old value.
  date.Empty();
  // "0" or "00000000" is no date: refused, not taken as none.
  const WrittenDate read = WrittenDate::Read(text.View(), WrittenDateOrder::kLocale, WrittenDateSource::kTyped);
  if (read.IsRefused()) return false;
  date = read.GetDate();
  return true;
}

}  // namespace

// The record is held by reference and must outlive the dialog; the working record and both choice
// lists are copies of their own.
DlgCD_RiprendiCassa::DlgCD_RiprendiCassa(OWL::TWindow* parent, DlgCD_RiprendiCassa_Parametri& record,
                                         const ListaContCampo& accounts,
                                         const ListaContCampo& documents)
    : QulDialogWindow(parent, kTemplate),
      m_account(new OWL::TComboBox(this, kAccount)),
      m_document(new OWL::TComboBox(this, kDocument)),
      m_startDate(new OWL::TComboBox(this, kStartDate)),
      m_endDate(new OWL::TComboBox(this, kEndDate)),
      m_record(record),
      m_working(record),
      m_accounts(accounts),
      m_documents(documents) {
  SetHelpTopic(kHelpTopic);
}

void DlgCD_RiprendiCassa::SetupWindow() {
  // In OWL the base SetupWindow gives the child controls their windows, so it must run before the
  // combo boxes are filled.
  QulDialogWindow::SetupWindow();
  FillComboAndSelect(m_account, m_accounts, m_working.account, false);

  // Document numbers: an empty item first, "1" when the list has none; the
  // stored number stays selected so that OK keeps it.
  {
    OWL::TComboBox* document = m_document;
    FillCombo(document, m_documents, CStringW(), false);
    // Both inserts go to index 0, so "1" has to go in before the empty item, which then stands
    // first.
    if (m_documents.GetCount() == 0) document->InsertString(CStringW(u"1"), 0);
    document->InsertString(CStringW(), 0);
    CStringW stored(m_working.document);
    stored.TrimCharBoth(u' ');
    const int found = stored.HasText() ? document->FindExactString(-1, stored) : -1;
    // Index 0 is the empty item, so a listed number is found beyond it; -1 stands both for no
    // stored number and for one that is not in the list.
    if (found > 0) {
      document->SetSelIndex(found);
    } else {
      // The selection comes before the text, because selecting an item overwrites the edit field.
      document->SetSelIndex(0);
      if (stored.HasText()) document->SetText(stored);
    }
  }
  // Without a stored date the cash book's own first or last date is chosen.
  FillDateCombo(*m_startDate, m_working.startDate.HasText() ? m_working.startDate : m_working.firstCashDate);
  FillDateCombo(*m_endDate, m_working.endDate.HasText() ? m_working.endDate : m_working.lastCashDate);
  UpdateGrouping();
  // The mark is set whatever the grouping is; UpdateGrouping only enables or disables the box, and
  // SaveData reads it back without looking at the grouping.
  CheckItem(kOnePerAccount, m_working.onePerAccount);
}

// Dates are compared as shown, so equal ones appear once: first 20240101, last 20241231, start
// 20240101 and no end give two items.
void DlgCD_RiprendiCassa::FillDateCombo(OWL::TComboBox& combo, const CStringW& selected) const {
  combo.ClearList();
  for (const CStringW* date :
       {&m_working.firstCashDate, &m_working.lastCashDate, &m_working.startDate, &m_working.endDate}) {
    if (date->IsEmpty()) continue;
    const CStringW shown = LocaleDate(*date);
    if (combo.FindExactString(-1, shown) < 0) combo.AddString(shown);
  }
  // Nothing is selected when the record has neither a stored date nor one from the cash book.
  if (selected.HasText()) {
    const int found = combo.FindExactString(-1, LocaleDate(selected));
    if (found >= 0) combo.SetSelIndex(found);
  }
}

void DlgCD_RiprendiCassa::UpdateGrouping() {
  static constexpr struct {
    unsigned id;
    int grouping;
  } kRadios[] = {{kAllTransactions, Record::kGroupingNone},
                 {kMonthly, Record::kGroupingMonthly},
                 {kQuarterly, Record::kGroupingQuarterly},
                 {kSemester, Record::kGroupingSemester},
                 {kYearly, Record::kGroupingYearly}};
  // Each pass sets or clears all five buttons, so the old mark goes when the grouping changes.
  for (const auto& radio : kRadios) CheckItem(radio.id, radio.grouping == m_working.grouping);
  EnableDlgItem(this, kOnePerAccount, m_working.grouping != Record::kGroupingNone);
}

void DlgCD_RiprendiCassa::SetGrouping(int grouping) {
  m_working.grouping = grouping;
  UpdateGrouping();
}

// A refused date leaves the account, document and check box already in the working copy. That does
// no harm to the caller's record, and the next OK reads all the controls again.
bool DlgCD_RiprendiCassa::SaveData() {
  m_working.onePerAccount = IsItemChecked(kOnePerAccount);
  CStringW account = GetComboChoice(m_account, m_accounts, false);
  account.TrimChar(true, u' ');
  account.MakeUpper();
  m_working.account = account;
  CStringW document = m_document->GetText();
  document.TrimCharBoth(u' ');
  m_working.document = document;
  CStringW start;
  CStringW end;
  // Both dates are parsed into locals, so a bad end date does not leave a new start date in the
  // working copy. A bad start date skips the second test, and one message serves both.
  if (!ParseTypedDate(m_startDate->GetText(), start) ||
      !ParseTypedDate(m_endDate->GetText(), end)) {
    MessageBox(GetResString(StringIds::kMsgInvalidDate), GetResString(StringIds::kProductName),
               MB_OK | MB_ICONWARNING);
    return false;
  }
  m_working.startDate = start;
  m_working.endDate = end;
  m_record.Assign(m_working);
  return true;
}

void DlgCD_RiprendiCassa::CmOk() {
  if (SaveData()) EndDialog(IDOK);
}

// The table is built at the first call and shared by all instances. An event it does not list goes
// on to the base class.
bool DlgCD_RiprendiCassa::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::NotifyEntry(kAllTransactions, BN_CLICKED, &DlgCD_RiprendiCassa::ClickedAll),
      OWL::NotifyEntry(kMonthly, BN_CLICKED, &DlgCD_RiprendiCassa::ClickedMonthly),
      OWL::NotifyEntry(kQuarterly, BN_CLICKED, &DlgCD_RiprendiCassa::ClickedQuarterly),
      OWL::NotifyEntry(kSemester, BN_CLICKED, &DlgCD_RiprendiCassa::ClickedSemester),
      OWL::NotifyEntry(kYearly, BN_CLICKED, &DlgCD_RiprendiCassa::ClickedYearly),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
