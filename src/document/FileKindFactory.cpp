/*
 * Turns a file type into a working document by way of a table of makers, one slot per kind class.
 * CreateDocumentForType builds the document, CreateFileKind finds the class in the catalogue and
 * calls its maker, and the resulting action is then handed to the document. Makers must be
 * installed before the first creation, since an empty slot yields null.
 */
#include "document/FileKindFactory.h"

#include <array>

#include "document/DatiNuovaCartella.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "shell/MsgMgr.h"
#include "shell/StringIds.h"

namespace {

// Sized from the last enumerator; a class added after kQulRubrica needs this changed, or its maker
// is refused.
constexpr size_t kClassCount = static_cast<size_t>(FileKindClass::kQulRubrica) + 1;
std::array<FileKindMaker, kClassCount> g_makers{};
constexpr char16_t kVatReportMark[] = u"DICHIVA";

}  // namespace

FileKindMaker SetFileKindMaker(FileKindClass kindClass, FileKindMaker maker) {
  const size_t index = static_cast<size_t>(kindClass);
  if (index >= kClassCount || kindClass == FileKindClass::kNone) {
    return nullptr;
  }
  const FileKindMaker previous = g_makers[index];
  g_makers[index] = maker;
  return previous;
}

std::unique_ptr<QulAction> CreateFileKind(QulCartella& file, const TipoCartella& type) {
  // Set before any check, so the file keeps this type even when null is returned.
  file.GetProperties().kind = type;
  const FileKindEntry* entry = FindFileKind(type.group, type.kind);
  if (entry == nullptr || entry->kindClass == FileKindClass::kNone) {
    return nullptr;
  }
  TipoCartella madeType = type;
  if (type.SameKind(135, 100)) {
    // A VAT/sales-tax report file is a cash book with VAT that knows it.
    madeType.SetFileTypeCashBookVat();
    file.GetProperties().kind = madeType;
    file.GetOptionFields().SetField(QulCartella::kOptionVatReport, kVatReportMark);
  }
  const FileKindMaker maker = g_makers[static_cast<size_t>(entry->kindClass)];
  if (maker == nullptr) {
    return nullptr;
  }
  // The entry was looked up under the original type, so 135.100 reaches the kContCassa maker with
  // the changed type.
  return maker(file, madeType, entry->variant);
}

std::unique_ptr<QulCartella> CreateDocumentForType(const DatiNuovaCartella& params, bool showMessages) {
  auto document = std::make_unique<QulCartella>(params);
  std::unique_ptr<QulAction> action = CreateFileKind(*document, params.kind);
  if (action == nullptr) {
    if (showMessages) GetMsgMgr()->AddMsgIdOnly(StringIds::kMsgIncompatibleType);
    return nullptr;
  }
  document->SetAction(std::move(action));
  return document;
}
