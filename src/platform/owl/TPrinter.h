#pragma once
// A printer: the system's default printer, or a PDF file standing in for it,
// its set-up and print dialogs, and the print loop over a print-out's pages.
// Print jobs draw through a TPrintDC.
//
// Without any installed printer the printer is a PDF file on the paper of
// the user's locale: its device name is "PDF", and a job needs an output
// file (SetOutputFile) before it can print. The print dialog's own PDF
// choice (a file named there) counts as a printer as well.
//
// Print (parent, print-out, prompt): with prompt the print dialog shows the
// dialog data (pages, copies, collate) first and Cancel ends the job before
// it starts. Then the print-out gets the job's context and page size in
// device units {HORZRES, VERTRES}, CreateAbortWindow makes the progress window
// (none by default), and each page of the range (all pages, or From..To when
// the data has PD_PAGENUMS) that the print-out has is printed; before each
// page the progress window's control 104 gets WM_SETNUMBER with the page
// number and control 105 the last page of the range. Between pages the
// desktop's events are handled, so the progress window's Cancel can set the
// user abort (SetUserAbort with the job's context), which ends the job at the
// next page.
//
// A job's pages are drawn into a spool file (PDF) first. Only a job that
// ends well reaches its target: the output file is replaced by the spool
// file, or the spool file goes to the printer's queue. A cancelled or failed
// job leaves nothing: no output file, nothing queued, and an existing output
// file as it was.
//
// PrintDocument (title, write) sends a document the program wrote itself (a
// PDF of its own layout) the same way: `write` writes the whole document
// into the spool file it is given, then the spool file replaces the output
// file or goes to the printer's queue with the job's copies and options; a
// write that fails sends nothing.
//
// Errors: Print answers false when the dialog was cancelled, the job could
// not start (no printer and no output file, an output file that cannot be
// written), the user aborted it or the printing system refused the job.
#include <functional>
#include <memory>

#include "foundation/CStringW.h"
#include "platform/sys/WindowMessages.h"

namespace OWL {

class TDC;
class TPrinterPrivate;
class TPrintout;
class TWindow;

// The print dialog's data (PD_ flags below).
struct TPrintDialogData {
  unsigned Flags = 0;
  int FromPage = 0;
  int ToPage = 0;
  int MinPage = 1;
  int MaxPage = 0x7FFFFFFF;
  int Copies = 1;
};

class TPrinter {
 public:
  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The printer's name, its driver (the printing system) and its port (its
  // location or connection). A PDF file in its place: "PDF", no driver, the
  // file's path (empty while none is chosen).
  CStringW GetDeviceName() const;
  CStringW GetDriverName() const;
  CStringW GetPortName() const;
  // The desktop's default printer as one entry "device,driver,port" (name,
  // make and model, location); false when there is none.
  static bool ReadDefaultPrinterEntry(CStringW& entry);
  // Prints into a PDF file instead of the printer; an empty path prints to
  // the printer again.
  void SetOutputFile(const CStringWBase& path);
  // True when a job has nowhere to go yet: no printer is installed (or the
  // PDF choice names no file) and no output file is set.
  bool NeedsOutputFile() const;
  CStringW GetOutputFile() const;
  void SetLandscape(bool landscape);
  bool IsLandscape() const;
  // The print dialog in set-up mode; true on OK.
  bool Setup(TWindow* parent);

  // Prints the print-out (see above); true when every page went out.
  bool Print(TWindow* parent, TPrintout& printout, bool prompt);
  // Sends the document `write` puts into the spool file (its path, UTF-8);
  // true when it reached the output file or the printer's queue.
  bool PrintDocument(const CStringW& title, const std::function<bool(const std::string& spool)>& write);
  // The print dialog for the data; true on OK (the data then holds the choice).
  bool ExecPrintDialog(TWindow* parent);
  TPrintDialogData& GetSetup();
  // The copies of the next job (the device mode's copies).
  void SetCopies(int copies);
  int GetCopies() const;

  // The progress window of a job (owned by the caller of Print, which
  // destroys and deletes it when the job ends); null for none.
  virtual TWindow* CreateAbortWindow(TWindow* parent, TPrintout& printout);
  // A print job's context whose job the user cancelled (null: none).
  static void SetUserAbort(TDC* dc);
  static TDC* GetUserAbort();

  TPrinterPrivate* D() const { return d.get(); }

 private:
  std::unique_ptr<TPrinterPrivate> d;
};

}  // namespace OWL

// Print dialog flags.
constexpr unsigned PD_ALLPAGES = 0x00000000;
constexpr unsigned PD_SELECTION = 0x00000001;
constexpr unsigned PD_PAGENUMS = 0x00000002;
constexpr unsigned PD_NOSELECTION = 0x00000004;
constexpr unsigned PD_NOPAGENUMS = 0x00000008;
constexpr unsigned PD_COLLATE = 0x00000010;
constexpr unsigned PD_PRINTSETUP = 0x00000040;

// The page number of a print job's progress window.
constexpr unsigned WM_SETNUMBER = WM_USER + 100;
