/*
 * Builds the options of a whole-file archive, fills their item list from the open file, and
 * carries them to and from XML and command parameters. The same choices live in two places: the
 * includi... flags and the print marks of the items, and nothing here derives one from the other
 * except that a command letter sets both. The items come first: the constructor taking a file
 * makes them from its tables, and ReadXml and ReadCommandParams then only change items found by
 * id, never adding one. So the list has to be complete, balance sheets included, before saved
 * options or commands are applied.
 */
#include "importexport/CB_ArchiviaTo_parametri.h"

#include <tinyxml2.h>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/ExportFormat.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "foundation/ContCampo.h"
#include "foundation/ContCampoNomeValore.h"
#include "foundation/ListaCStringW.h"
#include "foundation/TestoRisorsa.h"
#include "foundation/XmlText.h"
#include "reportparams/ListaPreferiti.h"
#include "shell/ReadLetterFlag.h"
#include "shell/StringIds.h"

namespace {

using ArchiveOptions = CB_ArchiviaTo_parametri;

// The flags of the element, in their order; the numbers and nested records
// are written between them at fixed places (see WriteXml).
struct ArchiveFlagField {
  const char* name;
  // Null stands for the base options' includiStat; WriteXml and ReadXml both test for it in the
  // tail table before using the pointer.
  bool ArchiveOptions::*flag;
};

// The array order is the order of the XML elements on writing, while reading looks each one up by
// name. periodiAnnoCompleto is not listed because it is written between the two month counts.
constexpr ArchiveFlagField kArchiveFlagsHead[] = {
    {"includiConti", &ArchiveOptions::includiConti},
    {"includiCat", &ArchiveOptions::includiCat},
    {"includiMov", &ArchiveOptions::includiMov},
    {"includiSchede", &ArchiveOptions::includiSchede},
    {"includiIva", &ArchiveOptions::includiIva},
    {"includiCambi", &ArchiveOptions::includiCambi},
    {"includiGiornale", &ArchiveOptions::includiGiornale},
    {"includiTotali", &ArchiveOptions::includiTotali},
    {"includiContiPeriodi", &ArchiveOptions::includiContiPeriodi},
    {"includiIvaPeriodi", &ArchiveOptions::includiIvaPeriodi},
};

constexpr ArchiveFlagField kArchiveFlagsTail[] = {
    {"includiBilancio", &ArchiveOptions::includiBilancio},
    {"includiBilancio2", &ArchiveOptions::includiBilancio2},
    {"includiBudget", &ArchiveOptions::includiBudget},
    {"includiContiPeriodo", &ArchiveOptions::includiContiPeriodo},
    {"includiCatPeriodo", &ArchiveOptions::includiCatPeriodo},
    {"includiStat", nullptr},  // the base export options' flag
    {"includiRiassuntoIva", &ArchiveOptions::includiRiassuntoIva},
    {"includiRiassuntoIvaPeriodo", &ArchiveOptions::includiRiassuntoIvaPeriodo},
    {"includiSchedeCat", &ArchiveOptions::includiSchedeCat},
};

// The letters of "export_include" this record reads (A and B belong to the
// base export options).
struct ArchiveIncludeLetter {
  char16_t letter;
  bool ArchiveOptions::*flag;
};

constexpr ArchiveIncludeLetter kArchiveIncludeLetters[] = {
    {u'C', &ArchiveOptions::includiMov},          {u'D', &ArchiveOptions::includiConti},
    {u'E', &ArchiveOptions::includiCat},          {u'F', &ArchiveOptions::includiTotali},
    {u'G', &ArchiveOptions::includiCambi},        {u'H', &ArchiveOptions::includiIva},
    {u'I', &ArchiveOptions::includiContiPeriodi}, {u'L', &ArchiveOptions::includiIvaPeriodi},
    {u'M', &ArchiveOptions::periodiAnnoCompleto}, {u'N', &ArchiveOptions::includiSchede},
    {u'O', &ArchiveOptions::includiBilancio},     {u'P', &ArchiveOptions::includiBilancio2},
};

// The items each letter of "export_include" puts into the archive or leaves
// out (the stored flag of the letter follows too): B the file information,
// C the transactions, D the accounts, E the categories, F the totals, G the
// exchange rates, H the VAT codes and the VAT report, I the accounts and
// categories by period, L the VAT report by period, N the account cards,
// O and P the enhanced balance sheets (PDF of a double-entry file).
struct ArchiveIncludeItems {
  char16_t letter;
  // A 0 marks an unused second place. Both readers of the table skip it, so an item whose id is 0
  // could not be listed here.
  int itemIds[2];
};

constexpr ArchiveIncludeItems kArchiveIncludeItems[] = {
    {u'B', {ArchiveOptions::kItemFileInfo, 0}},
    {u'C', {TableIds::kTransactions, 0}},
    {u'D', {TableIds::kAccounts, 0}},
    {u'E', {TableIds::kCategories, 0}},
    {u'F', {TableIds::kTotals, 0}},
    {u'G', {TableIds::kExchangeRates, 0}},
    {u'H', {TableIds::kVatCodes, TableIds::kVatReport}},
    {u'I', {ArchiveOptions::kItemAccountsPeriods, ArchiveOptions::kItemCategoriesPeriods}},
    {u'L', {ArchiveOptions::kItemVatReportPeriods, 0}},
    {u'N', {ArchiveOptions::kItemAccountsCards, ArchiveOptions::kItemCategoriesCards}},
    {u'O', {ArchiveOptions::kItemBalanceSheet, 0}},
    {u'P', {ArchiveOptions::kItemBalanceSheet2, 0}},
};

// The tables that become items, in the order of the list.
constexpr int kArchiveItemTables[] = {TableIds::kAccounts,     TableIds::kCategories, TableIds::kTransactions,
                                      TableIds::kTotals,       TableIds::kVatCodes,   TableIds::kExchangeRates,
                                      TableIds::kVatReport};

// The key is what viewSelected holds and FindSelectedChoice compares; the text is only what
// SelectedChoiceText returns for display.
void AppendArchiveChoice(ListaContCampo& choices, const CStringW& key, const CStringW& text) {
  ContCampo choice;
  choice.SetField(ListaContCampo::kChoiceKey, key);
  choice.SetField(ListaContCampo::kChoiceText, text);
  choices.Append(choice);
}

// The views a table of accounts or categories by period gets.
void FillPeriodTableChoices(ListaContCampo& choices, unsigned language) {
  choices.Clear();
  // kViewComplete has to stay first: BuildItems takes choice 0 as the selected view of the period
  // items.
  for (unsigned nameId : {StringIds::kViewComplete, StringIds::kViewBalances, StringIds::kViewPeriodTotals}) {
    // No period table is needed for this: an empty column list serves only to turn the resource id
    // into the XML name and the display name of a view.
    ColonnaList view;
    view.SetNamesFromResource(language, nameId, false);
    AppendArchiveChoice(choices, view.GetXmlName(), view.GetName());
  }
}

}  // namespace

// --- Item ---

CB_ArchiviaTo_parametri::Item::Item(const BDTabDati& table) : id(table.GetId()), descr(table.GetTitle()) {
  const TipoVisteList& tableViews = table.GetViews();
  CStringW current;
  CStringW first;
  for (int i = 0; i < tableViews.GetViewCount(); ++i) {
    const ColonnaList* view = tableViews.GetViewAt(i);
    // Hidden views are not offered. When the current view is hidden, current stays empty and the
    // selection falls back to the first shown view.
    if (view == nullptr || !view->IsShown()) continue;
    AppendArchiveChoice(views, view->GetXmlName(), view->GetName());
    if (first.IsEmpty()) first = view->GetXmlName();
    if (view->GetViewId() == tableViews.GetCurrentViewId() && current.IsEmpty()) current = view->GetXmlName();
  }
  // Example: with A and B shown and B current, the result is B; if the current view is a hidden C,
  // it is A. Without any shown view both names are empty, and so is the selection.
  viewSelected = current.HasText() ? current : first;
}

// Delegating first means the choices and the selected view are those of the given table, so a
// derived item such as the account cards offers the views of Accounts under its own id and title.
CB_ArchiviaTo_parametri::Item::Item(int itemId, const CStringW& description, const BDTabDati& table)
    : Item(table) {
  id = itemId;
  descr = description;
}

CB_ArchiviaTo_parametri::Item::Item(int itemId, const CStringW& description, const ListaPreferiti& favourites)
    : id(itemId), descr(description) {
  ListaCStringW names;
  favourites.GetNames(names);
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    CStringW name;
    names.Get(i, name);
    // A favourite is identified by its name, so the name serves as both key and text.
    AppendArchiveChoice(views, name, name);
  }
  // The current entry: the one used last, else the default one.
  if (viewSelected.IsEmpty() && favourites.HasEntry(favourites.GetLastUsed())) {
    // HasEntry guards against a remembered name that is not among the favourites. If neither the
    // last used nor the default name is there, the selection stays empty until a saved or chosen
    // one arrives.
    viewSelected = favourites.GetLastUsed();
  } else if (viewSelected.IsEmpty() && favourites.HasEntry(favourites.GetDefaultName())) {
    viewSelected = favourites.GetDefaultName();
  }
}

// Resets the identity too: id becomes -1, so the item can no longer be found by its former id. The
// record's SetDefaults therefore only sets print on its items and does not call this.
void CB_ArchiviaTo_parametri::Item::SetDefaults() {
  ParametriDlgXML::SetDefaults();
  id = -1;
  descr = CStringW();
  print = false;
  viewSelected = CStringW();
  type = 1;
}

// Needed because ReadXml copies the stored view name without comparing it with the choices. An
// empty selection counts as not found and is filled too; an item without choices keeps what it
// has.
void CB_ArchiviaTo_parametri::TakeFirstViewWhereNoneOffered() {
  for (Item& item : items) {
    if (item.FindSelectedChoice() < 0 && !item.views.IsEmpty()) item.viewSelected = item.views.GetText(0);
  }
}

int CB_ArchiviaTo_parametri::Item::FindSelectedChoice() const {
  // An empty selection means no choice, so it must not be compared with the keys, where an empty
  // one could match.
  if (viewSelected.IsEmpty()) return -1;
  return views.FindByField(ListaContCampo::kChoiceKey, viewSelected);
}

CStringW CB_ArchiviaTo_parametri::Item::SelectedChoiceText() const {
  ContCampo choice;
  // The position may be -1 here; the empty result relies on Get answering false for it.
  if (!views.Get(FindSelectedChoice(), choice)) return CStringW();
  return choice.GetField(ListaContCampo::kChoiceText);
}

// The element belongs to the document but is not linked anywhere yet: the caller has to insert it.
// The choices are left out because they are rebuilt from the file.
tinyxml2::XMLElement* CB_ArchiviaTo_parametri::Item::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  // Derived ids are negative as int: kItemFileInfo is -2147483648 and kItemAccountsCards
  // -2147483645. Being the key for merging in ReadXml, these values must not change, or saved
  // choices no longer find their item.
  XmlAddChildInt("id", element, id);
  XmlAddChildText("descr", element, descr);
  XmlAddChildBool("print", element, print);
  XmlAddChildInt("type", element, type);
  XmlAddChildText("viewSelected", element, viewSelected);
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void CB_ArchiviaTo_parametri::Item::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (node == nullptr) return;
  ParametriDlgXML::ReadXml(node);
  XmlGetChildInt(node, "id", id);
  XmlGetChildText(node, "descr", descr);
  XmlGetChildBool(node, "print", print);
  XmlGetChildInt(node, "type", type);
  XmlGetChildText(node, "viewSelected", viewSelected);
}

// --- The record ---

CB_ArchiviaTo_parametri::CB_ArchiviaTo_parametri(int formatCode) : ConvertTo_Parametri(formatCode) {
  // The member initialisers know no format. This call corrects them: for HTML it turns
  // includiSchede on and includiContiPeriodi off, the reverse of the initial values. It reads
  // nrFormato, so the base constructor must have run.
  ApplyOwnDefaults();
}

CB_ArchiviaTo_parametri::CB_ArchiviaTo_parametri(int formatCode, QulCartella* file, BDTabDati* infoTable)
    : ConvertTo_Parametri(formatCode) {
  ApplyOwnDefaults();
  BuildItems(file, infoTable);
}

// Touches neither the item list nor maxNrPeriodi, so the constructors and SetDefaults can share
// it.
void CB_ArchiviaTo_parametri::ApplyOwnDefaults() {
  includiConti = true;
  includiCat = true;
  includiMov = true;
  includiTotali = true;
  includiSchede = nrFormato == ExportFormat::kHtml;
  includiIva = true;
  includiCambi = true;
  includiGiornale = false;
  includiContiPeriodi = nrFormato != ExportFormat::kHtml;
  includiIvaPeriodi = true;
  contiPeriodiNrMesi = 1;
  ivaPeriodiNrMesi = 3;
  periodiAnnoCompleto = true;
  periodo.SetDefaults();
  parametriIva.SetDefaults();
  // Has to follow parametriIva.SetDefaults, which would otherwise overwrite it. XML loses only
  // includiPerc, Excel loses includiMov as well.
  if (nrFormato == ExportFormat::kXml || nrFormato == ExportFormat::kExcel) parametriIva.includiPerc = false;
  if (nrFormato == ExportFormat::kExcel) parametriIva.includiMov = false;
  includiBilancio = false;
  includiBilancio2 = false;
  includiBudget = false;
  includiContiPeriodo = false;
  includiCatPeriodo = false;
  includiSchedeCat = false;
  includiRiassuntoIva = false;
  includiRiassuntoIvaPeriodo = false;
}

void CB_ArchiviaTo_parametri::SetDefaults() {
  // The base goes first, since ApplyOwnDefaults then chooses its values by nrFormato. The items
  // keep their selected views; only their output marks are switched on.
  ConvertTo_Parametri::SetDefaults();
  ApplyOwnDefaults();
  for (Item& item : items) item.print = true;
}

// The order of the appends is the order of the list. Items copy ids, titles and view names and
// hold no pointer to a table, so tables may go away afterwards. Without a file the list is left
// empty.
void CB_ArchiviaTo_parametri::BuildItems(QulCartella* file, BDTabDati* infoTable) {
  items.clear();
  if (file == nullptr) return;
  for (int tableId : kArchiveItemTables) {
    if (const BDTabDati* table = file->GetTable(tableId)) AppendItem(*table);
  }
  const BDTabDati* accounts = file->GetTable(TableIds::kAccounts);
  const BDTabDati* categories = file->GetTable(TableIds::kCategories);
  if (const BDTabDati* vatReport = file->GetTable(TableIds::kVatReport)) {
    AppendItem(kItemVatReportPeriods,
               TestoRisorsa(StringIds::kVatReportPeriods, vatReport->GetFileLanguage()).text, *vatReport);
  }
  const struct {
    const BDTabDati* table;
    int itemId;
    unsigned nameId;
  } periodItems[] = {{accounts, kItemAccountsPeriods, StringIds::kTableAccountsPeriods},
                     {categories, kItemCategoriesPeriods, StringIds::kTableCategoriesPeriods}};
  for (const auto& entry : periodItems) {
    // A file without categories gets no categories-by-period item, and likewise for accounts.
    if (entry.table == nullptr) continue;
    const unsigned language = entry.table->GetFileLanguage();
    Item item;
    item.id = entry.itemId;
    item.descr = TestoRisorsa(entry.nameId, language).text;
    FillPeriodTableChoices(item.views, language);
    item.viewSelected = item.views.GetText(0);
    // Set by hand because this item is not made through AppendItem, which marks the others.
    item.print = true;
    items.push_back(item);
  }
  if (accounts != nullptr) {
    AppendItem(kItemAccountsCards, TestoRisorsa(StringIds::kAccountsCards, accounts->GetFileLanguage()).text,
               *accounts);
  }
  if (categories != nullptr) {
    AppendItem(kItemCategoriesCards,
               TestoRisorsa(StringIds::kCategoriesCards, categories->GetFileLanguage()).text, *categories);
  }
  // Without the run's table the item is made from a detached one: the
  // file's temporary table (a selection the user has open) stays as it is.
  std::unique_ptr<BDTabDati> detached;
  // info may point into detached, which is declared outside the if so that the table lives until
  // the item has been made from it.
  const BDTabDati* info = infoTable;
  if (info == nullptr) {
    detached = file->MakeDetachedInfoTable();
    info = detached.get();
  }
  // With neither a given nor a detached table, the list simply has no file information item.
  if (info != nullptr) AppendItem(kItemFileInfo, info->GetTitle(), *info);
}

// The reference points into the vector: any later append or prepend may move the items, so use it
// at once and do not keep it.
CB_ArchiviaTo_parametri::Item& CB_ArchiviaTo_parametri::AppendItem(const BDTabDati& table) {
  items.emplace_back(table);
  items.back().print = true;
  return items.back();
}

CB_ArchiviaTo_parametri::Item& CB_ArchiviaTo_parametri::AppendItem(int itemId, const CStringW& description,
                                                                   const BDTabDati& table) {
  items.emplace_back(itemId, description, table);
  items.back().print = true;
  return items.back();
}

CB_ArchiviaTo_parametri::Item& CB_ArchiviaTo_parametri::PrependItem(const BDTabDati& table) {
  items.emplace(items.begin(), table);
  items.front().print = true;
  return items.front();
}

CB_ArchiviaTo_parametri::Item& CB_ArchiviaTo_parametri::PrependItem(int itemId, const CStringW& description,
                                                                    const BDTabDati& table) {
  items.emplace(items.begin(), itemId, description, table);
  items.front().print = true;
  return items.front();
}

// Each prepended item goes before the earlier ones: prepending kItemBalanceSheet and then
// kItemBalanceSheet2 leaves kItemBalanceSheet2 at the front. References and pointers to items
// obtained before are no longer valid.
CB_ArchiviaTo_parametri::Item& CB_ArchiviaTo_parametri::PrependItem(int itemId, const CStringW& description,
                                                                    const ListaPreferiti& favourites) {
  items.emplace(items.begin(), itemId, description, favourites);
  items.front().print = true;
  return items.front();
}

// Appending does not check for duplicate ids; when two items share one, only the first is
// reachable here. The pointer is good until the list changes.
CB_ArchiviaTo_parametri::Item* CB_ArchiviaTo_parametri::FindItem(int itemId) {
  for (Item& item : items) {
    if (item.id == itemId) return &item;
  }
  return nullptr;
}

const CB_ArchiviaTo_parametri::Item* CB_ArchiviaTo_parametri::FindItem(int itemId) const {
  // The cast is sound because the non-const search changes nothing; it avoids a second copy of the
  // loop.
  return const_cast<CB_ArchiviaTo_parametri*>(this)->FindItem(itemId);
}

CB_ArchiviaTo_parametri::Item* CB_ArchiviaTo_parametri::GetItemAt(int index) {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return &items[static_cast<size_t>(index)];
}

const CB_ArchiviaTo_parametri::Item* CB_ArchiviaTo_parametri::GetItemAt(int index) const {
  return const_cast<CB_ArchiviaTo_parametri*>(this)->GetItemAt(index);
}

// Compares the exact character, so only upper-case letters give a result: u'H' returns the VAT
// codes and VAT report ids, u'h' returns none.
std::vector<int> CB_ArchiviaTo_parametri::IncludeLetterItems(char16_t letter) {
  std::vector<int> ids;
  for (const ArchiveIncludeItems& entry : kArchiveIncludeItems) {
    if (entry.letter != letter) continue;
    for (const int itemId : entry.itemIds)
      if (itemId != 0) ids.push_back(itemId);
  }
  return ids;
}

void CB_ArchiviaTo_parametri::ReadCommandParams(const ContCampoNomeValore& params) {
  ConvertTo_Parametri::ReadCommandParams(params);
  CStringW letters;
  params.GetValue(CStringW(u"export_include"), letters);
  for (const ArchiveIncludeLetter& entry : kArchiveIncludeLetters) {
    ReadLetterFlag(letters, entry.letter, this->*entry.flag);
  }
  // What goes into the archive is the items': a letter given marks or
  // clears its items (lower case wins, as for the flags); a letter not
  // given leaves them as they are.
  for (const ArchiveIncludeItems& entry : kArchiveIncludeItems) {
    // Two probes with opposite starting values tell three cases apart. "C" gives on and kept true:
    // marked. "c" gives both false: cleared. Without the letter they stay false and true, and the
    // item is skipped. "Cc" clears, as lower case wins.
    bool on = false;
    bool kept = true;
    ReadLetterFlag(letters, entry.letter, on);
    ReadLetterFlag(letters, entry.letter, kept);
    if (!on && kept) continue;
    for (const int itemId : entry.itemIds) {
      if (itemId == 0) continue;
      // An item may be absent, for example a balance sheet outside PDF; the letter then changes
      // only the stored flag.
      if (Item* item = FindItem(itemId)) item->print = kept;
    }
  }
  CStringW value;
  if (params.TryGetValue(CStringW(u"export_include_ma"), value)) contiPeriodiNrMesi = value.ToInt();
  if (params.TryGetValue(CStringW(u"export_include_mv"), value)) ivaPeriodiNrMesi = value.ToInt();
  if (params.TryGetValue(CStringW(u"export_include_mm"), value)) maxNrPeriodi = value.ToInt();
  // These corrections run even when no parameter was given, so a 0 that came in from saved XML,
  // which ReadXml takes as it is, is replaced here too.
  if (contiPeriodiNrMesi == 0) contiPeriodiNrMesi = 1;
  if (ivaPeriodiNrMesi == 0) ivaPeriodiNrMesi = 3;
  if (maxNrPeriodi < 1) maxNrPeriodi = 36;
  periodo.ReadCommandParams(params);
  parametriIva.ReadCommandParams(params);
}

tinyxml2::XMLElement* CB_ArchiviaTo_parametri::WriteXml(tinyxml2::XMLDocument& document) const {
  tinyxml2::XMLElement* element = document.NewElement(kElement);
  for (const ArchiveFlagField& field : kArchiveFlagsHead) XmlAddChildBool(field.name, element, this->*field.flag);
  XmlAddChildInt("contiPeriodiNrMesi", element, contiPeriodiNrMesi);
  XmlAddChildBool("periodiAnnoCompleto", element, periodiAnnoCompleto);
  XmlAddChildInt("ivaPeriodiNrMesi", element, ivaPeriodiNrMesi);
  XmlAddChild("periodo", element, nullptr)->InsertEndChild(periodo.WriteXml(document));
  XmlAddChild("parametriIva", element, nullptr)->InsertEndChild(parametriIva.WriteXml(document));
  for (const ArchiveFlagField& field : kArchiveFlagsTail) {
    // Every entry but includiStat has a member pointer; that one is written from the base options'
    // field at its fixed place.
    XmlAddChildBool(field.name, element, field.flag != nullptr ? this->*field.flag : includiStat);
  }
  tinyxml2::XMLElement* list = XmlAddChild("exportItemList", element, nullptr);
  for (const Item& item : items) {
    // The exportItem wrapper is what the loop in ReadXml walks through; the item's own ExportItem
    // element sits inside it.
    XmlAddChild("exportItem", list, nullptr)->InsertEndChild(item.WriteXml(document));
  }
  element->InsertEndChild(ConvertTo_Parametri::WriteXml(document));
  element->InsertEndChild(ParametriDlgXML::WriteXml(document));
  return element;
}

void CB_ArchiviaTo_parametri::ReadXml(const tinyxml2::XMLNode* node) {
  node = ElementToRead(node, kElement);
  if (node == nullptr) return;
  // The base export options hold a base element of their own; the record's
  // own, read after it, wins.
  ConvertTo_Parametri::ReadXml(node->FirstChildElement(ConvertTo_Parametri::kElement));
  ParametriDlgXML::ReadXml(node);
  for (const ArchiveFlagField& field : kArchiveFlagsHead) XmlGetChildBool(node, field.name, this->*field.flag);
  XmlGetChildInt(node, "contiPeriodiNrMesi", contiPeriodiNrMesi);
  XmlGetChildBool(node, "periodiAnnoCompleto", periodiAnnoCompleto);
  XmlGetChildInt(node, "ivaPeriodiNrMesi", ivaPeriodiNrMesi);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("periodo")) periodo.ReadXml(child);
  if (const tinyxml2::XMLElement* child = node->FirstChildElement("parametriIva")) parametriIva.ReadXml(child);
  for (const ArchiveFlagField& field : kArchiveFlagsTail) {
    XmlGetChildBool(node, field.name, field.flag != nullptr ? this->*field.flag : includiStat);
  }
  const tinyxml2::XMLElement* list = node->FirstChildElement("exportItemList");
  // Options stored without an item list leave the marks and views of all items untouched.
  if (list == nullptr) return;
  for (const tinyxml2::XMLElement* entry = list->FirstChildElement("exportItem"); entry != nullptr;
       entry = entry->NextSiblingElement("exportItem")) {
    // Made anew for each entry, so that nothing read from one item carries over into the next.
    Item stored;
    stored.ReadXml(entry);
    Item* item = FindItem(stored.id);
    if (item == nullptr) continue;
    // Only the mark and the view are taken. Title, type and choices stay those built from the open
    // file, so a stored title in another language does not replace the current one.
    item->print = stored.print;
    item->viewSelected = stored.viewSelected;
  }
}
