// Fuzz target: arbitrary records after the header of a 3.00 or 4.00 document
// file, read by the readers of their old groups into the loader's document.
//
// Input: the first byte is a control byte, the rest the records.
//   bit 0: a 4.00 file (the current record form); else a 3.00 file (the
//          older record form with narrow payloads)
// The header (version, a small kind, a matching checksum) and the zero fill
// up to offset 100 are written by the target, so that every mutation reaches
// the groups. Besides "no crash, no hang, no leak, no read past the end": a
// file group that is read leaves every column id of every view from 0 to
// 8191, and what was read is saved in the current format and opens again
// with its tables (FuzzSaveRoundTrip.h).

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/CaricaVersioniPrecedenti.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "document/TipoVisteList.h"
#include "foundation/TipoFileParsec.h"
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

void CheckColumns(const ColonnaList& list) {
  for (const Colonna& column : list.GetColumns()) {
    if (column.GetColumnId() < 0 || column.GetColumnId() > 8191) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size < 1 || size > 65536) return 0;
  const int version = (data[0] & 1) != 0 ? 400 : 300;
  TestataFile header;
  header.group = 100;
  header.kind = 110;
  header.kindVersion = 100;
  header.fileVersion = version;
  header.subVersion = 0;
  header.checksum = header.ComputeChecksum();
  const auto head = header.ToBytes();
  std::vector<uint8_t> bytes(head.begin(), head.end());
  bytes.resize(TestataFile::kRecordsOffset, 0);
  bytes.insert(bytes.end(), data + 1, data + size);

  const int descriptor = ::memfd_create("quillo_fuzz_old_groups", MFD_CLOEXEC);
  if (descriptor < 0) return 0;
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  {
    TipoFileParsec file(CStringW::FromStdUtf8("/proc/self/fd/" + std::to_string(descriptor)));
    TestataFile read;
    if (file.Open(TipoFile::kModeRead, false) && ReadDocumentHeader(file, read)) {
      file.SetRecordVersion(version);
      QulCartella document{DatiNuovaCartella(header.GetKind())};
      document.SetAction(std::make_unique<FuzzKind>(&document, header.GetKind()));
      CaricaSalvaCartella loader(&file, &document);
      if (file.ReadRecord() && ReadOldFileGroup(loader, version, [] { return true; })) {
        for (const auto& unit : document.GetUnits()) {
          if (!unit->IsTable()) continue;
          const TipoVisteList& views = static_cast<const BDTabDati*>(unit.get())->GetViews();
          CheckColumns(views.GetMasterColumns());
          for (int i = 0; i < views.GetViewCount(); ++i) CheckColumns(*views.GetViewAt(i));
        }
        FuzzCheckSaveAndReopen(document);
      }
    }
  }
  ::close(descriptor);
  return 0;
}
