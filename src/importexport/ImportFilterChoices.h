#pragma once
// The import filters that the import dialog offers: the filter definition
// files (".ini") found in the program's external-tools folder and its
// sub-folders, read by FiltroImportazione::Load (the one reader of
// definitions) and made entries of a source list.
//
// Errors: nothing throws. A definition that does not exist, is not a
// regular file (a FIFO, a device), is larger than a definition can be or
// cannot be read answers false and is left out of the list without a
// message.
// Threads: any thread; nothing is shared.

#include <vector>

#include "foundation/CStringW.h"

class ListaContCampo;

// What the source list shows of one definition file.
struct ImportFilterSummary {
  CStringW path;
  // The "description" in the program language, else the plain one, else
  // the definition file's name with its extension.
  CStringW description;
  // The "filefilter" in the program language, else the plain one.
  CStringW fileFilter;
  // The plain "task": the import target the filter serves.
  CStringW task;
};

// The summary of a definition text; the path only names the file (for the
// description that falls back to it).
ImportFilterSummary ParseImportFilterSummary(const CStringWBase& text, const CStringW& path,
                                             const CStringW& languageCode);
// The summary of a definition file; false when it cannot be read.
bool ReadImportFilterSummary(const CStringW& path, const CStringW& languageCode,
                             ImportFilterSummary& output);

// The definition files under the folder: a folder's own "*.ini" files (in
// the order the file system lists them) before those of its sub-folders,
// recursively; full paths.
std::vector<CStringW> CollectImportFilterFiles(const CStringW& folder);

// The task word a filter must have, exactly, to be offered for the target
// (2 transactions, 5 categories, 3 exchange rates, 6 VAT codes); the
// accounts target (1) and any other have the empty word.
CStringW ImportFilterTaskWord(int target);

// The display order of the first filter: filters always follow the built-in
// entries.
inline constexpr int kFirstImportFilterOrder = 100;

// Appends an import choice (ImportChoices.h) for every definition file under
// the folder that loads and serves the target: field 1 "51;" and the full
// path, 3 the description, 4 the order, 7 the file filter, 8 "1", 9 "0", 11
// the full path. Every file that loads takes the next order from 100 up, whether it
// serves the target or not, so a filter keeps its place for every target;
// a file that does not load takes none.
void AppendImportFilterChoices(int target, const CStringW& folder, const CStringW& languageCode,
                               ListaContCampo& choices);
