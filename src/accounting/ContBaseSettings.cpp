// The settings of accounting files in the settings table (the base data and
// the four REPORT1 texts), the amount rounding and the currency titles of
// the amount columns.
#include "accounting/AccountingIds.h"
#include "accounting/ContBase.h"
#include "document/BDTabDati.h"
#include "document/OperazioneUndo.h"
#include "document/PassoUndo.h"
#include "document/QulCartella.h"
#include "shell/StringIds.h"

namespace {

// These five constants address the stored texts, so they are part of the file format. SaveSettings
// and LoadSettings must use the same ones, and after a change the texts of existing files would no
// longer be found.
constexpr char16_t kReportKey[] = u"CONTBASE";
constexpr char16_t kReportSection[] = u"REPORT1";
constexpr char16_t kReportMargins[] = u"Margini";
constexpr char16_t kReportTexts[] = u"Testi";
constexpr char16_t kReportVariables[] = u"Variabili";
constexpr char16_t kReportStyle[] = u"Stile";

// Returns null both without a file and without a settings table, so the two callers need a single
// test. The rows still belong to the table.
RigaList* SettingsStore(QulCartella* file) {
  if (file == nullptr || file->GetSettingsTable() == nullptr) return nullptr;
  return &file->GetSettingsTable()->GetRows();
}

}  // namespace

// The settings of the base class are saved first and in every case; the accounting part is left
// out when there is no store.
void ContBase::SaveSettings() {
  QulAction::SaveSettings();
  RigaList* store = SettingsStore(GetFile());
  if (store == nullptr) return;
  m_baseData.Save(*store);
  const CStringW key(kReportKey);
  const CStringW section(kReportSection);
  store->SetValue(m_reportMargins, key, section, CStringW(kReportMargins));
  store->SetValue(m_reportTexts, key, section, CStringW(kReportTexts));
  store->SetValue(m_reportVariables, key, section, CStringW(kReportVariables));
  store->SetValue(m_reportStyle, key, section, CStringW(kReportStyle));
}

// The mirror of SaveSettings. Without a store the base data and the four texts keep the values
// they had.
void ContBase::LoadSettings() {
  QulAction::LoadSettings();
  RigaList* store = SettingsStore(GetFile());
  if (store == nullptr) return;
  m_baseData.Load(*store);
  // The rounding of currency amounts is not stored. The kind object of an
  // opened file is built from the program's current new-file defaults, so
  // without this a file's currency amounts would round by whatever the
  // program options say today: they take the file's own rounding instead.
  const int rounding = GetFile()->GetProperties().ArrotondaSu05;
  // Has to follow m_baseData.Load, so that loading cannot replace the rounding again. The file
  // needs no test here, since a store was found through it.
  m_baseData.FormatoImportiDivisa.rounding = rounding;
  m_baseData.FormatoImportiDivisa2.rounding = rounding;
  const CStringW key(kReportKey);
  const CStringW section(kReportSection);
  m_reportMargins = store->GetValueText(key, section, CStringW(kReportMargins));
  m_reportTexts = store->GetValueText(key, section, CStringW(kReportTexts));
  m_reportVariables = store->GetValueText(key, section, CStringW(kReportVariables));
  m_reportStyle = store->GetValueText(key, section, CStringW(kReportStyle));
}

// Writes the rounding to three places that must agree. LoadSettings later copies the file property
// into both currency formats, so setting the formats alone would not last. Without a file only the
// formats change.
void ContBase::SetAmountRounding(int rounding) {
  if (QulCartella* file = GetFile()) file->GetProperties().ArrotondaSu05 = rounding;
  m_baseData.FormatoImportiDivisa.rounding = rounding;
  m_baseData.FormatoImportiDivisa2.rounding = rounding;
}

// --- Currency titles ---

namespace {

// Accepts a null table, which lets RebuildViews name tables that a kind of file does not have.
void SetHeaders(BDTabDati* table, std::initializer_list<int> columns, const CStringW& text) {
  if (table == nullptr) return;
  for (int column : columns) table->GetViews().SetColumnHeader2(column, text);
}

}  // namespace

// Works in three steps: keep the present views for undo, set the titles according to the kind of
// accounting, then tell the views to redraw. A null step means that nothing is recorded for undo.
void ContBase::RebuildViews(PassoUndo* step) {
  BDTabDati* tables[] = {m_accounts, m_categories, m_transactions, m_totals, m_accountCard,
                         m_vatReport};
  // The snapshots must be taken before the first SetHeaders call, or undo would bring back the new
  // titles.
  if (step != nullptr) {
    for (BDTabDati* table : tables) {
      if (table == nullptr) continue;
      OperazioneUndo* operation = step->AddTableOperation(OperazioneUndo::kSettingsOnly, table, 0, 0);
      if (operation != nullptr) operation->SetViewsSnapshot(table->GetViews());
    }
  }
  QulCartella* file = GetFile();
  // Here code may be empty, while base falls back to a general text from the resources, or to an
  // empty text without a file.
  const CStringW& code = m_baseData.DivisaBase;
  const CStringW base = code.HasText() ? code
                        : file != nullptr ? file->LoadString(StringIds::kBasicCurrency)
                                          : CStringW();
  CStringW currency2;
  // A star marks the second currency: "USD" gives the title "USD*". The fallback text from the
  // resources gets no star.
  if (m_baseData.Divisa2.HasText()) {
    currency2 = m_baseData.Divisa2;
    currency2.Append(u"*");
  } else if (file != nullptr) {
    currency2 = file->LoadString(StringIds::kCurrency2);
  }
  const bool multi = m_baseData.ConMultiDivisa;

  if (IsDoubleEntry()) {
    SetHeaders(m_accounts, {1024, 1025, 1026, 1027, 1035, 1036, 1037, 1038, 1053, 1054}, base);
    if (multi) SetHeaders(m_accounts, {1055, 1056, 1057, 1058, 1059}, currency2);
    // Transactions takes code and not base, so with no basic currency set its title is empty while
    // Accounts shows the fallback text.
    SetHeaders(m_transactions, {1352}, code);
    SetHeaders(m_totals, {1024, 1025}, base);
    SetHeaders(m_accountCard, {1352, 1360, 1361, 1362}, base);
    if (multi) SetHeaders(m_accountCard, {1378, 1379, 1380}, currency2);
  } else if (IsContCassa()) {
    SetHeaders(m_accounts, {1025, 1026, 1027, 1035, 1036}, base);
    if (multi) SetHeaders(m_accounts, {1055, 1056, 1057, 1058}, currency2);
    SetHeaders(m_categories, {1025, 1026, 1027, 1035, 1036}, base);
    // Column 1055 of Categories carries the currency-2 title in every file.
    SetHeaders(m_categories, {1055}, currency2);
    if (multi) SetHeaders(m_categories, {1056, 1057, 1058}, currency2);
    SetHeaders(m_transactions, {1351, 1352, 1353}, code);
    // The currency-2 titles of Transactions depend on ContaEntrateUscite as well; those of the
    // account card below depend on multi alone.
    if (multi && !m_baseData.ContaEntrateUscite) SetHeaders(m_transactions, {1360, 1361}, currency2);
    SetHeaders(m_accountCard, {1351, 1352, 1353}, base);
    if (multi) SetHeaders(m_accountCard, {1360, 1361}, currency2);
  }
  // VAT titles are set apart from the branches above, because a file of either kind can have VAT.
  if (m_baseData.ConIva) {
    SetHeaders(m_transactions, {1100, 1115, 1117}, base);
    SetHeaders(m_accountCard, {1100, 1115, 1117}, base);
    SetHeaders(m_vatReport, {1100, 1115, 1117, 1132, 1133, 1134}, base);
    if (multi) SetHeaders(m_vatReport, {1137, 1138, 1139, 1140}, currency2);
  }

  // Sent once all titles are in place, so that each table is redrawn with its final ones.
  for (BDTabDati* table : {m_accountCard, m_transactions, m_accounts, m_categories, m_totals}) {
    if (table != nullptr) table->NotifyViews(QulDataUnit::kNoticeRefresh, 0, 0);
  }
}
