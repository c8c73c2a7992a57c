#include "importexport/ImportRowCopy.h"

#include <memory>
#include <string_view>

#include "document/BDTabDati.h"
#include "document/Colonna.h"
#include "document/ColonnaList.h"
#include "document/QulAction.h"
#include "document/TipoDato.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/MsgMgr.h"

namespace {

bool RowCopyIsNumeric(const TipoDato& type) {
  return type.GetType() == TipoDato::kNumber || type.GetType() == TipoDato::kAmount;
}

}  // namespace

ImportRowCopy::ImportRowCopy(const BDTabDati& source, BDTabDati& target, int firstColumn, int lastColumn)
    : m_source(source), m_target(target), m_kind(target.GetAction()) {
  const ColonnaList& sourceColumns = source.GetColumns();
  for (const Colonna& column : target.GetColumns().GetColumns()) {
    const int id = column.GetColumnId();
    if (id < firstColumn || id > lastColumn) continue;
    if (column.IsDeleted() || column.IsProtected()) continue;
    int sourceId = 0;
    if (id < Colonna::kFirstUserColumnId) {
      sourceId = id;
    } else {
      sourceId = sourceColumns.FindColumnByXmlName(column.GetId(), false);
      if (sourceId == 0) continue;
    }
    m_pairs.push_back({&column, sourceId});
  }
}

bool ImportRowCopy::CheckValue(const Colonna& definition, Riga& newRow, const char16_t* data, size_t size,
                               std::vector<Refusal>* refusals) const {
  const int column = definition.GetColumnId();
  const TipoDato& type = definition.GetTipoDato();
  CStringW value;
  value.AssignChars(data, static_cast<uint32_t>(size));
  type.Strip(value);
  if (value.IsEmpty()) return false;
  int code = TipoDato::kOk;
  if (m_kind != nullptr) {
    const bool negative = RowCopyIsNumeric(type) && value.GetAt(0) == u'-';
    m_kind->PrepareCellInput(m_target.GetId(), column, value);
    if (negative && value.GetAt(0) != u'-') value.InsertChar(u'-', 0);
    // The kind reports its own refusals.
    if (!m_kind->CheckCellInput(m_target.GetId(), column, value)) return false;
  }
  if (value.IsEmpty()) return false;
  code = type.Validate(value);
  if (code == TipoDato::kOk) code = newRow.values.SetField(column, value);
  if (code == TipoDato::kOk) return true;
  if (refusals != nullptr) {
    refusals->push_back({value, TipoDato::GetTableErrorMessageId(code), column});
  } else {
    GetMsgMgr()->AddMsgId(&m_target, value, TipoDato::GetTableErrorMessageId(code), -1, column);
  }
  return false;
}

void ImportRowCopy::SendRefusals(const std::vector<Refusal>& refusals) const {
  for (const Refusal& refusal : refusals) {
    GetMsgMgr()->AddMsgId(&m_target, refusal.value, refusal.id, -1, refusal.column);
  }
}

bool ImportRowCopy::Fill(const Riga& sourceRow, Riga& newRow) const {
  bool any = false;
  for (const ColumnPair& pair : m_pairs) {
    const std::u16string_view value = sourceRow.values.GetFieldView(pair.source);
    if (value.empty()) continue;
    if (CheckValue(*pair.target, newRow, value.data(), value.size(), nullptr)) any = true;
  }
  return any;
}

bool ImportRowCopy::Fill(const Riga& sourceRow, Riga& newRow, std::vector<Refusal>& refusals) const {
  bool any = false;
  for (const ColumnPair& pair : m_pairs) {
    const std::u16string_view value = sourceRow.values.GetFieldView(pair.source);
    if (value.empty()) continue;
    if (CheckValue(*pair.target, newRow, value.data(), value.size(), &refusals)) any = true;
  }
  return any;
}

void ImportRowCopy::CopyAllRows(RigaList& rows) const {
  const RigaList& sourceRows = m_source.GetRows();
  rows.Reserve(rows.GetCount() + sourceRows.GetCount());
  for (int32_t i = 0; i < sourceRows.GetCount(); ++i) {
    const Riga* sourceRow = sourceRows.GetAt(i);
    if (sourceRow == nullptr) continue;
    auto row = std::make_unique<Riga>();
    Fill(*sourceRow, *row);
    rows.AssignNewRowId(*row);
    rows.AppendOwnedRow(std::move(row));
  }
}
