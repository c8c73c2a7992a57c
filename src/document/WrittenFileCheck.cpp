// WrittenFileCheck: the streamed read-back of a written document file.

#include "document/WrittenFileCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "document/BDTabDati.h"
#include "document/CaricaSalvaCartella.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileFigures.h"
#include "document/FileKindFactory.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/TestataFile.h"
#include "foundation/TipoFile.h"
#include "foundation/TipoFileParsec.h"
#include "shell/MsgMgr.h"
#include "shell/TipoMessaggio.h"

namespace {

// A kind object that takes whatever tables the file holds: the read-back
// of a document whose kind the factory does not make (a kind of a test).
class ReadBackAnyTables : public QulAction {
 public:
  ReadBackAnyTables(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {}
  bool BindTables() override { return true; }
};

// The hash of the file's bytes, made on a thread of its own while the load
// reads the records (on this thread when no thread can be had).
class FileBytesHasher {
 public:
  explicit FileBytesHasher(const CStringW& path) : m_path(path) {
    try {
      m_thread = std::thread([this] { m_read = HashFileBytes(m_path, m_hash); });
    } catch (const std::system_error&) {
      m_read = HashFileBytes(m_path, m_hash);
    }
  }
  ~FileBytesHasher() { Wait(); }
  FileBytesHasher(const FileBytesHasher&) = delete;
  FileBytesHasher& operator=(const FileBytesHasher&) = delete;

  // The file was read whole and holds the bytes of expected.
  bool Matches(const ByteStreamHash& expected) {
    Wait();
    return m_read && m_hash == expected;
  }

 private:
  void Wait() {
    if (m_thread.joinable()) m_thread.join();
  }

  const CStringW m_path;
  ByteStreamHash m_hash;
  bool m_read = false;
  std::thread m_thread;
};

}  // namespace

bool HashFileBytes(const CStringW& path, ByteStreamHash& hash) {
  TipoFile file(path);
  if (!file.Open(TipoFile::kModeRead, false)) return false;
  const int64_t length = file.GetLength();
  if (length < 0) return false;
  // A block of the read-ahead's size at most, and no larger than the file:
  // a book is often much smaller, and every byte of the block is cleared.
  std::vector<unsigned char> block(static_cast<size_t>(std::min<int64_t>(length, TipoFile::kReadAheadBytes)));
  for (int64_t left = length; left > 0;) {
    const size_t part = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
    if (!file.Read(block.data(), 1, part)) return false;
    hash.Add(block.data(), part);
    left -= static_cast<int64_t>(part);
  }
  uint8_t more = 0;
  return !file.ReadByte(more);  // nothing after the length taken
}

bool WrittenFileReadsBack(const CStringW& path, const QulCartella& source, const FileFigures& written) {
  FileBytesHasher bytes(path);
  TipoFileParsec file(path);
  if (!file.Open(TipoFile::kModeRead, false)) return false;
  TestataFile header;
  if (!ReadDocumentHeader(file, header)) return false;
  std::unique_ptr<QulCartella> copy = CreateDocumentForType(DatiNuovaCartella(header.GetKind()), false);
  if (copy == nullptr) {
    copy = std::make_unique<QulCartella>(DatiNuovaCartella(header.GetKind()));
    copy->SetAction(std::make_unique<ReadBackAnyTables>(copy.get(), header.GetKind()));
  }
  // The read-back says nothing to the user: its messages are not the book's,
  // and set aside they never take the place of one in a full list.
  MsgMgr* messages = GetMsgMgr();
  const bool showDialog = messages != nullptr && messages->showDialog;
  FileFigures read;
  bool loaded = false;
  {
    MsgMgr::SetAsideScope aside(messages, MsgMgr::SetAsideScope::kAlways);
    CaricaSalvaCartella loader(&file, copy.get());
    loader.GatherFigures(&read, false);
    loaded = loader.Load();
  }
  if (messages != nullptr) messages->showDialog = showDialog;
  if (!loaded || read.lists != written.lists || read.contentDigest != written.contentDigest) return false;
  if (!bytes.Matches(written.bytes)) return false;
  for (const auto& unit : source.GetUnits()) {
    if (!unit->IsTable() || (!unit->IsSaved() && !unit->HasKindFlag())) continue;
    const auto* mine = static_cast<const BDTabDati*>(unit.get());
    const BDTabDati* back = copy->GetTable(mine->GetId());
    if (back == nullptr) return false;
    if (mine->IsSaved() && !back->IsSaved()) return false;
  }
  return true;
}
