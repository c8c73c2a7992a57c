#pragma once
// CaricaSalvaCartella: the loader and saver of one document file. It ties one
// record file (TipoFileParsec) to one document (QulCartella) for one load or
// one save and owns neither.
//
// The file: the 80-byte header (TestataFile), zero bytes up to offset 100,
// then the records. The current format (version 500) is one file group 1102:
//   rec 1 first table id, kept integer   rec 2 the four version texts
//   rec 5 option fields (without 2000)    grp 1103 properties
//   grp 1115 reserved                     grp 1102 x5 the document's row lists
//   grp 1111 x n the saved tables (unit record 1110, rec 1, memorized texts
//   and rows 1102, views 1106 > view 1104 > page setup 1111, columns 1105 >
//   data type 1110)
//   rec 9998 content digest               rec 9999 end of the file group
// Integers are decimal text fields, absent when 0; flags are 1 or absent.
// Readers read the fields they know and pass over everything else.
//
// The content digest (written by this program, announced by bit 0 of the
// header's content flags) is the SHA-256 of the first 100 bytes of the file
// followed by every record before it, each as key (16 bits), level, the
// inverted flag as read, length (32 bits), 0 (16 bits) and the payload units,
// all little-endian. Where a file that announces it carries the record, the
// record must match and the file group end with a plain record 9999; so any
// changed byte of such a file fails the load, short of one that turns the
// digest record into another record. A file that announces it without the
// record (another writer may set the bit), and a file without the flag, are
// read as the format has always been read, unverified.
//
// Version 500 is read directly; 300 and 400 go to the converters installed
// with SetVersionConverter (without one the load fails); newer versions are
// refused with message 3119; a sub-version at 500 gives message 3118 and the
// load goes on.
//
// Errors: nothing throws. Load and Save answer false on any failure; the
// document is then incomplete and the caller discards it (Load) or the
// partial file (Save).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/FileFigures.h"
#include "document/TestataFile.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/RigaList.h"

class BDTabDati;
class ColonnaList;
class Colonna;
class DefTabStampa;
class QulCartella;
class QulDataUnit;
class Riga;
class TipoDato;
class TipoFileParsec;
class TipoVisteList;

class CaricaSalvaCartella {
 public:
  // Record keys of the current format.
  static constexpr int kFileGroup = 1102;
  static constexpr int kRowListGroup = 1102;
  static constexpr int kRowGroup = 1103;
  static constexpr int kPropertiesGroup = 1103;
  static constexpr int kReservedGroup = 1115;
  static constexpr int kTableGroup = 1111;
  static constexpr int kUnitGroup = 1110;
  static constexpr int kViewsGroup = 1106;
  static constexpr int kViewGroup = 1104;
  static constexpr int kPageSetupGroup = 1111;
  static constexpr int kColumnGroup = 1105;
  static constexpr int kDataTypeGroup = 1110;
  // After the digest record of a book saved as the kind's full recheck left
  // it (QulCartella::IsSavingRechecked): the content digest again, which
  // proves the figures of that content are the recheck's
  // (QulCartella::IsReadAsRechecked). Readers that do not know it pass over
  // it; content sealed again by another writer has another digest.
  static constexpr int kRecheckedRecord = 9997;
  static constexpr int kDigestRecord = 9998;
  static constexpr int kEndRecord = 9999;
  static constexpr int kScratchFieldCount = 10;
  // Rows read between two updates of the progress bar.
  static constexpr int kProgressRowStep = 15;
  static constexpr int kRowHeadFields = 8;  // fields 1 to 8 of a row's head record

  CaricaSalvaCartella(TipoFileParsec* file, QulCartella* document);
  ~CaricaSalvaCartella();
  CaricaSalvaCartella(const CaricaSalvaCartella&) = delete;
  CaricaSalvaCartella& operator=(const CaricaSalvaCartella&) = delete;

  // Reads the open record file into the document; true when it is complete.
  bool Load();
  // From the next Load or Save on, figures gathers what is read or written
  // (null: nothing is gathered): the figures of every row list; a save also
  // the content digest and the hash of every byte it wrote. With keepRows
  // false a load is the check of a written file: it keeps the rows of the
  // settings table only, every other row is read and checked as an open
  // reads it (records, payload forms, head fields) and then let go, so that
  // the check never holds the book a second time; the content digest is not
  // computed again (the caller compares the file's bytes with the ones
  // written) but the digest record's value is taken into figures, and the
  // plain end record after it is checked as an open checks it.
  void GatherFigures(FileFigures* figures, bool keepRows);
  // The digest of a row's saved values, as RowListFigures adds it.
  static uint64_t RowDigest(const Riga& row);
  // The content digest a save of the document would write now (the text of
  // the digest record), made by this saver over a stream that keeps no byte:
  // no file is touched and no progress shown. Empty when the writer failed.
  static CStringW DigestOfSave(QulCartella& document);
  // The same with each row's fields in the order of their keys: a row keeps
  // its fields in the order they were last set, so a recheck that writes a
  // balance again with the same text moves it and changes DigestOfSave.
  // Two states of a book give the same digest here when every cell holds
  // the same text. Empty when the writer failed.
  static CStringW DigestOfCells(QulCartella& document);
  // After a load: whether the content digest was there (and so matched).
  bool IsContentVerified() const { return m_digestChecked; }
  // Writes the header and the file group into the record file open for
  // writing; true when every write succeeded.
  bool Save();
  bool ReadCurrentFormat();
  bool WriteCurrentFormat();
  // Binds the settings table, loads the properties, fixes up the tables.
  bool FinishLoad();

  // Rows of a row list are read in batches of rowsPerBatch rows (0: record
  // by record), decoded on workers threads (-1: as many as the machine
  // allows, 0: on the loading thread). For tests that compare the ways.
  static void SetRowBatching(int rowsPerBatch, int workers);
  static constexpr int kRowsPerBatch = 2048;  // in use unless a test sets another
  enum class RowRecordUse : uint8_t;

  TipoFileParsec* GetRecordFile() const { return m_file; }
  QulCartella* GetDocument() const { return m_document; }
  TestataFile& GetHeader() { return m_header; }
  // A converter that builds a new document in place of the one being loaded
  // hands it over here: the loader goes on with it (FinishLoad and every
  // later step act on it). The caller owns the document it gave the loader,
  // so after Load it takes the new one with TakeReplacement and drops its
  // own; null when no converter replaced it.
  void ReplaceDocument(std::unique_ptr<QulCartella> document);
  std::unique_ptr<QulCartella> TakeReplacement();
  // A converter that already asked for the file's password marks it, so
  // that the open does not ask a second time.
  void SetPasswordChecked() { m_passwordChecked = true; }
  bool IsPasswordChecked() const { return m_passwordChecked; }
  // Working storage of the converters of older versions.
  RigaList& GetScratchRows() { return m_scratchRows; }
  ContCampo& GetScratchFields(int index) { return m_scratchFields[index]; }

 private:
  class Digest;

  // Reading: the next record, after adding the one left to the digest.
  bool Next();
  int Level() const;
  int Key() const;
  const ContCampo& Payload() const;
  // Opens a nested group: reads past the section-begin record and gives the
  // level of the group's records.
  bool Enter(int& level);
  // Reads a nested group record by record: read gets the key and payload of
  // each record of the group's own level; deeper records are passed over.
  bool ReadGroupRecords(const std::function<void(int key, const ContCampo& payload)>& read);
  bool ReadFileGroupRecord(int key, bool& done);
  // Reads a row-list group into the list that choose gives for its kind
  // (null: the rows are dropped).
  // tableId: the table whose lists they are (0: the document's own).
  bool ReadRowList(const std::function<RigaList*(int kind)>& choose, int32_t tableId);
  bool ReadRow(Riga& row);
  // Whether the rows of the table's lists are kept (see GatherFigures).
  bool KeepsRowsOf(int32_t tableId) const;
  struct RowBatch;
  class RowDecoders;
  bool CanReadRowsInBatches() const;
  // target null: the rows are read, checked and counted in figures, and let
  // go. figures null: none are gathered.
  bool ReadRowsInBatches(RigaList* target, RowListFigures* figures, int listLevel, int& rowsRead, bool& batching);
  bool WalkRows(RowBatch& batch, int listLevel, bool& batching);
  // The whole rows that stand in the bytes read ahead (stored, available
  // bytes), added to the batch as WalkRows adds them: answers how many bytes
  // they take; rowsEnd when a record that begins no row of the list follows.
  static size_t TakeWholeRows(RowBatch& batch, const unsigned char* stored, size_t available, int listLevel,
                              bool& rowsEnd);
  // One row added record by record through PeekRawRecord (a row that does
  // not stand whole in the bytes read ahead); false as WalkRows.
  bool WalkOneRow(RowBatch& batch, int listLevel, bool& batching);
  static void DecodeRowBatch(RowBatch& batch, bool forDigest);
  // A row of the batch (its records from firstRecord on) decoded and
  // checked into scratch texts and let go, its digest added to the batch's;
  // false when a payload is not well formed.
  static bool DecodeRowForCheck(RowBatch& batch, uint32_t firstRecord, uint32_t recordCount, ContCampo parts[5]);
  // Hands whole records in the digest's form (bytes from start on) to the
  // digest; bytes is left empty, with its memory or other memory to reuse.
  void DigestRecords(std::vector<unsigned char>& bytes, size_t start);
  static void ReadRowHead(const ContCampo& payload, Riga& row);
  bool ReadProperties();
  bool SkipGroup();
  bool ReadTable(BDTabDati& table);
  bool ReadUnitRecord(QulDataUnit& unit);
  bool ReadViews(TipoVisteList& views);
  bool ReadView(ColonnaList& view);
  bool ReadPageSetup(DefTabStampa& setup);
  bool ReadColumn(Colonna& column);
  bool ReadDataType(TipoDato& type);
  bool CheckDigestRecord();
  bool CheckEndRecord();
  void ProgressRows(int rowsRead);

  // Writing.
  bool Put(const ContCampo& payload, int key);
  // A row's field set: as it stands, or in key order (m_fieldsInKeyOrder).
  bool PutFields(const ContCampo& fields, int key);
  static CStringW DigestOfSaveWith(QulCartella& document, bool fieldsInKeyOrder);
  bool PutUnits(const char16_t* units, uint32_t count, int key);
  bool PutEmpty(int key);
  // Writes the records gathered in m_out and hands them to the digest.
  bool FlushOut();
  bool Begin(int key);
  void End();
  bool WriteFileGroupRecords();
  bool WriteProperties();
  bool WriteReserved();
  bool WriteRowList(const RigaList& list, bool withProgress, int32_t tableId);
  bool WriteRow(const Riga& row);
  bool WriteTable(BDTabDati& table);
  bool WriteUnitRecord(const QulDataUnit& unit);
  bool WriteViews(const TipoVisteList& views);
  bool WriteView(const ColonnaList& view);
  bool WritePageSetup(const DefTabStampa& setup);
  bool WriteColumn(const Colonna& column);
  bool WriteDataType(const TipoDato& type);

  QulCartella* m_document;
  TipoFileParsec* m_file;
  TestataFile m_header;
  RigaList m_scratchRows;
  ContCampo m_scratchFields[kScratchFieldCount];
  std::unique_ptr<Digest> m_digest;  // running while a digest is read or written
  bool m_hasCurrent = false;         // a record has been read
  // Reused while saving: the last group-begin record and its key, the head
  // record of a row.
  ContCampo m_beginPayload;
  int m_beginKey = 0;
  std::vector<char16_t> m_rowHead;
  // While a digest is written: the records gathered as they stand in the
  // file, written and hashed a batch at a time.
  std::vector<unsigned char> m_out;
  bool m_digestChecked = false;
  // A save for its digest only: no progress is shown.
  bool m_quiet = false;
  // A digest-only save that writes each row's fields in key order.
  bool m_fieldsInKeyOrder = false;
  // Reused by PutFields for a row whose fields are not in key order: its
  // entries' keys and places, and the record in key order.
  std::vector<std::pair<int, int>> m_sortedEntries;
  std::vector<char16_t> m_sortedUnits;
  // The digest record's value of the last save.
  CStringW m_savedDigest;
  // The content digest the load checked, for the record after it.
  CStringW m_checkedDigest;
  int m_rowsRead = 0;
  FileFigures* m_figures = nullptr;  // see GatherFigures
  bool m_keepRows = true;
  bool m_checkingWritten = false;  // a load that checks a written file
  std::unique_ptr<QulCartella> m_replacement;  // a converter's new document
  bool m_passwordChecked = false;
};

// A converter of an older file version: reads the groups of the open record
// file (standing on the first record after the header) into the loader's
// document, or builds a new document from them and hands it to
// ReplaceDocument. True when the document is complete; the loader then runs
// FinishLoad on it. Installed by the converters' module; null removes it.
using VersionConverter = bool (*)(CaricaSalvaCartella& loader);
VersionConverter SetVersionConverter(int fileVersion, VersionConverter converter);
// The file versions a converter is installed for, oldest first.
std::vector<int> ConvertedFileVersions();
