/*
 * Supplies extension and type name; exporting is inherited from the HTML output.
 */
#include "report/ReportExcelOut.h"

namespace Report {

CStringW ReportExcelOut::GetExtension() const { return CStringW(u"xls"); }

CStringW ReportExcelOut::GetTypeName() const { return CStringW(u"Excel"); }

}  // namespace Report
