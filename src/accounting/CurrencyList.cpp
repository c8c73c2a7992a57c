#include "accounting/CurrencyList.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "accounting/AccountingIds.h"
#include "accounting/ratehistory/StoricoCambi.h"
#include "document/BDTabDati.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/TableIds.h"
#include "shell/AppGlobals.h"
#include "foundation/FilePaths.h"
#include "foundation/ListaContCampo.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/ProgramFolders.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "platform/sys/RegularFile.h"

namespace {

// A currency list holds a few hundred rows: a file far beyond this is no
// list, and reading it would only hold the program up.
constexpr std::uintmax_t kMaxListBytes = std::uintmax_t(64) << 20;

// The file is an exchange-rate history when its kind object is one.
bool IsRateHistory(const QulCartella* file) {
  const auto* history = file != nullptr ? dynamic_cast<const StoricoCambi*>(file->GetAction()) : nullptr;
  return history != nullptr && history->GetRatesTable() != nullptr;
}

// Only a regular file of a sensible size is opened: a folder, a FIFO or a
// device under the list's name is reported as a list that is not valid.
bool IsReadableListFile(const CStringW& path) {
  const std::string native = path.ToStdUtf8();
  if (!sys::IsRegularFile(native)) return false;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(native, error);
  return !error && size <= kMaxListBytes;
}

void ReportInvalidList(const CStringW& path, bool showMessages) {
  if (!showMessages) return;
  GetUserDialogs()->MessageBox(path + CStringW(u"\n") + GetResString(StringIds::kMsgCurrencyListInvalid),
                               GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
}

void AppendChoice(ListaContCampo& choices, const CStringW& code, const CStringW& text) {
  ContCampo item;
  item.SetField(ListaContCampo::kChoiceKey, code);
  item.SetField(ListaContCampo::kChoiceText, text);
  item.SetField(ListaContCampo::kChoiceSortText, code);
  choices.Append(item);
}

}  // namespace

bool LoadCurrencyList(RigaList& rows, bool showMessages) {
  rows.RemoveAll();
  CStringW path = GetProgramFolderPath(ProgramFolder::kProgram);
  path.Append(GetResString(StringIds::kCurrencyListFile));
  path.Append(GetDocumentFileExtension());
  if (!FileExists(path)) return false;
  if (!IsReadableListFile(path)) {
    ReportInvalidList(path, showMessages);
    return false;
  }
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return false;
  bool alreadyOpen = false;
  QulCartella* file = documents->OpenFileEx(path, CStringW(), alreadyOpen, false, false, false, false);
  if (!IsRateHistory(file)) {
    if (file != nullptr && !alreadyOpen) documents->CloseDocument(file, false);
    ReportInvalidList(path, showMessages);
    return false;
  }
  rows.Assign(static_cast<const StoricoCambi*>(file->GetAction())->GetRatesTable()->GetRows());
  if (!alreadyOpen) documents->CloseDocument(file, false);
  return true;
}

void BuildCurrencyChoices(const RigaList& rows, ListaContCampo& choices) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < rows.GetCount(); ++i) {
      const Riga* row = rows.GetAt(i);
      if (row == nullptr) continue;
      const CStringW code = row->GetField(pass == 0 ? acc::rate::kCurrency : acc::rate::kCurrencyReference);
      if (code.IsEmpty() || choices.FindByField(ListaContCampo::kChoiceKey, code) >= 0) continue;
      if (pass == 0) {
        AppendChoice(choices, code, code + CStringW(u" ") + row->GetField(acc::rate::kDescription));
      } else {
        AppendChoice(choices, code, code);
      }
    }
  }
  choices.SortByField(true);
}

void BuildRateDateChoices(const RigaList& rows, ListaContCampo& choices) {
  // The dates of the rows that quote a currency; the empty date is one of them.
  std::set<std::u16string> dates;
  for (int i = 0; i < rows.GetCount(); ++i) {
    const Riga* row = rows.GetAt(i);
    if (row == nullptr || row->GetField(acc::rate::kCurrency).IsEmpty()) continue;
    dates.insert(std::u16string(row->GetField(acc::rate::kDate).View()));
  }
  choices.Clear();
  for (const std::u16string& date : dates) {
    const CStringW key(date.c_str());
    ContCampo item;
    item.SetField(ListaContCampo::kChoiceKey, key);
    if (key.IsEmpty()) {
      // The current rates sort above every date.
      item.SetField(ListaContCampo::kChoiceSortText, CStringW(u"99999999"));
      item.SetField(ListaContCampo::kChoiceText, GetResString(StringIds::kMostRecentExchangeRates));
    } else {
      CStringW shown = key;
      shown.FormatDateLocaleLongYear();
      item.SetField(ListaContCampo::kChoiceSortText, key);
      item.SetField(ListaContCampo::kChoiceText, shown);
    }
    choices.Append(item);
  }
  choices.SortByField(false);
}
