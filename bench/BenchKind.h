#pragma once
// A file kind for the benchmarks: it binds no tables of its own and answers
// every other hook with the base's defaults, so the document's work is
// measured without an accounting kind's.

#include <memory>

#include "document/QulAction.h"

namespace BenchKinds {

class PlainKind : public QulAction {
 public:
  using QulAction::QulAction;
  bool BindTables() override { return true; }
};

inline std::unique_ptr<QulAction> MakePlainKind(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<PlainKind>(&file, type);
}

}  // namespace BenchKinds
