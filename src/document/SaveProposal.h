#pragma once
// What Save As proposes for a book: a folder and a file name.
//
// A book opened from disk proposes its own folder and path. An unnamed book
// made from another one (a file copy, the new year's file) proposes the
// folder of the book it came from; any other unnamed book the folder used
// last (the user's documents folder when there is none). Its name is the
// book's display name ("Double-entry with VAT/Sales tax - 1") made a valid
// file name, with the document extension.

#include "foundation/CStringW.h"

class QulCartella;

// The title made a name that is one file in a folder: every "/" (a folder
// separator) and control character becomes "-", blanks are trimmed at both
// ends, and a name of dots only, or none, becomes "_".
CStringW MakeValidFileName(const CStringWBase& title);

CStringW GetProposedSaveFolder(const QulCartella& file);
CStringW GetProposedSaveFileName(const QulCartella& file);

// The folder of the book an unnamed file was made from; forgotten when the
// file goes (its destructor).
void SetOriginFolder(const QulCartella& file, const CStringWBase& folder);
CStringW GetOriginFolder(const QulCartella& file);
void ForgetOriginFolder(const QulCartella& file);
