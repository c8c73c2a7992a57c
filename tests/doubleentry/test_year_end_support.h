#pragma once
// The year-end commands of a double-entry file under test: a window host
// that answers as an open table window, message boxes answered Yes (or as a
// test scripts them) with the date box answered from a script, the
// carry-forward dialog and the previous-year file dialog played by the test.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "accounting/FileCopyOptions.h"
#include "doubleentry/DlgCD_RiportaSaldi_Parametri.h"
#include "platform/sys/Installed.h"
#include "shell/UserDialogs.h"
#include "test_conversion_support.h"

namespace yeartest {

using savetest::Utf8;
using savetest::W;

// Message boxes answered Yes unless the test scripts other answers; the
// date box answers the scripted text (or is cancelled). Every text asked is
// kept.
class AnsweringDialogs : public UnattendedUserDialogs {
 public:
  AnsweringDialogs() : m_swap(this) {}
  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    asked.push_back(Utf8(text));
    captions.push_back(Utf8(caption));
    if (answers.empty()) return (flags & MB_TYPEMASK) == MB_OK ? IDOK : IDYES;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool InputBox(const CStringW&, const CStringW& prompt, CStringW& value) override {
    prompts.push_back(Utf8(prompt));
    proposed.push_back(Utf8(value));
    if (typed.empty()) return false;
    value = W(typed.front());
    typed.pop_front();
    return true;
  }
  std::deque<int> answers;
  std::deque<std::string> typed;
  std::vector<std::string> asked;
  std::vector<std::string> captions;
  std::vector<std::string> prompts;
  std::vector<std::string> proposed;

 private:
  ScopedInstall<IUserDialogs> m_swap;
};

// The carry-forward dialog as a user fills it: the first amount proposed as
// the dialog proposes it, then the test's changes; OK unless cancelled.
struct CarryForwardScript {
  bool ok = true;
  int asked = 0;
  std::string total;  // the total the command showed
  std::function<void(DlgCD_RiportaSaldi_Parametri&)> edit;
};

inline CarryForwardScript*& CurrentScript() {
  static CarryForwardScript* script = nullptr;
  return script;
}

inline bool PlayCarryForward(ContDoppia&, DlgCD_RiportaSaldi_Parametri& record, const CStringW& total) {
  CarryForwardScript& script = *CurrentScript();
  ++script.asked;
  script.total = Utf8(total);
  record.ProposeFirstAmount(total);
  if (script.edit) script.edit(record);
  record.UpdateAllocate();
  return script.ok;
}

// The previous-year file name as typed (empty: cancelled).
inline std::string& TypedPreviousYearFile() {
  static std::string name;
  return name;
}

inline bool AnswerPreviousYearFile(ContBase&, CStringW& fileName) {
  if (TypedPreviousYearFile().empty()) return false;
  fileName = W(TypedPreviousYearFile());
  return true;
}

// The cash-book kind's maker while the object lives.
class ScopedCashBookKind {
 public:
  ScopedCashBookKind() : m_previous(SetFileKindMaker(FileKindClass::kContCassa, nullptr)) {
    InstallCashBookKind();
  }
  ~ScopedCashBookKind() { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }
  ScopedCashBookKind(const ScopedCashBookKind&) = delete;
  ScopedCashBookKind& operator=(const ScopedCashBookKind&) = delete;

 private:
  FileKindMaker m_previous;
};

// What Update opening balances changes and its undo must bring back: the
// fields of Accounts, Totals and the rate rows that hold openings,
// balances and rates, the previous-year file name and the opening
// difference.
inline std::string OpeningState(ContDoppia& kind) {
  std::string text;
  for (BDTabDati* table : {kind.GetAccounts(), kind.GetTotals(), kind.GetExchangeRates()}) {
    if (table == nullptr) continue;
    for (const auto& row : table->GetRows()) {
      for (int field : {1010, 1011, 1014, 1015, 1024, 1025, 1037, 1051, 1052}) {
        text += Utf8(row->GetField(field)) + ",";
      }
      text += "\n";
    }
  }
  return text + Utf8(kind.GetBaseData().NomeFileAnnoPrecedente) + "|" +
         Utf8(kind.GetBaseData().DifferenzaSaldiIniziali);
}

// Everything the year-end commands ask, answered by the test.
class YearEndUser {
 public:
  YearEndUser() : m_dialog(&PlayCarryForward), m_file(&AnswerPreviousYearFile) {
    CurrentScript() = &carryForward;
    TypedPreviousYearFile().clear();
  }
  ~YearEndUser() {
    CurrentScript() = nullptr;
    TypedPreviousYearFile().clear();
  }
  YearEndUser(const YearEndUser&) = delete;
  YearEndUser& operator=(const YearEndUser&) = delete;
  void TypePreviousYearFile(const std::string& name) { TypedPreviousYearFile() = name; }

  convtest::WindowHost windows;
  AnsweringDialogs dialogs;
  CarryForwardScript carryForward;

 private:
  ScopedInstall<CarryForwardDialog> m_dialog;
  ScopedInstall<OpeningBalancesFileDialog> m_file;
};

}  // namespace yeartest
