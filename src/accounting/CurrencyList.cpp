#include "accounting/CurrencyList.h"

#include "accounting/AccountingIds.h"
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

namespace {

// The exchange-rate history kind (group 100, kind 200).
bool IsRateHistory(const QulCartella* file) {
  return file != nullptr && file->GetType().SameKind(100, 200) &&
         file->GetTable(TableIds::kExchangeRates) != nullptr;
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
  ListaCartelle* documents = GetListaCartelle();
  if (documents == nullptr) return false;
  bool alreadyOpen = false;
  QulCartella* file = documents->OpenFileEx(path, CStringW(), alreadyOpen, false, false, false, false);
  if (!IsRateHistory(file)) {
    if (file != nullptr && !alreadyOpen) documents->CloseDocument(file, false);
    if (showMessages) {
      GetUserDialogs()->MessageBox(path + CStringW(u"\n") + GetResString(StringIds::kMsgCurrencyListInvalid),
                                   GetResString(StringIds::kProductName), MB_OK | MB_ICONWARNING);
    }
    return false;
  }
  rows.Assign(file->GetTable(TableIds::kExchangeRates)->GetRows());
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
