// TipoFileParsec: the exact bytes of written records, reading them back, the
// old record form, and damaged files that must fail cleanly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/TipoFileParsec.h"
#include "../common/TestText.h"

namespace {

using Bytes = std::vector<unsigned char>;

using testtext::W;

// Owns one file on disk for the length of a scope. Tests declare it before the TipoFileParsec that
// uses it, so by reverse destruction the file outlives the reader or writer. A copy would make two
// objects remove the same path.
class TempFile {
 public:
  TempFile() {
    // mkstemp replaces the six X characters inside this string's own buffer, so the string must be
    // writable and path_ may be set only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillo_parsec_XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    ::close(fd);
    path_ = pattern;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  CStringW Path() const { return CStringW::FromStdUtf8(path_); }
  void Put(const Bytes& bytes) const {
    // Opening an ofstream this way truncates, so a second Put replaces the contents instead of
    // adding to them. The temporary stream closes at the end of the statement, so the bytes are in
    // the file when Put returns.
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes Get() const {
    std::ifstream in(path_, std::ios::binary);
    // The streambuf iterator takes every byte as it is, without skipping whitespace, and the empty
    // braces make the end iterator.
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// A current-form header.
Bytes Header(int key, int level, int flag, int32_t length, int reserved = 0) {
  // Going through unsigned gives a negative length its two's complement bytes: -3 is stored as FD
  // FF FF FF.
  const uint32_t l = static_cast<uint32_t>(length);
  // Ten bytes, low byte first: key (2), level (1), flag (1), length (4), reserved (2). The length
  // counts 16-bit units, not bytes, so a header with length 4 is followed by 8 payload bytes.
  return {static_cast<unsigned char>(key & 0xFF), static_cast<unsigned char>((key >> 8) & 0xFF),
          static_cast<unsigned char>(level), static_cast<unsigned char>(flag),
          static_cast<unsigned char>(l & 0xFF), static_cast<unsigned char>((l >> 8) & 0xFF),
          static_cast<unsigned char>((l >> 16) & 0xFF), static_cast<unsigned char>(l >> 24),
          static_cast<unsigned char>(reserved & 0xFF), static_cast<unsigned char>((reserved >> 8) & 0xFF)};
}

// An old-form header: length in bytes.
Bytes LegacyHeader(int key, int level, int length, int reserved = 0) {
  // Eight bytes, against ten in the current form: the length has two bytes here, and the fourth
  // byte is always 0. Key 900 is 0x0384 and so starts the header with 84 03.
  return {static_cast<unsigned char>(key & 0xFF), static_cast<unsigned char>((key >> 8) & 0xFF),
          static_cast<unsigned char>(level), 0,
          static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>((length >> 8) & 0xFF),
          static_cast<unsigned char>(reserved & 0xFF), static_cast<unsigned char>((reserved >> 8) & 0xFF)};
}

// Units as little-endian bytes, complemented when asked.
Bytes UnitBytes(const std::u16string& units, bool complement) {
  Bytes bytes;
  for (char16_t u : units) {
    // The complement is computed as an int and must be cut back to 16 bits. For u'A', 0x0041
    // becomes 0xFFBE and is stored as BE FF.
    const uint16_t v = complement ? static_cast<uint16_t>(~u) : static_cast<uint16_t>(u);
    bytes.push_back(static_cast<unsigned char>(v & 0xFF));
    bytes.push_back(static_cast<unsigned char>(v >> 8));
  }
  return bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// Takes the length from the string, so no terminating zero gets into the file.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace

// --- Writing --------------------------------------------------------------------

TEST(TipoFileParsecWrite, EmptyPayloadIsTenHeaderBytes) {
  // Both ways of writing a record without payload must give the same ten bytes, with flag 0
  // because there is nothing to complement. The level applies to records written after it is set:
  // the third byte is 0 in the first record and 3 in the second.
  TempFile file;
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeWriteUpdate, false));
  ASSERT_TRUE(records.WriteRecord(ContCampo(), 7));
  records.SetWritingLevel(3);
  ASSERT_TRUE(records.WriteHeaderRecord(7));
  ASSERT_TRUE(records.Close());
  EXPECT_EQ(file.Get(), (Bytes{0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
                               0x07, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(TipoFileParsecWrite, PayloadUnitsAreComplemented) {
  TempFile file;
  ContCampo payload;
  payload.SetField(1, u"A");
  // Copied into a string of its own, since a view into the payload would change along with it and
  // hide a writer that complements the caller's buffer in place.
  const std::u16string before(payload.View());
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeWriteUpdate, false));
  records.SetWritingLevel(2);
  ASSERT_TRUE(records.WriteRecord(payload, 1103));
  ASSERT_TRUE(records.Close());
  // Key 1103 = 0x044F, level 2, flag 1, length 4; then ~0001 ~0001 ~0000 ~0041.
  EXPECT_EQ(file.Get(), (Bytes{0x4F, 0x04, 0x02, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xBE, 0xFF}));
  EXPECT_EQ(std::u16string(payload.View()), before);  // the caller's record is unchanged
}

TEST(TipoFileParsecWrite, SectionBeginCarriesItsKeyInField9999) {
  TempFile file;
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeWriteUpdate, false));
  ASSERT_TRUE(records.WriteSectionBegin(1100));
  ASSERT_TRUE(records.Close());
  // An entry is the field number, its length as a low and a high unit, then the text. Here that is
  // 3 + 4 = 7 units, the length in the header. The key 1100 is thus stored twice, as a number in
  // the header and as decimal text in the field.
  const std::u16string units{9999, 4, 0, u'1', u'1', u'0', u'0'};
  EXPECT_EQ(file.Get(), Join({Header(1100, 0, 1, 7), UnitBytes(units, true)}));
}

TEST(TipoFileParsecWrite, OpenResetsTheWritingLevel) {
  TempFile file;
  TipoFileParsec records(file.Path());
  // A level set before Open is lost, which is why the other tests call SetWritingLevel after
  // opening.
  records.SetWritingLevel(4);
  ASSERT_TRUE(records.Open(TipoFile::kModeWriteUpdate, false));
  EXPECT_EQ(records.GetWritingLevel(), 0);
  EXPECT_FALSE(TipoFileParsec(W(u"")).WriteHeaderRecord(1));  // not open
}

// --- Reading ----------------------------------------------------------------------

TEST(TipoFileParsecRead, ReadsBackWhatWasWritten) {
  TempFile file;
  ContCampo first;
  first.SetField(1, u"A");
  ContCampo second;
  second.SetField(32700, u"\u20AC last");
  second.SetField(2, u"two");
  {
    // There is no Close here: the writer's scope must end before the reader below opens the same
    // path, so this test also relies on destruction to finish the file.
    TipoFileParsec records(file.Path());
    ASSERT_TRUE(records.Open(TipoFile::kModeWriteUpdate, false));
    ASSERT_TRUE(records.WriteSectionBegin(1000));
    // Takes the level from 0 to 1 for the two records inside the section. LowerLevel brings it
    // back to 0 for the closing record, giving the levels 0, 1, 1, 0 expected below.
    records.RaiseLevel();
    ASSERT_TRUE(records.WriteRecord(first, 1));
    ASSERT_TRUE(records.WriteRecord(second, 2));
    records.LowerLevel();
    ASSERT_TRUE(records.WriteHeaderRecord(9999));
  }
  struct Expected {
    int key;
    int level;
    const ContCampo* payload;
  };
  ContCampo section;
  // Must build the same units that WriteSectionBegin(1000) stored, because the payloads are
  // compared as raw units and not field by field.
  section.SetFieldInt(9999, 1000);
  const ContCampo empty;
  const Expected expected[] = {{1000, 0, &section}, {1, 1, &first}, {2, 1, &second}, {9999, 0, &empty}};

  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.key);
    ASSERT_TRUE(records.ReadRecord());
    EXPECT_EQ(records.GetCurrentKey(), e.key);
    EXPECT_EQ(records.GetCurrentLevel(), e.level);
    EXPECT_EQ(records.GetCurrentHeader().inverted, 0);  // cleared after complementing
    EXPECT_EQ(records.GetCurrentHeader().length, static_cast<int32_t>(e.payload->GetLength()));
    EXPECT_EQ(records.GetCurrentPayload().View(), e.payload->View());
  }
  // The end of the file: the read fails and the current record is cleared.
  EXPECT_FALSE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentKey(), 0);
  EXPECT_EQ(records.GetCurrentLevel(), 0);
  // ENODATA stands for a clean end of the file as well as for a record cut short, as the damaged
  // cases below show, so the code alone does not tell the two apart.
  EXPECT_EQ(records.GetLastError(), ENODATA);
}

// Records are read through a window of a megabyte at a time; the file's own
// position, plain reads, seeks and the end test still see the records'
// places, and a record larger than the window comes whole.
TEST(TipoFileParsecRead, ReadAheadIsInvisibleToTheFilesOtherOperations) {
  TempFile file;
  const std::u16string small{1, 1, 0, u'A'};
  std::u16string large{1, 0, 0};
  const uint32_t largeCount = 700000;  // 1.4 MB of payload
  // The entry length is split over two units: 700000 is 0x000AAE60, so the low unit is 0xAE60 and
  // the high unit 0x000A. With the three leading units the payload has 700003 units, or 1400006
  // bytes, more than one window holds.
  large[1] = static_cast<char16_t>(largeCount & 0xFFFF);
  large[2] = static_cast<char16_t>(largeCount >> 16);
  for (uint32_t i = 0; i < largeCount; ++i) large.push_back(static_cast<char16_t>(u'a' + i % 26));
  const Bytes bytes = Join({Header(1, 0, 1, 4), UnitBytes(small, true), Header(2, 0, 1, static_cast<int32_t>(large.size())),
                            UnitBytes(large, true), Header(3, 1, 1, 4), UnitBytes(small, true), Header(4, 1, 0, 0)});
  file.Put(bytes);
  // Ten header bytes plus four units of two bytes, so the second record starts at 18.
  const int64_t afterFirst = 10 + 8;
  const int64_t afterSecond = afterFirst + 10 + 2 * static_cast<int64_t>(large.size());

  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.Tell(), afterFirst);
  // Testing for the end may have to look at the file, so Tell is checked on both sides of it to
  // show that the position stays put.
  EXPECT_FALSE(records.IsEof());
  EXPECT_EQ(records.Tell(), afterFirst);
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentKey(), 2);
  EXPECT_EQ(records.GetCurrentPayload().View(), std::u16string_view(large));
  EXPECT_EQ(records.Tell(), afterSecond);
  // A plain read takes the bytes right after the last record.
  unsigned char header[10] = {};
  // This takes the third record's header without its payload and leaves the position in the middle
  // of a record. A ReadRecord from here would take payload bytes for a header, hence the seek that
  // follows.
  ASSERT_TRUE(records.Read(header, 1, sizeof header));
  EXPECT_EQ(Bytes(header, header + 10), Header(3, 1, 1, 4));
  EXPECT_EQ(records.Tell(), afterSecond + 10);
  // Back to the second record by a seek.
  ASSERT_TRUE(records.Seek(afterFirst));
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentKey(), 2);
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentKey(), 3);
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"A"));
  // Ending the read-ahead must leave the position at the end of the third record (10 + 8 = 18
  // bytes past the second), not at the end of what was buffered, so that the next ReadRecord finds
  // record 4.
  records.EndReadAhead();
  EXPECT_EQ(records.Tell(), afterSecond + 18);
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentKey(), 4);
  EXPECT_EQ(records.Tell(), static_cast<int64_t>(bytes.size()));
  EXPECT_FALSE(records.ReadRecord());
  EXPECT_EQ(records.GetLastError(), ENODATA);
}

// A payload another record shares keeps its text when the next record is
// read; one nobody shares is overwritten in place.
TEST(TipoFileParsecRead, SharedPayloadSurvivesTheNextRecord) {
  TempFile file;
  const std::u16string first{1, 3, 0, u'o', u'n', u'e'};
  const std::u16string second{1, 4, 0, u't', u'w', u'o', u'!'};
  file.Put(Join({Header(1, 0, 1, 6), UnitBytes(first, true), Header(2, 0, 1, 7), UnitBytes(second, true),
                 Header(3, 0, 1, 6), UnitBytes(first, true)}));
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  ASSERT_TRUE(records.ReadRecord());
  // This copy is what makes the first payload shared during the next read.
  const ContCampo kept = records.GetCurrentPayload();
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(kept.GetField(1), W(u"one"));
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"two!"));
  // The copy above holds the first record's text, so nobody shares this second payload. The third
  // one is shorter, 6 units against 7, and must land at the same address.
  const char16_t* reused = records.GetCurrentPayload().GetRawBuffer();
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"one"));
  EXPECT_EQ(records.GetCurrentPayload().GetRawBuffer(), reused);
}

TEST(TipoFileParsecRead, FlagDecidesComplementing) {
  TempFile file;
  const std::u16string units{1, 1, 0, u'A'};
  // Flag 0: the units are stored as they are; flag 2 is not 1 either.
  file.Put(Join({Header(5, 1, 0, 4), UnitBytes(units, false), Header(6, 1, 2, 4),
                 UnitBytes(units, false), Header(8, 1, 0, -3)}));
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"A"));
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"A"));
  // The flag is kept as it was read. It is changed to 0 just for records that were complemented,
  // that is for flag 1.
  EXPECT_EQ(records.GetCurrentHeader().inverted, 2);
  // A negative length means no payload.
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentKey(), 8);
  EXPECT_TRUE(records.GetCurrentPayload().IsEmpty());
}

// Each case puts one damaged record after a good one, so the checks on the cleared state prove
// that nothing of the good record, key 3 and level 1, is left over after the failure.
TEST(TipoFileParsecRead, DamagedRecordsFailAndClearTheCurrentRecord) {
  const std::u16string good{1, 1, 0, u'A'};
  const Bytes valid = Join({Header(3, 1, 1, 4), UnitBytes(good, true)});
  struct Case {
    const char* name;
    Bytes tail;  // after one valid record
    int error;
    bool peeked;  // PeekRawRecord gives the record (its payload's form is the caller's)
  };
  // ENODATA is expected where the file runs out of bytes, EBADMSG where the bytes are there but
  // contradict the format. The length 0x7FFFFFFF asks for almost 4 GB and has to fail against the
  // file's size. The entry length units 0xFFFF 0xFFFF together make -1.
  const Case cases[] = {
      {"truncated header", Bytes{0x03, 0x00, 0x01, 0x01, 0x04}, ENODATA, false},
      {"reserved field not 0", Join({Header(4, 1, 1, 4, 1), UnitBytes(good, true)}), EBADMSG, false},
      {"payload longer than the file",
       Join({Header(4, 1, 1, 0x7FFFFFFF), UnitBytes(good, true)}), ENODATA, false},
      // Five of the eight payload bytes: more than half, still a failure.
      {"payload cut short", Join({Header(4, 1, 1, 4), Bytes{0xFE, 0xFF, 0xFE, 0xFF, 0xFF}}),
       ENODATA, false},
      {"last entry claims more units than the payload holds",
       Join({Header(4, 1, 1, 4), UnitBytes(std::u16string{1, 9, 0, u'A'}, true)}), EBADMSG, true},
      {"negative entry length",
       Join({Header(4, 1, 1, 4), UnitBytes(std::u16string{1, 0xFFFF, 0xFFFF, u'A'}, true)}),
       EBADMSG, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file;
    file.Put(Join({valid, c.tail}));
    TipoFileParsec records(file.Path());
    ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
    ASSERT_TRUE(records.ReadRecord());
    EXPECT_EQ(records.GetCurrentKey(), 3);
    EXPECT_FALSE(records.ReadRecord());
    EXPECT_EQ(records.GetCurrentKey(), 0);
    EXPECT_EQ(records.GetCurrentLevel(), 0);
    EXPECT_EQ(records.GetCurrentHeader().length, 0);
    EXPECT_TRUE(records.GetCurrentPayload().IsEmpty());
    EXPECT_EQ(records.GetLastError(), c.error);

    // A peek takes nothing: the record then fails to read in the same way.
    TipoFileParsec peeking(file.Path());
    ASSERT_TRUE(peeking.Open(TipoFile::kModeRead, false));
    ASSERT_TRUE(peeking.ReadRecord());
    TipoFileParsec::RecordHeader header;
    size_t size = 0;
    // A peek succeeds when the header is good and the whole payload is present. Entries inside the
    // payload are not checked, so the last two cases give a pointer here and still fail in
    // ReadRecord.
    EXPECT_EQ(peeking.PeekRawRecord(header, size) != nullptr, c.peeked);
    // Still right after the valid record: 10 header bytes and 8 of payload. The failed peeks must
    // leave the error at 0 as well.
    EXPECT_EQ(peeking.Tell(), 18);
    EXPECT_EQ(peeking.GetLastError(), 0);
    EXPECT_FALSE(peeking.ReadRecord());
    EXPECT_EQ(peeking.GetLastError(), c.error);
  }
}

TEST(TipoFileParsecRead, RawRecordsAsStoredAndInTheDigestsForm) {
  const std::u16string units{1, 2, 0, u'A', u'b'};
  const Bytes first = Join({Header(1103, 3, 1, 5), UnitBytes(units, true)});
  const Bytes plain = Join({Header(2, 4, 0, 5), UnitBytes(units, false)});  // not complemented
  const Bytes empty = Header(7, 4, 1, 0);                                    // flag 1, no payload
  TempFile file;
  file.Put(Join({first, plain, empty}));
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  TipoFileParsec::RecordHeader header;
  size_t size = 0;
  // Loops over pointers so that the check below can tell by address which record it has.
  for (const Bytes* stored : {&first, &plain, &empty}) {
    const unsigned char* raw = records.PeekRawRecord(header, size);
    ASSERT_NE(raw, nullptr);
    ASSERT_EQ(size, stored->size());
    // Works on a copy, because ToDigestForm rewrites the record in place and raw points to the
    // reader's bytes.
    Bytes bytes(raw, raw + size);
    EXPECT_EQ(bytes, *stored);
    EXPECT_EQ(TipoFileParsec::ParseHeader(raw).key, header.key);
    // The digest's form: the complemented payload decoded and its flag 0;
    // the others as stored.
    TipoFileParsec::ToDigestForm(bytes.data());
    // The empty record keeps its flag 1: with no payload nothing is decoded, so the flag is not
    // cleared either.
    EXPECT_EQ(bytes, stored == &first ? Join({Header(1103, 3, 0, 5), UnitBytes(units, false)}) : *stored);
    // A peek does not move on, so without this call the next round would see the same record
    // again. The size covers header and payload.
    records.SkipRawRecord(size);
  }
  EXPECT_EQ(records.Tell(), static_cast<int64_t>(first.size() + plain.size() + empty.size()));
  EXPECT_EQ(records.PeekRawRecord(header, size), nullptr);
  // Taken raw or read, the records are the same.
  ASSERT_TRUE(records.Seek(static_cast<int64_t>(first.size())));
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"Ab"));
  char16_t decoded[5] = {};
  // Skips the ten header bytes. The count is in units, so 5 here stands for 10 bytes.
  TipoFileParsec::DecodeUnits(first.data() + 10, 5, true, decoded);
  EXPECT_EQ(std::u16string(decoded, 5), units);
}

TEST(TipoFileParsecRead, ZeroUnitsAfterTheLastEntryPassTheCheck) {
  TempFile file;
  const std::u16string units{1, 1, 0, u'A', 0, 0};
  file.Put(Join({Header(3, 1, 1, 6), UnitBytes(units, true)}));
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"A"));
  // The two zero units are accepted but not trimmed: the length stays 6, although the entry itself
  // takes 4.
  EXPECT_EQ(records.GetCurrentPayload().GetLength(), 6u);
}

TEST(TipoFileParsecRead, SizeIsMeasuredAgainAfterClose) {
  TempFile file;
  const std::u16string units{1, 1, 0, u'A'};
  const Bytes record = Join({Header(3, 1, 1, 4), UnitBytes(units, true)});
  file.Put(record);
  TipoFileParsec records(file.Path());
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  ASSERT_TRUE(records.ReadRecord());
  // One record of 18 bytes has been read and the file ends there, so asking for one more byte
  // fails while asking for none succeeds.
  EXPECT_FALSE(records.HasBytesLeft(1));
  EXPECT_TRUE(records.HasBytesLeft(0));
  records.Close();
  // The file grows from 18 to 36 bytes while closed. With the old size still in use, the second
  // record would seem to lie past the end.
  file.Put(Join({record, record}));
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  ASSERT_TRUE(records.ReadRecord());
  ASSERT_TRUE(records.ReadRecord());  // the second payload fits the new size

  TempFile empty;
  TipoFileParsec none(empty.Path());
  ASSERT_TRUE(none.Open(TipoFile::kModeRead, false));
  EXPECT_FALSE(none.HasBytesLeft(0));  // an empty file has no size to check against
  EXPECT_FALSE(none.ReadRecord());
}

// --- The old record form -----------------------------------------------------------

TEST(TipoFileParsecLegacy, ComplementRecordsAreConsumed) {
  TempFile file;
  // The literals are split because a hex escape takes every hex digit after it, and "\x02ab" would
  // be read as one character. Each field is a 0x01 byte, a number byte and the text. The number
  // byte is one above the field number: 0x02 gives field 1 and 0x03 gives field 2. That makes 4 +
  // 3 = 7 bytes.
  const std::string fieldText = "\x01\x02" "ab\x01\x03" "c";
  Bytes complemented;
  for (unsigned char b : fieldText) {
    complemented.push_back(static_cast<unsigned char>(~b));
  }
  file.Put(Join({LegacyHeader(10, 1, 7), Text(fieldText),  // plain
                 LegacyHeader(900, 1, 0),                  // complement on
                 LegacyHeader(11, 2, 7), complemented,     //
                 LegacyHeader(901, 1, 0),                  // complement off
                 LegacyHeader(12, 1, 7), Text(fieldText)}));
  TipoFileParsec records(file.Path());
  // Selects the old record form, and is set before Open in each of these tests.
  records.SetRecordVersion(300);
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  // Five records are stored but three reads are enough: 900 and 901 switch the complementing and
  // are passed over within ReadRecord, so their keys never reach the caller.
  for (int key : {10, 11, 12}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(records.ReadRecord());
    EXPECT_EQ(records.GetCurrentKey(), key);
    EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"ab"));
    EXPECT_EQ(records.GetCurrentPayload().GetField(2), W(u"c"));
  }
  // The level of record 12, not the 2 of record 11 before it.
  EXPECT_EQ(records.GetCurrentLevel(), 1);
  EXPECT_FALSE(records.GetLegacyComplementMode());
  EXPECT_FALSE(records.ReadRecord());
  EXPECT_EQ(records.GetCurrentKey(), 0);
}

TEST(TipoFileParsecLegacy, ComplementStopsAtTheFirstZeroByte) {
  TempFile file;
  // ~0x01 ~0x02 ~'x', then a zero byte and bytes that stay as they are.
  file.Put(Join({LegacyHeader(900, 0, 0), LegacyHeader(5, 1, 6),
                 Bytes{0xFE, 0xFD, static_cast<unsigned char>(~'x'), 0x00, 0x01, 0x03}}));
  TipoFileParsec records(file.Path());
  records.SetRecordVersion(300);
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  ASSERT_TRUE(records.ReadRecord());
  // The mode outlasts the read that met record 900 and would apply to later records until a 901
  // turns it off.
  EXPECT_TRUE(records.GetLegacyComplementMode());
  // The first three bytes decode to 0x01 0x02 'x', which is field 1 with the text "x". What
  // follows the zero byte adds no field with text.
  EXPECT_EQ(records.GetCurrentPayload().CountNonEmpty(), 1);
  EXPECT_EQ(records.GetCurrentPayload().GetField(1), W(u"x"));
}

TEST(TipoFileParsecLegacy, DamagedOldRecordsFail) {
  // Unlike the cases for the current form, these carry no error code: the test asks just for some
  // nonzero error.
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The last case announces 9 payload bytes and supplies 4.
  const Case cases[] = {
      {"truncated header", Bytes{0x05, 0x00, 0x01}},
      {"reserved not 0", Join({LegacyHeader(5, 1, 2, 7), Text("\x01\x02")})},
      {"payload cut short", Join({LegacyHeader(5, 1, 9), Text("\x01\x02" "ab")})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file;
    file.Put(c.bytes);
    TipoFileParsec records(file.Path());
    records.SetRecordVersion(300);
    ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
    EXPECT_FALSE(records.ReadRecord());
    EXPECT_EQ(records.GetCurrentKey(), 0);
    EXPECT_NE(records.GetLastError(), 0);
  }
  // Garbage in the field text is read as far as it makes fields.
  TempFile file;
  file.Put(Join({LegacyHeader(6, 1, 6), Bytes{0xFF, 0x01, 0x01, 0x41, 0x01, 0x02}}));
  TipoFileParsec records(file.Path());
  records.SetRecordVersion(300);
  ASSERT_TRUE(records.Open(TipoFile::kModeRead, false));
  // The old form is more lenient than the current one: all six announced bytes are present, so the
  // read succeeds, and text that makes no usable field gives an empty payload instead of an error.
  ASSERT_TRUE(records.ReadRecord());
  EXPECT_TRUE(records.GetCurrentPayload().IsEmpty());
}
