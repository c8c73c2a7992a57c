#pragma once
// The factory of file kinds: makes the action object (QulAction) of a file's
// kind.
//
// Each class of kind object (FileKindClass of the catalogue) is made by a
// maker that the kind's module installs (SetFileKindMaker); a class without
// a maker makes nothing, so files of its kinds cannot be created or opened.
//
// Nothing throws.

#include <memory>

#include "document/FileKindCatalogue.h"
#include "document/TipoCartella.h"

class DatiNuovaCartella;
class QulAction;
class QulCartella;

// Makes the kind object of a class for the file and type (variant: the
// address-book variant 0, 1 or 2, else 0).
using FileKindMaker = std::unique_ptr<QulAction> (*)(QulCartella& file, const TipoCartella& type, int variant);
// Installs the maker of a class (null removes it); answers the previous one.
FileKindMaker SetFileKindMaker(FileKindClass kindClass, FileKindMaker maker);

// The file's properties take the type, then the kind object of the type is
// made: a VAT/sales-tax report file (135.100) becomes a cash book with VAT
// (130.110.100) marked "DICHIVA" in option field 2000. Null for a type that
// has no kind object (not catalogued, the 410 kinds, a class without maker).
std::unique_ptr<QulAction> CreateFileKind(QulCartella& file, const TipoCartella& type);

// A new document for the parameters, bound to its kind's action object; null
// when the factory has no kind for the parameters' type, with message 3056
// unless showMessages is false (an open that runs with messages off).
std::unique_ptr<QulCartella> CreateDocumentForType(const DatiNuovaCartella& params, bool showMessages = true);
