// Fuzz target: arbitrary bytes as a file of the program's version 2, read by
// the version-2 record file and its group reader into a document (the
// conversion's first half: every file without a current header gets here).
// Besides "no crash, no hang, no leak, no read past the end": a file whose
// groups are read holds only tables with ids above 0, each once, and what
// was read is saved in the current format and opens again with its tables
// (FuzzSaveRoundTrip.h).

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "document/BDTabDati.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TipoFileParsecVer2.h"
#include "shell/MsgMgr.h"
#include "FuzzSaveRoundTrip.h"

namespace {

class FuzzKind : public QulAction {
 public:
  FuzzKind(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {}
  bool BindTables() override { return true; }
};

void Setup() {
  static MsgMgr messages;
  messages.showDialog = false;
  messages.SetBeeper([] {});
  SetMsgMgr(&messages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size > 65536) return 0;
  const int descriptor = ::memfd_create("quillo_fuzz_version2", MFD_CLOEXEC);
  if (descriptor < 0) return 0;
  size_t written = 0;
  while (written < size) {
    const ssize_t n = ::write(descriptor, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const CStringW path = CStringW::FromStdUtf8("/proc/self/fd/" + std::to_string(descriptor));
  {
    TipoFileParsecVer2 file(path);
    if (file.OpenForReading()) {
      LettoreVersione2 reader(file);
      DatiFileVersione2 contents;
      if (reader.ReadKind(contents)) {
        QulCartella document{DatiNuovaCartella(TipoCartella(100, 110, 100))};
        document.SetAction(std::make_unique<FuzzKind>(&document, TipoCartella(100, 110, 100)));
        if (reader.ReadContents(document, contents, [](const CStringW&) { return true; })) {
          std::set<int> ids;
          for (const auto& unit : document.GetUnits()) {
            if (unit->GetId() <= 0 || !ids.insert(unit->GetId()).second) std::abort();
          }
          FuzzCheckSaveAndReopen(document);
        }
      }
    }
  }
  ::close(descriptor);
  return 0;
}
