#pragma once
// A printer: the system's default printer, or a PDF file standing in for it,
// its set-up and print dialogs, and the print loop over a print-out's pages.
// Print jobs draw through a TPrintDC.
//
// Print (parent, print-out, prompt): with prompt the print dialog shows the
// dialog data (pages, copies, collate) first and Cancel ends the job before
// it starts. Then the print-out gets the job's context and page size in
// device units {HORZRES, VERTRES}, CreateAbortWindow makes the progress window
// (none by default), and each page of the range (all pages, or From..To when
// the data has PD_PAGENUMS) that the print-out has is printed; before each
// page the progress window's control 104 gets WM_SETNUMBER with the page
// number. Between pages the desktop's events are handled, so the progress
// window's Cancel can set the user abort (SetUserAbort with the job's
// context), which ends the job at the next page.
//
// Errors: without any printer the names are empty and a print job fails at
// StartDoc unless an output file is set. Print answers false when the dialog
// was cancelled, the job could not start or the user aborted it.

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
  // location or connection); empty when there is no printer.
  CStringW GetDeviceName() const;
  CStringW GetDriverName() const;
  CStringW GetPortName() const;
  // The desktop's default printer as one entry "device,driver,port" (name,
  // make and model, location); false when there is none.
  static bool ReadDefaultPrinterEntry(CStringW& entry);
  // Prints into a PDF file instead of the printer; an empty path prints to
  // the printer again.
  void SetOutputFile(const CStringWBase& path);
  CStringW GetOutputFile() const;
  void SetLandscape(bool landscape);
  bool IsLandscape() const;
  // The print dialog in set-up mode; true on OK.
  bool Setup(TWindow* parent);

  // Prints the print-out (see above); true when every page went out.
  bool Print(TWindow* parent, TPrintout& printout, bool prompt);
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
