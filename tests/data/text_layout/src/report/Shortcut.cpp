// A fixture of the text-layout check: draws a text by itself.
#include <hb.h>
#include <hpdf.h>

void DrawAlone(HPDF_Page page) { HPDF_Page_ShowText(page, "text"); }
