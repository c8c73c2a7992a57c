// Fuzz target: arbitrary bytes as a whole document file, read by the loader
// (header, versions, every record group, the content digest) into a document
// of a small kind that accepts whatever tables it gets.
//
// Input: the first byte is a control byte, the rest is the file.
//   bit 0: write a matching checksum into the header first, so that the
//          mutations reach the record groups
//   bit 1: clear the header's content-digest flag (a file of another writer:
//          the groups are read without the digest check)
//   bit 2: read the file also as the check of a written file reads it (its
//          rows read and let go, its figures gathered)
// A file that keeps the flag without a digest record is read unverified as
// well (seed "table_digest_flag_without_record").
// Besides "no crash, no hang, no leak, no unbounded allocation", a document
// that loads is saved, loaded again and saved again: the two saves must be
// the same bytes (the first save is the canonical form of what was read),
// and the check of a written file must accept the first save with the
// figures the save gathered.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSaveRoundTrip.h"
#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileFigures.h"
#include "document/FileKindFactory.h"
#include "document/PasswordHash.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "foundation/RigaList.h"
#include "foundation/TipoFileParsec.h"
#include "shell/MsgMgr.h"

namespace {

using MemoryFile = FuzzMemoryFile;

class FuzzKind : public QulAction {
 public:
  FuzzKind(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {}
  bool BindTables() override { return true; }
};

std::unique_ptr<QulAction> MakeFuzzKind(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<FuzzKind>(&file, type);
}

void Setup() {
  static MsgMgr messages;
  messages.showDialog = false;
  messages.SetBeeper([] {});
  SetMsgMgr(&messages);
  for (FileKindClass kind : {FileKindClass::kContDoppia, FileKindClass::kContCassa, FileKindClass::kContProsp1,
                             FileKindClass::kStoricoCambi, FileKindClass::kQulRubrica}) {
    SetFileKindMaker(kind, &MakeFuzzKind);
  }
}

// figures: gathered by the load (keepRows false: the check of a written
// file); null for an open.
std::unique_ptr<QulCartella> Load(const MemoryFile& memory, FileFigures* figures = nullptr, bool keepRows = true) {
  TipoFileParsec file(memory.Path());
  if (!file.Open(TipoFile::kModeRead, false)) return nullptr;
  TestataFile header;
  if (!ReadDocumentHeader(file, header)) return nullptr;
  DatiNuovaCartella params;
  params.kind = header.GetKind();
  std::unique_ptr<QulCartella> document = CreateDocumentForType(params);
  if (document == nullptr) return nullptr;
  CaricaSalvaCartella loader(&file, document.get());
  loader.GatherFigures(figures, keepRows);
  if (!loader.Load()) return nullptr;
  if (std::unique_ptr<QulCartella> replaced = loader.TakeReplacement()) return replaced;
  return document;
}

std::vector<uint8_t> Save(QulCartella& document, FileFigures* figures = nullptr) {
  MemoryFile memory;
  if (!memory.Ok()) return {};
  TipoFileParsec file(memory.Path());
  if (!file.Open(TipoFile::kModeWriteUpdate, false)) return {};
  CaricaSalvaCartella saver(&file, &document);
  saver.GatherFigures(figures, true);
  const bool ok = saver.Save();
  if (!file.Close() || !ok) std::abort();  // writing to memory does not fail
  return memory.Bytes();
}

// A clear-text password would be hashed on saving (slow by design): such
// documents are only loaded.
bool HasClearPassword(QulCartella& document) {
  const CStringW& stored = document.GetProperties().PW;
  if (stored.HasText() && !password_hash::IsHashed(stored)) return true;
  CStringW value;
  document.GetProperty(value, CStringW(kPropSection), CStringW(kPropBaseData), CStringW(u"PW"));
  return value.HasText() && !password_hash::IsHashed(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size < 1 || size > 65536) return 0;
  const uint8_t control = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  if (bytes.size() >= static_cast<size_t>(TestataFile::kHeaderSize) && (control & 3) != 0) {
    TestataFile header;
    header.FromBytes(bytes.data());
    if ((control & 2) != 0) header.contentFlags &= ~TestataFile::kContentDigest;
    header.checksum = header.ComputeChecksum();
    const auto fixed = header.ToBytes();
    std::copy(fixed.begin(), fixed.end(), bytes.begin());
  }
  MemoryFile input(bytes.data(), bytes.size());
  if (!input.Ok()) return 0;
  if ((control & 4) != 0) {
    FileFigures checked;
    Load(input, &checked, false);
  }
  std::unique_ptr<QulCartella> document = Load(input);
  if (document == nullptr || HasClearPassword(*document)) return 0;

  FileFigures written;
  const std::vector<uint8_t> first = Save(*document, &written);
  MemoryFile saved(first.data(), first.size());
  FileFigures read;
  if (Load(saved, &read, false) == nullptr) std::abort();  // the check accepts what this program writes
  if (read.lists != written.lists || read.contentDigest != written.contentDigest) std::abort();
  ByteStreamHash firstBytes;
  firstBytes.Add(first.data(), first.size());
  if (!(firstBytes == written.bytes)) std::abort();
  std::unique_ptr<QulCartella> again = Load(saved);
  if (again == nullptr) std::abort();  // what this program writes, it reads
  if (Save(*again) != first) std::abort();
  return 0;
}
