/*
 * Answers questions about file kinds from constant tables: one describes each kind, the others say
 * which kinds each group offers and in what order. Lookups go through FindFileKind, which the name
 * functions and the factory's choice of class rest on. The list functions turn a group index into
 * kinds and append one choice item per kind, with its text form as key and its name as text. The
 * accounting predicates at the end compare numbers directly and do not consult the tables.
 */
#include "document/FileKindCatalogue.h"

#include <iterator>

#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"

namespace {

using K = FileKindClass;

// Columns are group, kind, name id, class and variant. A kind may be known without being offered:
// 100.140 and 100.150 have a class but no name, and 135.100 is in none of the lists below. The 410
// kinds have names but no class, so the factory makes nothing for them.
const FileKindEntry kKinds[] = {
    {100, 100, 4030, K::kContDoppia, 0},
    {100, 110, 4031, K::kContDoppia, 0},
    {100, 120, 4032, K::kContDoppia, 0},
    {100, 130, 4033, K::kContDoppia, 0},
    {100, 140, 0, K::kContDoppia, 0},
    {100, 150, 0, K::kContDoppia, 0},
    {100, 200, 4037, K::kStoricoCambi, 0},
    {100, 500, 4036, K::kContProsp1, 0},
    {110, 100, 4038, K::kContCassa, 0},
    {110, 110, 4039, K::kContCassa, 0},
    {110, 140, 4040, K::kContCassa, 0},
    {110, 150, 4041, K::kContCassa, 0},
    {130, 100, 4047, K::kContCassa, 0},
    {130, 110, 4048, K::kContCassa, 0},
    {130, 140, 4049, K::kContCassa, 0},
    {130, 150, 4050, K::kContCassa, 0},
    {135, 100, 4063, K::kContCassa, 0},
    {400, 100, 4060, K::kQulRubrica, 0},
    {400, 110, 4062, K::kQulRubrica, 1},
    {400, 120, 4061, K::kQulRubrica, 2},
    {410, 100, 4070, K::kNone, 0},
    {410, 110, 4072, K::kNone, 0},
    {410, 120, 4073, K::kNone, 0},
};

// Name ids of the groups 1 to 8.
const unsigned kGroupNameIds[] = {4000, 4002, 4001, 4003, 4004, 4005, 4008, 4007};

// A group and kind number as stored in a file's type; not to be confused with the group indexes 1
// to 8 of the dialogs.
struct GroupKind {
  int group;
  int kind;
};
// The order within each of these arrays is the order in which the choices appear.
const GroupKind kDoubleEntryKinds[] = {{100, 100}, {100, 110}};
const GroupKind kSimpleKinds[] = {{110, 100}, {110, 110}, {110, 140}, {110, 150}};
const GroupKind kMultiCurrencyKinds[] = {{100, 120}, {100, 130}};
const GroupKind kCashBookKinds[] = {{130, 100}, {130, 110}, {130, 140}, {130, 150}};
const GroupKind kOtherKinds[] = {{100, 500}, {100, 200}};
const GroupKind kDevelopmentKinds[] = {{410, 100}, {410, 110}, {410, 120}};
const GroupKind kLabelKinds[] = {{400, 110}, {400, 120}, {400, 100}};

// The groups offered for new files, in their order.
const int kCreatableGroups[] = {kGroupCashBook,      kGroupSimpleAccounting, kGroupDoubleEntry,
                                kGroupMultiCurrency, kGroupLabels,           kGroupOther};

template <size_t N>
void AppendKinds(const GroupKind (&kinds)[N], ListaContCampo& list) {
  for (const GroupKind& item : kinds) {
    // Every offered kind gets the catalogue version, so 100.110 is keyed "100.110.100".
    AddFileTypeChoice(list, TipoCartella(item.group, item.kind, TipoCartella::kCatalogueVersion));
  }
}

}  // namespace

// The pointer leads into the constant table, so it stays valid and must not be freed.
const FileKindEntry* FindFileKind(int group, int kind) {
  for (const FileKindEntry& entry : kKinds) {
    if (entry.group == group && entry.kind == kind) return &entry;
  }
  return nullptr;
}

// The version plays no part in the lookup; only group and kind do.
CStringW GetFileKindName(const TipoCartella& type, unsigned language) {
  const FileKindEntry* entry = FindFileKind(type.group, type.kind);
  if (entry == nullptr || entry->nameId == 0) return CStringW();
  return GetResStringLang(entry->nameId, language);
}

CStringW GetGroupName(int groupIndex, unsigned language) {
  if (groupIndex < 1 || groupIndex > static_cast<int>(std::size(kGroupNameIds))) return CStringW();
  // Indexes start at 1, the array at 0: index 4 reads element 3, name id 4003.
  return GetResStringLang(kGroupNameIds[groupIndex - 1], language);
}

// The index is not checked; one outside 1 to 8 still adds an item, with an empty text.
void AddGroupChoice(int groupIndex, ListaContCampo& list) {
  ContCampo item;
  item.SetFieldInt(ListaContCampo::kChoiceKey, groupIndex);
  item.SetField(ListaContCampo::kChoiceText, GetGroupName(groupIndex, 0));
  list.Append(item);
}

void FillGroupList(ListaContCampo& list) {
  list.Clear();
  for (int group : kCreatableGroups) AddGroupChoice(group, list);
}

void AddFileTypeChoice(ListaContCampo& list, const TipoCartella& type) {
  ContCampo item;
  item.SetField(ListaContCampo::kChoiceKey, type.ToString());
  item.SetField(ListaContCampo::kChoiceText, GetFileKindName(type, 0));
  list.Append(item);
}

// Appends without clearing, so groups can be gathered into one list. The index is not the kinds'
// own group number: index 3 yields 100.120 and 100.130, index 6 yields 100.500 and 100.200.
void AddKindsOfGroup(int groupIndex, ListaContCampo& list) {
  switch (groupIndex) {
    case kGroupDoubleEntry: AppendKinds(kDoubleEntryKinds, list); break;
    case kGroupSimpleAccounting: AppendKinds(kSimpleKinds, list); break;
    case kGroupMultiCurrency: AppendKinds(kMultiCurrencyKinds, list); break;
    case kGroupCashBook: AppendKinds(kCashBookKinds, list); break;
    case kGroupOther: AppendKinds(kOtherKinds, list); break;
    case kGroupDevelopment: AppendKinds(kDevelopmentKinds, list); break;
    case kGroupLabels: AppendKinds(kLabelKinds, list); break;
    default: break;  // the database group has no kinds
  }
}

// The development group is not among the creatable ones, so its kinds come only from a direct
// AddKindsOfGroup call.
void AddAllCreatableKinds(ListaContCampo& list) {
  for (int group : kCreatableGroups) AddKindsOfGroup(group, list);
}

// Group 100 is accepted by exclusion, so a new non-accounting kind in it must be excluded here
// too.
bool IsAccountingKindWithoutCashBook(const TipoCartella& type) {
  if (type.group == 100) return type.kind != 200 && type.kind != 500;
  return type.group == 110;
}

bool IsAccountingKind(const TipoCartella& type) {
  return IsAccountingKindWithoutCashBook(type) || type.group == 130;
}

bool HasSecondCurrency(const TipoCartella& type) {
  switch (type.group) {
    // In group 100 the kinds 120 and 130 count as well; in 110 and 130 only 140 and 150 do.
    case 100: return type.kind == 120 || type.kind == 130 || type.kind == 140 || type.kind == 150;
    case 110:
    case 130: return type.kind == 140 || type.kind == 150;
    default: return false;
  }
}
