# Checks that text reaches a PDF page through the one door of the report
# engine's text layout, and that no other place orders or shapes text.
#
#   cmake -DSOURCE_DIR=<folder of the sources> -P CheckTextLayout.cmake
#
# - The shaping and bidirectional libraries (HarfBuzz <hb*.h>, ICU's
#   <unicode/ubidi.h>, <unicode/ubrk.h>, <unicode/ushape.h>, FriBidi) are
#   included by report/TextShaper.cpp alone: every line that is ordered and
#   shaped is laid out there.
# - libharu's text calls (HPDF_Page_ShowText, HPDF_Page_TextOut,
#   HPDF_Page_TextRect, HPDF_Page_ShowTextNextLine) and the content-stream
#   text operators written by hand (" Tj" or "> Tj" ending a C string) are used by the PDF device's
#   drawing files alone: report/PdfDeviceText.cpp (texts of the simple
#   scripts, after TextShaper::NeedsLayout said so), report/PdfContentOps.cpp
#   (its writer of those, with its header) and report/PdfGlyphFonts.cpp
#   (laid-out lines).
# - The printer path: a report or table is printed as the PDF the report
#   engine's own layout and PDF writer made (TPrinter::PrintDocument); no
#   source outside the window layer (platform/owl) hands a print-out to the
#   printer's own page loop (TPrinter::Print), whose pages the toolkit's
#   engine would draw, or includes a toolkit printer of its own (QPrinter,
#   QPdfWriter, a print preview widget). A page drawn for the preview (or
#   a printer's page loop) takes the layout's glyphs as glyph runs
#   (drawGlyphRun), in report/ui/TdcDevice.cpp alone; no report source hands
#   a text to the toolkit's own shaping (drawText, drawStaticText,
#   QStaticText, QTextLayout, a context's TextOut or ExtTextOut). This is
#   the second line: the test build checks each page drawn at run time
#   (ReportPrintOut::AssertNoToolkitTextInTestBuild).
# - No source declares its own right-to-left or mirroring helper (a function
#   named IsRightToLeft, VisualOrder, Mirror... or ReverseRuns).
# Any other place fails the check with the file and what it uses.

cmake_minimum_required(VERSION 3.16)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
list(SORT sources)

set(layout_files "report/TextShaper.cpp")
set(drawing_files "report/PdfDeviceText.cpp;report/PdfContentOps.cpp;report/PdfContentOps_p.h;report/PdfGlyphFonts.cpp")

set(screen_files "report/ui/TdcDevice.cpp")

set(failures "")
foreach(file IN LISTS sources)
  file(READ ${SOURCE_DIR}/${file} text)
  if(NOT file IN_LIST layout_files)
    string(REGEX MATCH "#include[ \t]*<(hb[-a-z]*\\.h|unicode/ubidi\\.h|unicode/ubrk\\.h|unicode/ushape\\.h|fribidi[^>]*)>" found "${text}")
    if(found)
      string(APPEND failures "${file}: text layout outside report/TextShaper.cpp (${found})\n")
    endif()
  endif()
  if(NOT file IN_LIST drawing_files)
    string(REGEX MATCH [=[HPDF_Page_(ShowText|ShowTextNextLine|TextOut|TextRect)|[ >)]T[jJ](\\|")]=] found "${text}")
    if(found)
      string(APPEND failures "${file}: text drawn on a PDF page outside the PDF device (${found})\n")
    endif()
  endif()
  if(NOT file MATCHES "^platform/owl/")
    string(REGEX MATCH "#include[ \t]*<(QPrinter|QPdfWriter|QPrintEngine|QPrintPreview[A-Za-z]*|QtPrintSupport[^>]*)>" found "${text}")
    if(found)
      string(APPEND failures "${file}: a toolkit printer outside the window layer's printer (${found})\n")
    endif()
    string(REGEX MATCH "(->|\\.)Print\\([^,()]*,[ \t]*[A-Za-z_]*[pP]rint[oO]ut" found "${text}")
    if(found)
      string(APPEND failures "${file}: printed through the printer's own page loop (${found})\n")
    endif()
  endif()
  if(file MATCHES "^report/")
    string(REGEX MATCH "drawText[ \t]*\\(|drawStaticText[ \t]*\\(|QStaticText|QTextLayout|[.>]E?x?t?TextOut[ \t]*\\(" found "${text}")
    if(found)
      string(APPEND failures "${file}: report text drawn by the toolkit (${found})\n")
    endif()
    if(NOT file IN_LIST screen_files)
      string(REGEX MATCH "drawGlyphRun[ \t]*\\(" found "${text}")
      if(found)
        string(APPEND failures "${file}: report glyphs drawn outside the preview's device (${found})\n")
      endif()
    endif()
  endif()
  string(REGEX MATCH "(bool|void|std::u16string|std::wstring|CStringW)[ \t]+[A-Za-z:]*(IsRightToLeft|VisualOrder|Mirror[A-Za-z]*|ReverseRuns)[ \t]*\\(" found "${text}")
  if(found)
    string(APPEND failures "${file}: hand-written reading order or mirroring (${found})\n")
  endif()
endforeach()

if(failures)
  message("${failures}")
  message(FATAL_ERROR "text drawn or laid out outside the report engine's text layout")
endif()
