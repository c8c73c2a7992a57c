#pragma once
// The window layer's printer as the report engine's printer functions read
// it: its name, the measures of a device context made for it, and its
// orientation. Without a printer (null) it has no name and no measures.
//
// AppPrinterDevice follows the application's printer, which may come and go
// (it is asked for each time).

#include "report/PrinterFunctions.h"

namespace OWL {
class TPrinter;
}

namespace Report {

class TPrinterDevice : public IPrinterDevice {
 public:
  explicit TPrinterDevice(OWL::TPrinter* printer) : m_printer(printer) {}

  CStringW GetDeviceName() const override;
  PrinterMetrics GetMetrics() const override;
  int GetOrientation() const override;
  void SetOrientation(int orientation) override;

 protected:
  virtual OWL::TPrinter* Printer() const { return m_printer; }

 private:
  OWL::TPrinter* m_printer;
};

class AppPrinterDevice : public TPrinterDevice {
 public:
  AppPrinterDevice() : TPrinterDevice(nullptr) {}

 protected:
  OWL::TPrinter* Printer() const override;
};

}  // namespace Report
