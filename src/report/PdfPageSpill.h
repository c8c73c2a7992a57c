#pragma once
// The finished pages of a PDF kept out of memory: the PDF library holds each
// page's drawing operations until the document is saved (and compresses
// them only then), which for a document of tens of thousands of pages is
// most of its memory. MovePage hands a finished page's operations to a
// thread of the spill that compresses them as the save would and appends
// them to a file without a name (removed from its folder as soon as it is
// made, so nothing of it stays behind whatever happens); back on the
// caller's thread (at a later MovePage or at Finish) the page's operations
// are freed and the page gets a reader of its region of that file. The save
// copies those bytes as they are: the saved PDF is byte for byte the one of
// pages kept in memory.
//
// A page is moved once it can no longer change: the device moves the
// current page when it adds the next one. A page that cannot be moved (the
// file cannot be written) keeps its operations in memory; nothing fails.
//
// The page's own dictionary (its media box, resources, fonts, links) also
// stays in the library's objects until the save, several kilobytes a page.
// StoreDictionary writes it, as the save would, into the file and, once it
// is there, frees its entries and the page's drawing state; the save copies
// those bytes in their place. Only for a page nothing changes any more,
// links and all.
//
// A page whose dictionary and operations are both in the file keeps nothing
// of its content stream in memory either: the content stream and its length
// (the two objects that follow the page) are written at the save by one
// object shared by all such pages, which copies the page's entries and
// bytes from the file. What stays of such a page is the page object itself
// (a few hundred bytes with its entry in the cross-reference table and in
// its page tree node) and a record of where its bytes lie.
//
// Threads: all calls come from the thread that draws the document; only the
// spill's own thread compresses and writes, and it touches nothing of the
// document but the handed-over operations (no libharu allocation, no
// document error). Finish must come before the document is saved, Stop
// before it is freed (the shared object goes with it); the file must
// outlive the save (the output owns both).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Report {

class PdfPageSpill {
 public:
  PdfPageSpill();
  ~PdfPageSpill();
  PdfPageSpill(const PdfPageSpill&) = delete;
  PdfPageSpill& operator=(const PdfPageSpill&) = delete;

  // Makes the file in the folder of the native path (the file the document
  // is written to); false when it cannot be made.
  bool Open(const std::string& besidePath);
  bool IsOpen() const { return m_descriptor >= 0; }

  // Hands the operations of a page (an HPDF_Page of the document, an
  // HPDF_Doc) over to be moved into the file; false, the page unchanged,
  // when the spill is not open or the page was moved before.
  bool MovePage(void* document, void* page);
  // Hands the finished page's dictionary entries over to be written into
  // the file, as the save would write them; once they are there the entries
  // are freed (the page, an HPDF_Page of the document, an HPDF_Doc). False,
  // the page unchanged, when the spill is not open, the page has something
  // open or was stored before, or the document is encrypted. A page whose
  // entries cannot be written keeps them.
  bool StoreDictionary(void* document, void* page);
  // The pages whose dictionaries are stored or handed over to be stored.
  size_t GetStoredDictionaries() const { return size_t(m_storedDictionaries); }
  // The memory the spill itself keeps for the pages it holds (the records
  // of where their bytes lie).
  size_t GetMemoryBytes() const;

  // Waits until every page handed over is moved (or, when it could not be
  // written, kept in memory as it was).
  void Finish();
  // Waits for the page being compressed and gives the pages not moved yet
  // back as they were; no more pages are moved, and the stored
  // dictionaries are no longer written. Takes the shared content stream
  // out of the document and frees it: before the document is freed, and
  // the document is not saved any more.
  void Stop();

  // The bytes at the offset; false when they cannot be read.
  bool Read(uint64_t offset, void* bytes, size_t length) const;

  // The pages handed over and not given back (moved or being moved).
  int GetMovedPages() const { return m_movedPages; }

  // For tests that measure what a page leaves in memory: each page handed
  // over is written (and its memory freed) before the call returns, in every
  // spill, until called again with false. Otherwise up to 64 pages may wait
  // for the spill's thread, more of them the busier the machine is.
  static void WaitForEachPageForTests(bool wait);

 private:
  struct Job;
  struct Shared;
  // A page whose dictionary entries are in the file: the page object's
  // number, where its entries lie and, when its content stream is written
  // by the shared object, where the stream's bytes lie (already filtered
  // with its filter).
  struct StoredPage {
    uint32_t page = 0;
    uint32_t entriesLength = 0;
    uint64_t entriesOffset = 0;
    uint64_t contentsOffset = 0;
    uint32_t contentsLength = 0;
    uint16_t contentsFilter = 0;
    bool sharedContents = false;
  };

  // The spill's thread: compresses and appends the jobs in order.
  void Work();
  bool Compress(Job& job);
  // Queues a job for the spill's thread (waiting while too many wait).
  void Enqueue(std::unique_ptr<Job> job);
  // Appends bytes at the end of the file; false (and the end unchanged) when
  // they cannot all be written. On the spill's thread.
  bool Append(const void* bytes, size_t length, uint64_t& offset);
  // On the caller's thread: the pages compressed so far get their readers.
  void CompleteFinished();
  void Complete(Job& job);
  void CompleteOperations(Job& job);
  void CompleteDictionary(Job& job);
  // The shared content stream of the document, made on first use; null
  // when it cannot be made.
  Shared* SharedFor(void* document);
  // Hands the moved content stream of a stored page (and its length) over
  // to the shared object; false, both unchanged, when they are not as the
  // library makes them.
  bool ShareContents(void* document, void* contents, StoredPage& stored);
  // Written by the save: a stored page's entries, and the entries and the
  // bytes of the content stream that follows it.
  int WriteStoredEntries(void* page, void* stream);
  int WriteSharedContents(void* stream);

  int m_descriptor = -1;
  // The end of the file: written on the spill's thread only.
  uint64_t m_end = 0;
  int m_movedPages = 0;
  bool m_stopped = false;

  std::thread m_worker;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_progress;
  // Under the mutex: waiting for the thread, being compressed, compressed.
  std::deque<std::unique_ptr<Job>> m_waiting;
  bool m_busy = false;
  bool m_quit = false;
  std::deque<std::unique_ptr<Job>> m_finished;
  // The stored pages by their page object's number, the one the save wrote
  // last (for the content stream that follows it) and the bytes read back.
  std::vector<StoredPage> m_storedPages;
  size_t m_writingPage = SIZE_MAX;
  std::string m_readBack;
  int m_storedDictionaries = 0;
  std::unique_ptr<Shared> m_shared;
};

}  // namespace Report
