#pragma once
// The file-properties sheet of a file kind without pages of its own: "File
// properties", "Other" and "Password" over a working copy of the file's
// properties record.
//
// The sheet opens on the record's last page and, after OK, the record keeps
// the page shown last. Answers true on OK; on Cancel the copy may hold
// values of pages already left, which the caller drops.
//
// Threads: the user-interface thread.

#include "foundation/CStringW.h"

class DatiCartella;
namespace OWL {
class TWindow;
}

bool RunFilePropertiesSheet(OWL::TWindow* parent, const CStringW& title, DatiCartella& working);
