#pragma once
// The catalogue of file kinds: the display name of each kind, the groups in
// which new files are offered, the choice lists of the new-file and convert
// dialogs, and the predicates the accounting kinds ask.
//
// Choice items are ContCampo records: field 1 the stored value (a group index,
// or a kind in its text form "group.kind.version"), field 3 the text shown.
// Names come from the string table in the language given (0: the program's
// current language). Nothing throws.

#include "document/TipoCartella.h"
#include "foundation/CStringW.h"

class ListaContCampo;

// The class of kind object that the factory makes for a kind.
enum class FileKindClass {
  kNone,
  kContDoppia,    // double-entry accounting
  kContCassa,     // income and expense, cash book, VAT/sales-tax report
  kContProsp1,    // accounting report
  kStoricoCambi,  // exchange-rate history
  kQulRubrica,    // address book and labels (with a variant 0, 1 or 2)
};

// One catalogued kind.
struct FileKindEntry {
  int group;
  int kind;
  unsigned nameId;  // 0: no display name
  FileKindClass kindClass;
  int variant;      // the address-book variant; 0 otherwise
};

// The catalogue entry of group.kind; null for a kind that is not catalogued.
const FileKindEntry* FindFileKind(int group, int kind);

// The display name in the language; empty for a kind without one.
CStringW GetFileKindName(const TipoCartella& type, unsigned language);

// Group indexes (1 to 8) and the names of the groups.
inline constexpr int kGroupDoubleEntry = 1;
inline constexpr int kGroupSimpleAccounting = 2;
inline constexpr int kGroupMultiCurrency = 3;
inline constexpr int kGroupCashBook = 4;
inline constexpr int kGroupDatabase = 5;
inline constexpr int kGroupOther = 6;
inline constexpr int kGroupDevelopment = 7;
inline constexpr int kGroupLabels = 8;
// Empty for an index outside 1 to 8.
CStringW GetGroupName(int groupIndex, unsigned language);

// Appends {1: the group index, 3: its name}.
void AddGroupChoice(int groupIndex, ListaContCampo& list);
// Empties the list, then the groups offered for new files: 4, 2, 1, 3, 8, 6.
void FillGroupList(ListaContCampo& list);
// Appends {1: the kind's text form, 3: its display name}.
void AddFileTypeChoice(ListaContCampo& list, const TipoCartella& type);
// Appends every kind of the group (version 100), in the order offered.
void AddKindsOfGroup(int groupIndex, ListaContCampo& list);
// Appends the kinds of the groups of the group list, group after group.
void AddAllCreatableKinds(ListaContCampo& list);

// Group 100 (but not 100.200 and 100.500), 110 or 130.
bool IsAccountingKind(const TipoCartella& type);
// The same without the cash books (group 130).
bool IsAccountingKindWithoutCashBook(const TipoCartella& type);
// 100.120, 100.130, 100.140, 100.150, 110.140, 110.150, 130.140, 130.150.
bool HasSecondCurrency(const TipoCartella& type);
