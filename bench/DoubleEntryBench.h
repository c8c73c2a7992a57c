#pragma once
// What the double-entry book benchmarks share: the new-file parameters of a
// double-entry file (the kind installed once, messages silenced) and the
// file's kind.

#include "doubleentry/ContDoppia.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulCartella.h"
#include "shell/MsgMgr.h"

namespace DoubleEntryBench {

inline DatiNuovaCartella BenchParams() {
  static const bool installed = [] {
    InstallDoubleEntryKind();
    GetMsgMgr()->SetBeeper([] {});
    GetMsgMgr()->showDialog = false;
    return true;
  }();
  (void)installed;
  DatiNuovaCartella params;
  params.kind = TipoCartella(100, 100, 100);
  params.language = 9;
  params.decimals = 2;
  params.rounding = 2;
  return params;
}

inline ContDoppia& Kind(QulCartella& file) { return *static_cast<ContDoppia*>(file.GetAction()); }

}  // namespace DoubleEntryBench
