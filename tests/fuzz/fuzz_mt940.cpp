// Fuzz target: the MT940 statement reader, as a bank's file reaches it.
//
// Input: the bytes of a statement file (read as UTF-8 when they are, else
// as ANSI, as the import reads them). The reader's records are checked
// (the receipt header first; every date empty or eight digits of a real
// day, and never empty in a file without faults; income or expenses, never
// both, each digits with at least two decimals; a fault's line is a line of the
// text); then the file is imported into a double-entry book: a file with a
// fault imports nothing, any other one goes in with values that pass their
// column checks, in one undo step that undoing takes back (abort
// otherwise).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "FuzzBooks.h"
#include "accounting/ContBase.h"
#include "accounting/cashbook/ContCassa.h"
#include "doubleentry/ContDoppia.h"
#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/ListaCartelle.h"
#include "document/QulCartella.h"
#include "document/StoriaUndo.h"
#include "document/TipoDato.h"
#include "foundation/DateUtil.h"
#include "foundation/ListaContCampo.h"
#include "foundation/Riga.h"
#include "foundation/TextFile.h"
#include "importexport/ImportMt940.h"
#include "importexport/ImportReceipts.h"
#include "importexport/ImportaBase.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"

namespace {

// Digits, ".", at least two decimals, the last one not zero beyond the
// second.
bool Mt940FuzzAmountIsWellFormed(std::u16string_view amount) {
  if (amount.empty()) return true;
  const size_t point = amount.find(u'.');
  if (point == std::u16string_view::npos || point == 0 || amount.size() - point - 1 < 2) return false;
  if (amount.size() - point - 1 > 2 && amount.back() == u'0') return false;
  for (size_t i = 0; i < amount.size(); ++i) {
    if (i == point) continue;
    if (amount[i] < u'0' || amount[i] > u'9') return false;
  }
  return true;
}

void Mt940RecordsMustBeWellFormed(const ListaContCampo& list) {
  if (list.GetCount() < 1 || list.GetAt(0)->GetFieldView(1) != u"Date") std::abort();
  for (int32_t i = 1; i < list.GetCount(); ++i) {
    const ContCampo& record = *list.GetAt(i);
    CStringW date = record.GetField(1);
    if (!date.IsEmpty() && (date.GetLength() != 8 || !IsValidDateText(date))) std::abort();
    const std::u16string_view income = record.GetFieldView(3);
    const std::u16string_view expenses = record.GetFieldView(4);
    if (!income.empty() && !expenses.empty()) std::abort();
    if (!Mt940FuzzAmountIsWellFormed(income) || !Mt940FuzzAmountIsWellFormed(expenses)) std::abort();
  }
}

const std::string& Mt940FuzzPath() {
  static const std::string path = "/tmp/quillo-fuzz-mt940-" + std::to_string(::getpid()) + ".sta";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CStringW text;
  DecodeTextBytes(bytes, text, Mt940LooksUtf8(bytes));
  ListaContCampo list;
  std::vector<Mt940Fault> faults;
  Mt940Statements statements;
  const bool any = ReadMt940Text(text, list, &faults, &statements);
  if (statements.lines.size() != static_cast<size_t>(list.GetCount() - 1)) std::abort();
  Mt940RecordsMustBeWellFormed(list);
  if (!any && list.GetCount() != 1) std::abort();
  const size_t lineEnds = static_cast<size_t>(std::count_if(
      text.View().begin(), text.View().end(), [](char16_t unit) { return unit == u'\r' || unit == u'\n'; }));
  for (const Mt940Fault& fault : faults) {
    if (fault.line < 0 || static_cast<size_t>(fault.line) > lineEnds + 1) std::abort();
    const bool atLine = fault.kind == Mt940Fault::kLineUnread || fault.kind == Mt940Fault::kBalanceUnread ||
                        fault.kind == Mt940Fault::kAfterClosing;
    if (atLine != (fault.line > 0)) std::abort();
    if (fault.kind == Mt940Fault::kBalances && fault.opening + fault.movements == fault.closing) std::abort();
    if (fault.kind == Mt940Fault::kNotContinued && fault.opening == fault.closing) std::abort();
    if ((fault.kind == Mt940Fault::kBalances || fault.kind == Mt940Fault::kCut ||
         fault.kind == Mt940Fault::kNotContinued) &&
        fault.statement.IsEmpty()) {
      std::abort();
    }
  }
  if (faults.empty()) {
    for (int32_t i = 1; i < list.GetCount(); ++i) {
      if (list.GetAt(i)->GetFieldView(1).empty()) std::abort();
    }
  }

  ContBase* kind = FuzzTransactionsBook(false);
  QulCartella& file = *kind->GetFile();
  BDTabDati& table = *kind->GetTransactions();
  GetMsgMgr()->showDialog = false;
  const int32_t before = table.GetRowCount();
  const size_t steps = file.GetUndoHistory().GetUndoCount();
  FILE* out = std::fopen(Mt940FuzzPath().c_str(), "wb");
  if (out == nullptr) return 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  std::fclose(out);
  if (!written) return 0;
  ImportaMovimenti importer(*kind, CStringW::FromStdUtf8(Mt940FuzzPath()), false);
  importer.GetParams().account = CStringW(u"1000");
  // A file is read as it is written, never cut or rounded: one with a
  // fault, of several bank accounts or with an amount of more decimals than
  // the book's imports nothing; so does one whose statements are in
  // another currency than the book's.
  bool imports = any && faults.empty() && statements.accounts.size() <= 1;
  for (int32_t i = 1; imports && i < list.GetCount(); ++i) {
    for (int field : {3, 4}) {
      const std::u16string_view amount = list.GetAt(i)->GetFieldView(field);
      if (!amount.empty() && amount.size() - amount.find(u'.') - 1 > 2) imports = false;
    }
  }
  GetMsgMgr()->Clear(true);
  // A file without faults is still refused whole when the table refuses
  // one of its movements (a control character in a description, an amount
  // beyond its column), and says so (20069).
  const bool imported = importer.ImportMt940();
  if (imported && !imports) std::abort();
  if (!imported && imports && !FuzzMessageSaid(20069)) std::abort();
  imports = imported;
  CStringW own = kind->GetBaseData().DivisaBase;
  own.MakeUpper();
  bool otherCurrency = false;
  // A book without a currency takes no statement that names one.
  for (const CStringW& currency : statements.currencies) otherCurrency = otherCurrency || !(currency == own);
  // Another currency imports nothing; otherwise the answer is false only
  // when movements the book would not book were refused, which it says.
  if (imports) {
    const bool finished = importer.FinishReceipts(false);
    if (otherCurrency && finished) std::abort();
    if (!otherCurrency && !finished && !FuzzMessageSaid(20069)) std::abort();
  }
  if ((!imports || otherCurrency) && table.GetRowCount() != before) std::abort();
  std::remove(Mt940FuzzPath().c_str());
  FuzzValuesMustPassTheirCheck(table, before);

  FuzzImportMustUndoInOneStep(file, table, before, steps);
  return 0;
}
