/*
 * Derives section marks for a chart of accounts in two passes over a copy of its rows, and
 * replaces the real rows only after the user agrees. AssignSections walks upward, so that the
 * codes below a title are known when the title is reached, and it calls InsertClassHeading where
 * the balance and income sides meet. CleanUpSections then walks downward, removes repeated marks
 * and fills the mark rows that the first pass inserted without a description, so it has to run
 * second. The two inserting methods share m_zeroTotalRow, a row index that must be shifted with
 * each insertion above it.
 */
#include "statements/SezioniAutomatiche.h"

#include <array>

#include "document/BDTabDati.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "doubleentry/ContDoppia.h"
#include "doubleentry/StrutturaPianoConti.h"
#include "foundation/ResString.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "platform/sys/MessageBoxIds.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "statements/StatementIds.h"

namespace {

constexpr int kGroupColumn = 1010;
constexpr int kAccountColumn = 1011;
constexpr int kDescriptionColumn = 1012;
constexpr int kBClassColumn = 1013;
constexpr int kGrColumn = 1014;
// Undo operation: the table's rows replaced by the snapshot.
constexpr int kRowsReplaced = 4;

// Nothing left after removing blanks and control characters.
bool IsEmptyDescription(const CStringW& text) {
  // The space and the codes 1 to 31 count as blank; any other character, a no-break space
  // included, makes the text a description.
  for (const char16_t unit : text.View())
    if (unit != u' ' && (unit < 1 || unit > 31)) return false;
  return true;
}

bool HasCodes(const Riga& row) {
  return row.HasAnyField(kAccountColumn, kGroupColumn, kGrColumn) ||
         row.HasAnyField(kBClassColumn);
}

bool IsTitleRow(const Riga& row) {
  return !IsEmptyDescription(row.GetField(kDescriptionColumn)) && !HasCodes(row);
}

// The comparison is exact, so the mark "01" belongs to neither side.
bool IsBalanceClass(const CStringW& text) { return text == u"1" || text == u"2"; }

bool IsIncomeClass(const CStringW& text) { return text == u"3" || text == u"4"; }

}  // namespace

bool SezioniAutomatiche::AskAndAddSections(PassoUndo* undo) {
  BDTabDati* accounts = m_kind.GetAccounts();
  if (!accounts) return false;
  RigaList& rows = accounts->GetRows();
  for (const auto& row : rows)
    if (row->HasAnyField(kSectionColumn)) return false;
  QulCartella* file = m_kind.GetFile();
  const CStringW caption = file ? file->LoadString(StringIds::kProductName)
                                : GetResString(StringIds::kProductName);
  // The marks come from title rows: a chart without any gets none. The
  // passes run on a copy first, so that the question is asked only when its
  // Yes adds marks; a chart that cannot get any stays as it was and the user
  // is told what it lacks.
  RigaList marked;
  marked.Assign(rows);  // the row ids and their counter too
  AssignSections(marked);
  CleanUpSections(marked);
  // Tested after the clean-up, because that pass can take marks away again.
  bool anyMark = false;
  for (const auto& row : marked) anyMark = anyMark || row->HasAnyField(kSectionColumn);
  if (!anyMark) {
    const CStringW none = file ? file->LoadString(StatementIds::kMsgNoSectionsAdded)
                               : GetResString(StatementIds::kMsgNoSectionsAdded);
    GetUserDialogs()->MessageBox(none, caption, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  const CStringW text = file ? file->LoadString(StatementIds::kAskAddSections)
                             : GetResString(StatementIds::kAskAddSections);
  if (GetUserDialogs()->MessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return false;
  // The snapshot has to be filled before rows is overwritten below, or the undo step would hold
  // the new marks.
  if (undo) {
    OperazioneUndo* operation = undo->AddTableOperation(kRowsReplaced, accounts, 0, 0);
    operation->GetRows().AppendRows(rows, false);
  }
  rows.Assign(marked);
  return true;
}

// Rows are inserted only below the current index, so the rows still to be visited keep their
// positions.
void SezioniAutomatiche::AssignSections(RigaList& rows) {
  StrutturaPianoConti chart(kGroupColumn, kGrColumn, kBClassColumn, kAccountColumn);
  chart.BuildChart(rows);
  const std::vector<int> top = chart.GetTopGroup();
  m_zeroTotalRow = top.empty() ? -1 : top.front();

  // The mark given to the nearest section below; empty means that a heading met now has no section
  // under it.
  CStringW last;      // S
  // The BClass of the section just marked, held until the next coded row above shows whether the
  // side changes.
  CStringW current;   // C
  // The mark collected from the coded rows for the next title above them.
  CStringW pending;   // M
  bool fromClass = false;  // F
  for (int i = rows.GetCount() - 1; i >= 0; --i) {
    Riga& row = *rows.GetAt(i);
    if (IsTitleRow(row)) {
      // A title below the group that totals the chart becomes a heading even when a mark is
      // pending.
      const bool afterZeroTotal = m_zeroTotalRow >= 0 && i > m_zeroTotalRow;
      if (pending.HasText() && !afterZeroTotal) {
        row.SetField(kSectionColumn, pending);
        last = pending;
        current = fromClass ? pending : CStringW();
        pending.Empty();
        fromClass = false;
      } else {
        row.SetField(kSectionColumn, u"*");
        // A heading with no section below it gets a mark row just under it. A pending "1" becomes
        // "01", a longer mark is kept as it is, and no pending mark gives "01".
        if (last.IsEmpty()) {
          CStringW mark;
          if (pending.GetLength() == 1) {
            mark = CStringW(u"0");
            mark.Append(pending);
          } else {
            mark = pending.HasText() ? pending : CStringW(u"01");
          }
          Riga inserted;
          inserted.SetField(kSectionColumn, mark);
          rows.InsertRow(i + 1, inserted, true);
          // A total at row 40 moves to 41 when a row goes in after row 10; without this the test
          // for titles below the total would use the wrong row.
          if (m_zeroTotalRow > i) ++m_zeroTotalRow;
        }
        last.Empty();
        current.Empty();
        pending.Empty();
      }
      continue;
    }
    // The first coded row above a section marked from a BClass serves only for the side check. The
    // mark of the next title is collected from the rows above this one.
    if (pending.IsEmpty() && current.HasText() && HasCodes(row)) {
      InsertClassHeading(rows, i, current, last);
      current.Empty();
      pending.Empty();
    } else if (pending.IsEmpty()) {
      if (row.HasAnyField(kBClassColumn)) {
        pending = row.GetField(kBClassColumn);
        fromClass = true;
      } else if (row.HasAnyField(kGrColumn)) {
        // A Gr gives only the provisional mark "01", which a BClass further up in the same section
        // replaces. Once a BClass is pending, others above it do not change it, so the lowest one
        // decides.
        pending = CStringW(u"01");
        fromClass = false;
      }
    } else if (!fromClass && row.HasAnyField(kBClassColumn)) {
      pending = row.GetField(kBClassColumn);
      fromClass = true;
    }
  }
  // Nothing lies above position -1, so a class still held from the topmost title gets its heading
  // at the very top of the chart.
  InsertClassHeading(rows, -1, current, last);
}

void SezioniAutomatiche::InsertClassHeading(RigaList& rows, int position,
                                            const CStringW& rowClass, CStringW& lastMark) {
  CStringW nearest;
  for (int i = position; i >= 0; --i) {
    if (rows.GetAt(i)->HasAnyField(kBClassColumn)) {
      nearest = rows.GetAt(i)->GetField(kBClassColumn);
      break;
    }
  }
  unsigned heading = 0;
  // An empty nearest class counts as a different side. For a section of class "3", a nearest "2"
  // brings the income heading and a nearest "4" brings nothing.
  if (IsIncomeClass(rowClass) && !IsIncomeClass(nearest))
    heading = StatementIds::kHeadingIncome;
  else if (IsBalanceClass(rowClass) && !IsBalanceClass(nearest))
    heading = StatementIds::kHeadingBalance;
  if (!heading) return;
  QulCartella* file = m_kind.GetFile();
  Riga title;
  title.SetField(kSectionColumn, u"*");
  title.SetField(kDescriptionColumn, file ? file->LoadString(heading) : GetResString(heading));
  title.textStyle = kHeadingStyle;
  rows.InsertRow(position + 1, Riga(), true);
  rows.InsertRow(position + 2, title, true);
  // With no total the value is -1, which is not above any position passed here, so it stays -1.
  if (m_zeroTotalRow > position) m_zeroTotalRow += 2;
  // The new heading now stands between the section and the rows above, so a further heading up
  // there counts as having no section of its own.
  lastMark.Empty();
}

// For each marked row, scans down to the first row that settles its mark: a marked row without
// description or a row with a matching BClass. If neither is found, the mark stays.
void SezioniAutomatiche::CleanUpSections(RigaList& rows) {
  // First occurrences: "1" to "4", a heading before a balance-sheet row, one
  // before a profit-and-loss row, and a heading whose description moved.
  enum { kClass1, kClass2, kClass3, kClass4, kHeadingBalance, kHeadingIncome, kMoved };
  std::array<bool, 7> seen{};
  CStringW kept;  // L
  int i = 0;
  while (i < rows.GetCount()) {
    Riga& current = *rows.GetAt(i);
    const CStringW mark = current.GetField(kSectionColumn);
    if (mark.IsEmpty()) {
      ++i;
      continue;
    }
    int next = i + 1;
    for (int j = i + 1; j < rows.GetCount(); ++j) {
      Riga& scanned = *rows.GetAt(j);
      // While scanning, a mark equal to the last one kept is dropped, and a different one becomes
      // the new value to compare with.
      if (kept.HasText() && scanned.HasAnyField(kSectionColumn)) {
        if (scanned.GetField(kSectionColumn) == kept)
          scanned.RemoveField(kSectionColumn);
        else
          kept = scanned.GetField(kSectionColumn);
      }
      if (scanned.HasAnyField(kSectionColumn) &&
          IsEmptyDescription(scanned.GetField(kDescriptionColumn))) {
        const CStringW scannedMark = scanned.GetField(kSectionColumn);
        // An inserted mark row takes over the description of the title above it. A "*" title left
        // bare this way keeps its mark only the first time, and only if the other mark is not "*"
        // too.
        scanned.SetField(kDescriptionColumn, current.GetField(kDescriptionColumn));
        current.RemoveField(kDescriptionColumn);
        kept = scannedMark;
        if (mark == u"*") {
          if (seen[kMoved] || scannedMark == u"*")
            current.RemoveField(kSectionColumn);
          else
            seen[kMoved] = true;
        }
        // The filled row is skipped, since its mark is already settled.
        next = j + 1;
        break;
      }
      if (scanned.HasAnyField(kBClassColumn)) {
        const CStringW bClass = scanned.GetField(kBClassColumn);
        int flag = -1;
        if (mark == u"*") {
          if (IsBalanceClass(bClass)) flag = kHeadingBalance;
          if (IsIncomeClass(bClass)) flag = kHeadingIncome;
        } else if (mark == u"1" || mark == u"2" || mark == u"3" || mark == u"4") {
          // Marks "1" to "4" map to flags 0 to 3. Of two titles marked "1" with BClass 1 rows
          // below them, the first keeps its mark and the second loses it.
          flag = mark.ToInt() - 1;
        }
        // A mark such as "01", or a heading over a BClass outside 1 to 4, has no flag, so the scan
        // goes on to the rows below.
        if (flag < 0) continue;
        if (seen[static_cast<size_t>(flag)]) {
          current.RemoveField(kSectionColumn);
        } else {
          seen[static_cast<size_t>(flag)] = true;
          kept = mark;
        }
        break;
      }
    }
    i = next;
  }
}
