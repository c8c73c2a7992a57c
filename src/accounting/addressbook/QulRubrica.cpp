/*
 * Provides the address book kind of file: its data table with the columns and views of a variant,
 * two label setups, and the two commands that print them. CreateTables builds the table for a new
 * file, while BindTables looks up one the file already holds. The variant must be set before
 * CreateTables, because the columns, the table's name and key and the default layouts depend on
 * it. LoadSettings and SaveSettings carry the print settings and layouts between the object and
 * the file's settings table.
 */
#include "accounting/addressbook/QulRubrica.h"

#include <iterator>
#include <memory>

#include "accounting/ColumnSpec.h"
#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/FileKindFactory.h"
#include "document/QulCartella.h"
#include "document/TableHelpersDocument.h"
#include "document/TipoDato.h"
#include "foundation/RigaList.h"
#include "shell/CommandIds.h"
#include "shell/StringIds.h"

namespace {

using S = ColumnSpec;
constexpr int kText = TipoDato::kText;
constexpr int kTextLength = 1024;
constexpr int kMenu = 7810;
// View ids.
constexpr int kViewBase = 1;
constexpr int kViewComplete = 2;
constexpr int kViewSelect = 10;
// Columns every variant has.
constexpr int kCode1 = 1000;
constexpr int kCode2 = 1001;
constexpr int kCode3 = 1002;
constexpr int kErrors = 1050;
// Address columns of variant 2 shown in the view Complete.
constexpr int kAcronym = 1010;
constexpr int kFiscalNumber = 1030;
constexpr int kVatNumber = 1031;

// Hidden in the base view, these columns are switched on in the copies made by CreateTables:
// Select and Complete show Code1, Code2 and Errors, while Code3 stays hidden in both.
constexpr ColumnSpec kCodeColumns[] = {
    {StringIds::kColumnCode1, kCode1, kText, 150, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kTextLength},
    {StringIds::kColumnCode2, kCode2, kText, 150, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kTextLength},
    {StringIds::kColumnCode3, kCode3, kText, 150, S::kFactoryAlignment, S::kHidden, nullptr, nullptr, kTextLength},
    {StringIds::kColumnPrintErrors, kErrors, kText, 150, S::kFactoryAlignment, S::kHidden, nullptr, nullptr,
     kTextLength},
};

ColumnSpec TextColumn(unsigned resId, int columnId, int width, uint32_t flags = 0) {
  return {resId, columnId, kText, width, S::kFactoryAlignment, flags, nullptr, nullptr, kTextLength};
}

// These columns start hidden. The spec members left out take their defaults, whereas TextColumn
// gives a length of 1024.
ColumnSpec TypedColumn(unsigned resId, int columnId, int type, int width) {
  return {resId, columnId, type, width, S::kFactoryAlignment, S::kHidden};
}

// The address columns of variant 2, in their order.
const ColumnSpec kAddressColumns[] = {
    TextColumn(StringIds::kColumnAcronym, kAcronym, 250, S::kHidden | S::kUpper),
    TextColumn(7871, 1024, 250),  // Salutation
    TextColumn(7872, 1011, 250),  // Name
    TextColumn(7873, 1012, 450),  // Company
    TextColumn(7874, 1014, 450),  // Address1
    TextColumn(7875, 1015, 450),  // Address2
    TextColumn(7876, 1016, 450),  // Address3
    TextColumn(7877, 1017, 150),  // Zip
    TextColumn(7878, 1018, 250),  // Town
    TextColumn(7880, 1019, 100),  // Province
    TextColumn(7879, 1020, 250),  // Country
    TextColumn(7881, 1022, 250),  // Phone
    TextColumn(7883, 1037, 250),  // MobilePhone
    TextColumn(7882, 1023, 250),  // Fax
    TextColumn(7888, 1026, 250),  // Email
    TextColumn(7889, 1029, 250),  // Www
    TextColumn(StringIds::kColumnAddressFiscalNumber, kFiscalNumber, 250, S::kHidden),
    TextColumn(StringIds::kColumnAddressVatNumber, kVatNumber, 250, S::kHidden),
    TypedColumn(7890, 1027, TipoDato::kDate, 250),    // DateOfBirth
    TypedColumn(7891, 1028, TipoDato::kDate, 250),    // DateNotify
    TypedColumn(7892, 1035, TipoDato::kAmount, 250),  // CreditLimit
    TypedColumn(7893, 1036, TipoDato::kAmount, 250),  // RecurringAmount
    TextColumn(7894, 1040, 250, S::kHidden),          // BankName
    TextColumn(7895, 1041, 250, S::kHidden),          // BankAccount
    TextColumn(7896, 1042, 250, S::kHidden),          // BankClearing
    TextColumn(7884, 1025, 150),                      // Code
    TextColumn(7885, 1021, 500),                      // Notes
};

// Default layouts: Field1 to Field9 one per line; the address lines.
constexpr int kProgressiveLayout[] = {1010, 1310, 1011, 1310, 1012, 1310, 1013, 1310, 1014,
                                      1310, 1015, 1310, 1016, 1310, 1017, 1310, 1018};
// The ids from 1011 to 1024 are those of kAddressColumns, starting with the salutation (1024) and
// the name (1011). A column renumbered there must be renumbered here as well.
constexpr int kAddressLayout[] = {1024, 1310, 1011, 1300, 1012, 1310, 1014, 1310, 1015,
                                  1310, 1016, 1310, 1017, 1300, 1018, 1310, 1020, 1310};

// Setup 0 gives "ETIC1" and setup 1 gives "ETIC2". Saved settings are found under these keys, so a
// changed key would no longer reach what existing files hold.
CStringW SetupKey(int setup) {
  CStringW key(u"ETIC");
  key.AppendChar(static_cast<char16_t>(u'1' + setup));
  return key;
}

// Null without a file or without a settings table; loading and saving then stop early and leave
// the members as they are.
RigaList* SettingsStore(QulCartella* file) {
  BDTabDati* settings = file != nullptr ? file->GetSettingsTable() : nullptr;
  return settings != nullptr ? &settings->GetRows() : nullptr;
}

std::unique_ptr<QulAction> MakeQulRubrica(QulCartella& file, const TipoCartella& type, int variant) {
  auto kind = std::make_unique<QulRubrica>(&file, type);
  // Set before the object is handed out, so that whoever calls CreateTables next gets the columns
  // of the right variant.
  kind->SetVariant(variant);
  return kind;
}

// The copy starts from the base view and switches columns on, without hiding any, so whatever the
// base shows is visible in the copy too.
ColonnaList CopyView(const ColonnaList& base, int viewId, unsigned language, unsigned nameId,
                     std::initializer_list<int> shown) {
  ColonnaList view(base);
  view.SetViewId(viewId);
  view.SetNamesFromResource(language, nameId, true);
  // An id the list does not hold is skipped.
  for (int column : shown) view.SetColumnVisible(column, true);
  return view;
}

// The getters return a reference, so a setup number other than 0 or 1 needs an empty record that
// outlives the call.
const ContCampo kNoRecord;

}  // namespace

// --- The host's defaults: a run without windows shows nothing ---

int ILabelPrintHost::RunLabelSheet(OWL::TWindow*, const ColonnaList&, StruStampaEtichette&) { return 0; }
OWL::TPrinter* ILabelPrintHost::GetPrinter() { return nullptr; }

template <>
ILabelPrintHost& DefaultInstalled<ILabelPrintHost>() {
  // Created at the first call, so it does not depend on the order in which the program's other
  // static objects are built.
  static ILabelPrintHost host;
  return host;
}

// --- The kind ---

QulRubrica::QulRubrica(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {
  // A null file is allowed for here: the object still keeps its label settings, and CreateTables
  // and BindTables answer false.
  if (file != nullptr) {
    file->SetFirstTableId(kDataTableId);
    file->SetKindCode(QulCartella::kKindAddressBook);
  }
  const StruStampaEtichette defaults;
  // Both setups begin with the default print settings. The layouts stay empty for now, because the
  // variant is set after construction; CreateTables fills them.
  for (ContCampo& record : m_printSettings) defaults.SaveToRecord(record, 0);
}

QulRubrica::~QulRubrica() = default;

const ContCampo& QulRubrica::GetPrintSettings(int setup) const {
  return setup == 0 || setup == 1 ? m_printSettings[setup] : kNoRecord;
}

const ContCampo& QulRubrica::GetLayout(int setup) const {
  return setup == 0 || setup == 1 ? m_layouts[setup] : kNoRecord;
}

// A setup number other than 0 or 1 is dropped without notice, here and in SetLayout.
void QulRubrica::SetPrintSettings(int setup, const ContCampo& record) {
  if (setup == 0 || setup == 1) m_printSettings[setup] = record;
}

void QulRubrica::SetLayout(int setup, const ContCampo& layout) {
  if (setup == 0 || setup == 1) m_layouts[setup] = layout;
}

const OWL::TResponseTable& QulRubrica::Responses() {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(CommandIds::kPrintLabel1, &QulRubrica::CmPrintLabel1),
      OWL::CommandEntry(CommandIds::kPrintLabel2, &QulRubrica::CmPrintLabel2),
  };
  return table;
}

// The label commands are tried first; the base class is asked just for what this table does not
// hold.
bool QulRubrica::Find(OWL::TEventInfo& info) { return SearchTable(Responses(), info) || QulAction::Find(info); }

// Setups count from 0 while the commands count from 1: label 1 prints setup 0, whose settings are
// saved under "ETIC1".
void QulRubrica::CmPrintLabel1() { PrintLabels(0); }
void QulRubrica::CmPrintLabel2() { PrintLabels(1); }

// Any variant other than 1 or 2 gets the layout of a fresh StruStampaEtichette, with nothing
// added.
ContCampo QulRubrica::DefaultLayout(int variant) {
  StruStampaEtichette layout;
  if (variant == 1) {
    for (int item : kProgressiveLayout) layout.AddLayoutItem(item);
  } else if (variant == 2) {
    for (int item : kAddressLayout) layout.AddLayoutItem(item);
  }
  return layout.layout;
}

ColonnaList QulRubrica::BuildBaseColumns(unsigned language) const {
  ColonnaList view(language, StringIds::kViewBase);
  view.SetViewId(kViewBase);
  AddSystemColumns(view, language);
  // Has to run while the view holds just the system columns. Moved below the calls that follow, it
  // would mark the code and address columns as system columns too.
  for (int i = 0; i < view.GetColumnCount(); ++i) view.GetColumnAt(i)->SetSystem(true);
  const DecimalFormat amounts;
  AppendColumns(view, language, kCodeColumns, static_cast<int>(std::size(kCodeColumns)), amounts);
  if (m_variant == 1) {
    for (int i = 0; i < 9; ++i) {
      // With i from 0 to 8, Field1 gets id 1010 and Field9 id 1018, the ids kProgressiveLayout
      // prints. The names must have consecutive resource ids starting at kColumnField1.
      view.AddColumn(MakeColumn(language, TextColumn(StringIds::kColumnField1 + i, 1010 + i, 400), amounts));
    }
  } else if (m_variant == 2) {
    AppendColumns(view, language, kAddressColumns, static_cast<int>(std::size(kAddressColumns)), amounts);
  }
  return view;
}

bool QulRubrica::CreateTables() {
  QulCartella* file = GetFile();
  if (file == nullptr) return false;
  const unsigned language = static_cast<unsigned>(file->GetProperties().LangID_current);
  auto table = std::make_unique<BDTabDati>(file, kDataTableId);
  // This name remains for a variant other than 1 or 2; the branches below replace it.
  table->SetNamesFromResource(StringIds::kTableAddressData);
  table->AppendEmptyRow();
  if (m_variant == 1) {
    table->SetNamesFromResource(StringIds::kTableLabels);
  } else if (m_variant == 2) {
    table->SetNamesFromResource(StringIds::kTableAddresses);
    // The acronym column exists in variant 2 alone, so the other variants set no key column here.
    table->SetKeyColumn(kAcronym);
  }
  // Must be complete before the copies are made below: a column added to it later would be missing
  // from Select and Complete.
  const ColonnaList base = BuildBaseColumns(language);
  TipoVisteList& views = table->GetViews();
  views.SetView(base);
  views.SetView(CopyView(base, kViewSelect, language, StringIds::kViewSelect, {kCode1, kCode2, kErrors}));
  // The list names the address columns of variant 2 as well. In the other variants CopyView skips
  // those ids, so one list serves them all.
  views.SetView(CopyView(base, kViewComplete, language, StringIds::kViewComplete,
                         {kAcronym, kFiscalNumber, kVatNumber, kCode1, kCode2, kErrors}));
  views.SetCurrentViewId(kViewBase);
  table->SetSaved(true);
  table->SetShown(true);
  table->SetDisplayGroup(1);
  // Follows the added row and the views, so that building the table does not itself count as a
  // change.
  table->SetModified(false);
  // Taken before the move below, which leaves table null. The file receives the ownership; m_table
  // just points to the table.
  m_table = table.get();
  for (ContCampo& layout : m_layouts) layout = DefaultLayout(m_variant);
  return file->AddUnit(std::move(table));
}

void QulRubrica::PrepareCellInput(int, int, CStringWBase&) {}

int QulRubrica::GetMenuId(int n) { return n == 0 ? kMenu : 0; }

int QulRubrica::GetMenuTitleId(int n) { return n == 0 ? static_cast<int>(StringIds::kMenuLabel1) : 0; }

void QulRubrica::FillSmartList(int, int, int, const CStringW&, int, bool, ListaContCampo&) {}

bool QulRubrica::OnFileMerged(QulCartella*) { return true; }

void QulRubrica::LoadSettings() {
  QulAction::LoadSettings();
  const RigaList* store = SettingsStore(GetFile());
  if (store == nullptr) return;
  const CStringW key(kSettingsKey);
  for (int setup = 0; setup < 2; ++setup) {
    // Emptied before reading, so that defaults or values of an earlier load do not linger beside
    // the stored ones. When there is no settings table, the return above keeps them instead.
    m_printSettings[setup].Empty();
    m_layouts[setup].Empty();
    store->GetRecord(m_printSettings[setup], key, SetupKey(setup), CStringW(kPrintSettingsKey));
    store->GetRecord(m_layouts[setup], key, SetupKey(setup), CStringW(kLayoutKey));
  }
}

void QulRubrica::SaveSettings() {
  QulAction::SaveSettings();
  RigaList* store = SettingsStore(GetFile());
  if (store == nullptr) return;
  const CStringW key(kSettingsKey);
  for (int setup = 0; setup < 2; ++setup) {
    // Uses the same three keys as LoadSettings; a change in one must be made in the other, or
    // saved setups are not found again.
    store->StoreRecordFields(m_printSettings[setup], key, SetupKey(setup), CStringW(kPrintSettingsKey));
    store->StoreRecordFields(m_layouts[setup], key, SetupKey(setup), CStringW(kLayoutKey));
  }
}

bool QulRubrica::BindTables() {
  QulCartella* file = GetFile();
  // Overwritten even when the table is missing, so that no pointer to an earlier table remains;
  // the answer is then false.
  m_table = file != nullptr ? file->GetTable(kDataTableId) : nullptr;
  return m_table != nullptr;
}

// Until this has run, MakeQulRubrica is not registered as the maker for kQulRubrica.
void InstallAddressBookKind() { SetFileKindMaker(FileKindClass::kQulRubrica, &MakeQulRubrica); }
