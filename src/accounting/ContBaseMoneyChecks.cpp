// ContBase: the check of double entry (MoneyInvariant) where every change of
// the book converges: the end of each undo step, the save, the recheck.

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "accounting/ContBase.h"
#include "accounting/MoneyCheck.h"
#include "accounting/MoneyInvariant.h"
#include "accounting/TipoRigaBase.h"
#include "document/BDTabDati.h"
#include "document/QulCartella.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

bool ContBase::ChecksMoneyInvariant() { return IsDoubleEntry() || AsContCassa() != nullptr; }

void ContBase::CheckStepEnd(const std::vector<StoriaUndo::ChangedRows>& changed) {
  // An undo or redo puts rows of the VAT codes back without the checks a
  // typed change runs (OnVatCodeRowChange): the transactions keep their VAT
  // as the codes gave it before, posted on the accounts the codes named
  // then. As after typing, the accounting is to be rechecked.
  if (const BDTabDati* codes = GetVatCodes(); codes != nullptr) {
    for (const StoriaUndo::ChangedRows& rows : changed) {
      if (rows.undoneOrRedone && rows.table == codes) GetBaseData().DeveRicalcolareTutto = true;
    }
  }
  BDTabDati* transactions = GetTransactions();
  if (!ChecksMoneyInvariant() || transactions == nullptr) return;
  // The rows of Transactions the step changed; the whole table when the
  // step replaced it or changed the file (its settings, a merge).
  int32_t first = -1;
  int32_t last = -1;
  bool whole = false;
  for (const StoriaUndo::ChangedRows& rows : changed) {
    if (rows.table == nullptr || (rows.table == transactions && rows.count < 0)) {
      whole = true;
      break;
    }
    if (rows.table != transactions) {
      // Accounts, VAT codes or rates changed: every row may post otherwise.
      if (rows.table == GetAccounts() || rows.table == GetCategories() || rows.table == GetVatCodes() ||
          rows.table == GetExchangeRates()) {
        whole = true;
        break;
      }
      continue;
    }
    first = first < 0 ? rows.first : std::min(first, rows.first);
    last = std::max(last, rows.first + rows.count);
  }
  // A step over the whole book (a merge, an import, Properties) is followed
  // by the whole check, balances included; a step over rows by the check of
  // those rows and the book's kept difference.
  MoneyInvariant check = whole ? MoneyInvariant::Check(*this)
                               : MoneyInvariant::CheckRows(*this, std::max(first, 0), first < 0 ? 0 : last - first);
  check.AssertInTestBuild(*this, "at the end of an undo step");
  // A row the kind already marked in error was named by the kind; the
  // book's findings (its difference) are named when the step before did not
  // name them already.
  // What a step left is said in the messages window, never in a box: the
  // step may be one typed cell. The openings' difference is the normal state
  // of a chart being typed: the save, the recheck and a command's answer
  // name it.
  MsgMgr* messages = GetMsgMgr();
  const bool dialog = messages->showDialog;
  messages->showDialog = false;
  const RigaList& rows = transactions->GetRows();
  std::set<std::u16string> named;
  MoneyInvariant::SaidTexts said;
  for (const MoneyInvariant::Finding& finding : check.Findings()) {
    if (finding.kind == MoneyInvariant::Kind::kOpening) continue;
    if (finding.row >= 0) {
      const Riga* row = rows.GetAt(finding.row);
      if (row == nullptr) continue;
      // The kind named its own error; an amount the row leaves unbooked
      // is said as well.
      if (finding.marked && finding.kind != MoneyInvariant::Kind::kSideUnposted) continue;
      if (!said.Says(finding.text.View())) {
        messages->AddMsgText(transactions, CStringW(), finding.text, finding.row, 0);
        said.Add(finding.text.View());
      }
      transactions->SetRowMessageLevel(finding.row, TipoRigaBase::kLevelError);
      continue;
    }
    named.emplace(finding.text.View());
    if (m_namedBookFindings.count(std::u16string(finding.text.View())) != 0) continue;
    if (said.Says(finding.text.View())) continue;
    messages->AddMsgText(transactions, CStringW(), finding.text, -1, 0);
    said.Add(finding.text.View());
  }
  messages->showDialog = dialog;
  m_namedBookFindings = std::move(named);
  if (!whole && check.Holds() && StepKeepsFiguresExact(changed)) {
    if (QulCartella* file = GetFile()) CarryRechecked(file->GetChangeCountAtStepEnd());
  }
}

bool ContBase::StepKeepsFiguresExact(const std::vector<StoriaUndo::ChangedRows>& changed) const {
  // Rows of Transactions typed, pasted, inserted or deleted in a double-entry
  // book: each row's postings come off and on its accounts as it changes
  // (the row hooks), and the update of the totals that ends the step gives
  // the group totals, the Totals and the differences as the recheck gives
  // them. Anything else (another table, the whole file, rows put back by
  // Undo or Redo without the hooks of a typed change, totals still waiting)
  // leaves the figures to the next recheck.
  if (!IsDoubleEntry() || m_baseData.DeveRicalcolareTutto || m_baseData.DeveRicalcolareTotali) return false;
  const BDTabDati* transactions = GetTransactions();
  return std::all_of(changed.begin(), changed.end(), [transactions](const StoriaUndo::ChangedRows& rows) {
    return rows.table != nullptr && rows.table == transactions && rows.count >= 0 && !rows.undoneOrRedone;
  });
}

void ContBase::AssertFiguresAreRecheckedInTestBuild() { MoneyCheck::AssertFiguresAreTheRecheckInTestBuild(*this); }

std::function<void()> ContBase::CheckBeforeSave() {
  if (!ChecksMoneyInvariant()) return {};
  MoneyInvariant check = MoneyInvariant::Check(*this);
  if (check.Holds()) return {};
  // The rows in error are marked now, so that the file written keeps the
  // marks; nothing is said yet: "Saved" is said of a file that was written.
  check.Name(*this, true, check.Findings().size());
  return [this, check = std::move(check)] {
    // One message says the first finding with its amount: the save's, which
    // takes the place of the same finding said before (the end of a step).
    const MoneyInvariant::Finding& first = check.Findings().front();
    MoneyInvariant::Unsay(first.text);
    CStringW text = GetResString(StringIds::kMsgSaveBookInError);
    text.ReplaceAll(CStringW(u"@1"), check.Summary());
    GetMsgMgr()->AddMsgText(GetTransactions(), CStringW(), text, first.row, 0);
    check.Name(*this, false);
  };
}

void ContBase::CheckOpenedFile() { MoneyCheck::RecheckOnOpen(*this); }

MoneyInvariant ContBase::CheckMoneyNow() {
  const QulCartella* file = GetFile();
  if (m_moneyHeld && file != nullptr && file->GetChangeCount() == m_moneyHeldAt) return MoneyInvariant();
  return MoneyInvariant::Check(*this);
}

void ContBase::KeepFindingsSince(uint64_t since) {
  QulAction::KeepFindingsSince(since);
  const QulCartella* file = GetFile();
  if (m_moneyHeld && file != nullptr && m_moneyHeldAt == since) m_moneyHeldAt = file->GetChangeCount();
}

void ContBase::NoteMoneyHeld() {
  const QulCartella* file = GetFile();
  m_moneyHeld = file != nullptr;
  if (file != nullptr) m_moneyHeldAt = file->GetChangeCount();
}
