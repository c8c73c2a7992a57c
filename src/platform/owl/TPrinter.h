#pragma once
// A printer: the system's default printer, or a PDF file standing in for it,
// and its set-up dialog. Print jobs draw through a TPrintDC.
//
// Errors: without any printer the names are empty and a print job fails at
// StartDoc unless an output file is set.

#include <memory>

#include "foundation/CStringW.h"

namespace OWL {

class TPrinterPrivate;
class TWindow;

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
  // Prints into a PDF file instead of the printer; an empty path prints to
  // the printer again.
  void SetOutputFile(const CStringWBase& path);
  CStringW GetOutputFile() const;
  void SetLandscape(bool landscape);
  bool IsLandscape() const;
  // The print dialog in set-up mode; true on OK.
  bool Setup(TWindow* parent);

  TPrinterPrivate* D() const { return d.get(); }

 private:
  std::unique_ptr<TPrinterPrivate> d;
};

}  // namespace OWL
