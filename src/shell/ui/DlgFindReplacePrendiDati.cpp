/*
 * Collects the search and replace settings on a copy and reports by its answer which action the
 * user chose. SetupWindow shows the flags and fills the combos from the current text and its
 * history, then in search mode hides the replace controls and closes the space they leave. Both
 * action buttons go through ReadControls before an answer is picked, so the copy, its histories
 * and the prepared search text are up to date when the dialog ends.
 */
#include "shell/ui/DlgFindReplacePrendiDati.h"

#include <QWidget>

#include <vector>

#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/ControlHelpers.h"
#include "shell/ui/TLComboBox.h"

namespace {


// The text, then the history newest first; empty entries left out.
void FillWithHistory(TLComboBox* combo, const CStringW& text, const ListaCStringW& history) {
  if (text.HasText()) combo->AddString(text);
  std::vector<CStringW> entries(history.begin(), history.end());
  // Walked backwards because TakeText appends the latest text at the end of the history.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    if (entry->HasText()) combo->AddString(*entry);
  }
  // The first entry is the current text or, when that is empty, the newest history entry. With
  // neither, nothing is selected.
  if (combo->GetCount() > 0) combo->SetSelIndex(0);
}

// The combo's text; a non-empty one moves to the end of the history.
CStringW TakeText(const TLComboBox* combo, ListaCStringW& history) {
  const CStringW text = combo->GetText();
  if (text.HasText()) {
    // Removing before appending keeps a reused text from standing twice: taking "b" with the
    // history a, b, c leaves a, c, b.
    history.RemoveAll(text);
    history.Append(text);
  }
  return text;
}

}  // namespace

DlgFindReplacePrendiDati::DlgFindReplacePrendiDati(OWL::TWindow* parent, const DatiRicerca& settings)
    : QulDialogWindow(parent, kTemplate),
      m_settings(settings),
      m_searchCombo(new TLComboBox(this, kSearchCombo)),
      m_replaceCombo(new TLComboBox(this, kReplaceCombo)) {
  m_helpTopic = settings.replaceMode ? kReplaceHelpTopic : kSearchHelpTopic;
}

void DlgFindReplacePrendiDati::SetupWindow() {
  QulDialogWindow::SetupWindow();
  CheckItem(kWholeWordBox, m_settings.wholeWord);
  CheckItem(kMatchCaseBox, m_settings.matchCase);
  CheckItem(kSelectedAreaBox, m_settings.selectedAreaOnly);
  FillWithHistory(m_searchCombo, m_settings.searchText, m_settings.searchHistory);
  if (m_settings.replaceMode) {
    SetWindowText(GetResString(StringIds::kReplace));
    FillWithHistory(m_replaceCombo, m_settings.replaceText, m_settings.replaceHistory);
  } else {
    ShowDlgItem(this, kReplaceLabel, false);
    ShowDlgItem(this, kReplaceAllButton, false);
    ShowDlgItem(this, kReplaceCombo, false);
    CloseReplaceGaps();
  }
}

// Search alone: what stood below the hidden replace row and under the hidden
// "Replace all" button moves up into their place, and the dialog gets
// shorter by the row, so no empty space is left.
void DlgFindReplacePrendiDati::CloseReplaceGaps() {
  OWL::TWindow* searchCombo = GetDlgItem(kSearchCombo);
  OWL::TWindow* replaceCombo = GetDlgItem(kReplaceCombo);
  OWL::TWindow* findButton = GetDlgItem(kFindButton);
  OWL::TWindow* replaceAll = GetDlgItem(kReplaceAllButton);
  if (!searchCombo || !replaceCombo || !findButton || !replaceAll) return;
  // Both steps are measured from the controls as laid out, so they follow the template. With the
  // search combo at 10 and the replace combo at 30 the row step is 20, and a check box at 50 moves
  // to 30.
  const int rowStep = ChildRect(*this, *replaceCombo).top - ChildRect(*this, *searchCombo).top;
  const int buttonStep = ChildRect(*this, *replaceAll).top - ChildRect(*this, *findButton).top;
  const int buttonsLeft = ChildRect(*this, *findButton).left;
  const int rowTop = ChildRect(*this, *replaceCombo).top;
  const int buttonTop = ChildRect(*this, *replaceAll).top;
  for (OWL::TWindow* child : GetChildren()) {
    if (child == replaceCombo || child == replaceAll || child == GetDlgItem(kReplaceLabel)) continue;
    const OWL::TRect rect = ChildRect(*this, *child);
    int up = 0;
    // Children from the Find button's left edge rightwards count as the button column and close
    // the button gap; those further left close the row gap. What stands level with or above the
    // hidden control keeps its place, as up stays 0.
    if (rect.left >= buttonsLeft) {
      if (rect.top > buttonTop) up = buttonStep;
    } else if (rect.top > rowTop) {
      up = rowStep;
    }
    if (up > 0) child->MoveWindow(rect.left, rect.top - up, rect.Width(), rect.Height());
  }
  // Measured before setFixedSize, which resizes the widget itself; a frame read afterwards could
  // lose the row step twice.
  const OWL::TRect frame = GetWindowRect();
  auto* widget = static_cast<QWidget*>(GetHandle());
  // The fixed size has to shrink first, as the old one would hold the window at its former height
  // when MoveWindow asks for less.
  widget->setFixedSize(widget->width(), widget->height() - rowStep);
  MoveWindow(frame.left, frame.top, frame.Width(), frame.Height() - rowStep, false);
}

void DlgFindReplacePrendiDati::ReadControls() {
  m_settings.wholeWord = IsItemChecked(kWholeWordBox);
  m_settings.matchCase = IsItemChecked(kMatchCaseBox);
  m_settings.selectedAreaOnly = IsItemChecked(kSelectedAreaBox);
  m_settings.searchText = TakeText(m_searchCombo, m_settings.searchHistory);
  // In search mode the hidden combo was never filled, so the replace text and its history stay as
  // they were given.
  if (m_settings.replaceMode) m_settings.replaceText = TakeText(m_replaceCombo, m_settings.replaceHistory);
  // Comes last so that the settings prepare from the text and flags just read.
  m_settings.PrepareSearchText();
}

void DlgFindReplacePrendiDati::CmFind() {
  ReadControls();
  // An empty search text still closes the dialog, with an answer of its own that the caller can
  // tell from Cancel.
  EndDialog(m_settings.searchText.IsEmpty() ? kNothingToSearch : kFind);
}

void DlgFindReplacePrendiDati::CmReplaceAll() {
  ReadControls();
  EndDialog(m_settings.searchText.IsEmpty() ? kNothingToSearch : kReplaceAll);
}

// Skips ReadControls, so the copy and its histories stay as the constructor took them.
void DlgFindReplacePrendiDati::CmCancel() { EndDialog(kCancel); }

bool DlgFindReplacePrendiDati::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kFindButton, &DlgFindReplacePrendiDati::CmFind),
      OWL::CommandEntry(kReplaceAllButton, &DlgFindReplacePrendiDati::CmReplaceAll),
  };
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}
