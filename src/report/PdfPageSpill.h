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
// StoreDictionary writes it, as the save would, into bytes kept by the
// spill (a few hundred a page) and frees its entries; the save writes those
// bytes in their place. Only for a page nothing changes any more, links and
// all.
//
// Threads: all calls come from the thread that draws the document; only the
// spill's own thread compresses and writes, and it touches nothing of the
// document but the handed-over operations (no libharu allocation, no
// document error). Finish must come before the document is saved, Stop
// before it is freed; the file must outlive the save (the output owns both).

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
  // Writes the finished page's dictionary entries now and frees them (the
  // page, an HPDF_Page of the document, an HPDF_Doc); false, the page
  // unchanged, when they cannot be written or the document is encrypted.
  bool StoreDictionary(void* document, void* page);
  // The pages whose dictionaries are stored.
  size_t GetStoredDictionaries() const { return m_storedPages.size(); }

  // Waits until every page handed over is moved (or, when it could not be
  // written, kept in memory as it was).
  void Finish();
  // Waits for the page being compressed and gives the pages not moved yet
  // back as they were; no more pages are moved, and the stored
  // dictionaries are no longer written. Before the document is freed.
  void Stop();

  // The bytes at the offset; false when they cannot be read.
  bool Read(uint64_t offset, void* bytes, size_t length) const;

  // The pages handed over and not given back (moved or being moved).
  int GetMovedPages() const { return m_movedPages; }

 private:
  struct Job;
  // The spill's thread: compresses and appends the jobs in order.
  void Work();
  bool Compress(Job& job);
  // Appends bytes at the end of the file; false (and the end unchanged) when
  // they cannot all be written. On the spill's thread.
  bool Append(const void* bytes, size_t length, uint64_t& offset);
  // On the caller's thread: the pages compressed so far get their readers.
  void CompleteFinished();
  void Complete(Job& job);
  // Takes the stored dictionaries out of the registry.
  void ForgetDictionaries();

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
  // The stored dictionaries' entries, one after the other, and the pages
  // they belong to (the save finds a page's bytes through a registry of
  // the process, by its page).
  std::string m_storedBytes;
  std::vector<void*> m_storedPages;
};

}  // namespace Report
