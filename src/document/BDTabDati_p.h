#pragma once
// Private parts of BDTabDati shared by its source files.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "document/BDTabDati.h"
#include "foundation/TipoChiaviContainer.h"

// One key column with its lazily built index.
struct BDTabDati::KeySlot {
  int column = 0;  // 0 = no key column
  bool stale = false;
  std::unique_ptr<TipoChiaviContainer> index;
  // Number of rows per key text, made on the first count after a rebuild.
  std::unique_ptr<std::unordered_map<std::u16string, int32_t>> counts;

  bool NeedsRebuild() const { return column > 0 && (stale || !index); }
};
