#pragma once
// SelezioneConti: which accounts a report or an export takes, as handed to
// the list builders (ListaContiSelezione). A plain record.
//
// allAccounts means no restriction by rows; the selection lists also use it
// to put a TAB between code and description in their display texts.

#include "foundation/CStringW.h"

class SelezioneConti {
 public:
  SelezioneConti() { Reset(); }

  // All accounts, no rows, no single account.
  void Reset() {
    allAccounts = true;
    firstRow = -1;
    lastRow = -1;
    singleAccount.Empty();
  }
  // Reset and no class flags, for temporary records whose filter is never
  // read.
  void InitLight() {
    Reset();
    balanceSheetOnly = false;
    profitLossOnly = false;
    groupFilter.Empty();
  }

  bool allAccounts = true;
  int firstRow = -1;
  int lastRow = -1;
  CStringW singleAccount;
  bool balanceSheetOnly = false;
  bool profitLossOnly = false;
  // Only the accounts that belong to this group (their Gr).
  CStringW groupFilter;
};

// The criteria of a list of segments.
struct SelezioneSegmenti {
  static constexpr int kAnyKind = 0;
  static constexpr int kSegment = 5;      // ":" and another character
  static constexpr int kVoidSegment = 6;  // ":" only

  bool withTab = true;
  int firstRow = -1;
  int lastRow = -1;
  CStringW singleCode;
  int kind = kAnyKind;
  int level = 0;  // number of leading ":"; 0 any
  bool includeVoid = false;
};
