#pragma once
// The Excel output: the XHTML of the HTML output, saved with the extension
// "xls", in which the content of nodes of class "zero" is left out (their cells
// stay empty).

#include "report/ReportHtmlOut.h"

namespace Report {

class ReportExcelOut : public ReportHtmlOut {
 public:
  CStringW GetExtension() const override;
  CStringW GetTypeName() const override;

 protected:
  bool IsExcel() const override { return true; }
};

}  // namespace Report
