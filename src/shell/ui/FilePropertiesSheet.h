#pragma once
// The file-properties sheet of a file kind without pages of its own: "File
// properties", "Other", "Password" and "Texts" over a working copy of the
// file's properties record.
//
// The sheet opens on the record's last page and, after OK, the record keeps
// the page shown last. Answers true on OK; on Cancel the copy may hold
// values of pages already left, which the caller drops.
//
// Threads: the user-interface thread.

#include "foundation/CStringW.h"

class DatiCartella;
class TLPropertySheet;
namespace OWL {
class TWindow;
}

bool RunFilePropertiesSheet(OWL::TWindow* parent, const CStringW& title, DatiCartella& working);

// Adds the "Texts" page over the file's free texts of the record (names and
// values, shown sorted by name), where the user adds, changes and removes
// them; the sheet owns the page. Every file kind's properties sheet ends
// with it.
void AddFileTextsPage(TLPropertySheet& sheet, DatiCartella& working);
