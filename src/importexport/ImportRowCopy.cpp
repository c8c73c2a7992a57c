#include "importexport/ImportRowCopy.h"

#include <algorithm>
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
#include "importexport/ImportText.h"

namespace {

// A stored number of a book that keeps more decimals than the target column
// ("10.000" for two): the decimals beyond the column's are cut when they are
// all zero, for the number is the same; any other digit there stays, and
// the check refuses the value rather than round it.
void RowCopyDropZeroDecimals(const TipoDato& type, CStringW& value) {
  if (type.GetType() != TipoDato::kNumber && type.GetType() != TipoDato::kAmount) return;
  const std::u16string_view text = value.View();
  const size_t point = text.find(u'.');
  if (point == std::u16string_view::npos) return;
  const size_t keep = static_cast<size_t>(std::max(0, type.GetDecimals()));
  if (text.size() - point - 1 <= keep) return;
  const std::u16string_view extra = text.substr(point + 1 + keep);
  if (extra.find_first_not_of(u'0') != std::u16string_view::npos) return;
  const size_t length = keep == 0 ? point : point + 1 + keep;
  CStringW cut;
  cut.AssignChars(text.data(), static_cast<uint32_t>(length));
  value = cut;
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

bool ImportRowCopy::Fill(const Riga& sourceRow, int32_t sourceIndex, Riga& newRow, ImportRefusals& refusals) const {
  // The values as they stand, under the target's column ids, checked as a
  // row of stored values: all of them come in, or none.
  Riga copied;
  CStringW value;
  for (const ColumnPair& pair : m_pairs) {
    const std::u16string_view stored = sourceRow.values.GetFieldView(pair.source);
    if (stored.empty()) continue;
    value.AssignChars(stored.data(), static_cast<uint32_t>(stored.size()));
    RowCopyDropZeroDecimals(pair.target->GetTipoDato(), value);
    copied.values.SetField(pair.target->GetColumnId(), value);
  }
  if (!NormalizeImportedRowWhole(&m_target, m_target.GetColumns(), m_kind, 0, false, sourceIndex + 1, copied,
                                 refusals)) {
    return false;
  }
  for (int position = copied.values.NextEntry(ContCampo::kNoEntry); position != ContCampo::kNoEntry;
       position = copied.values.NextEntry(position)) {
    copied.values.ExtractValue(position, value);
    newRow.values.SetField(copied.values.GetEntryKey(position), value);
  }
  return true;
}

int32_t ImportRowCopy::CopyAllRows(RigaList& rows, ImportRefusals& refusals) const {
  const RigaList& sourceRows = m_source.GetRows();
  rows.Reserve(rows.GetCount() + sourceRows.GetCount());
  int32_t refused = 0;
  for (int32_t i = 0; i < sourceRows.GetCount(); ++i) {
    const Riga* sourceRow = sourceRows.GetAt(i);
    if (sourceRow == nullptr) continue;
    auto row = std::make_unique<Riga>();
    if (!Fill(*sourceRow, i, *row, refusals)) {
      ++refused;
      continue;
    }
    rows.AssignNewRowId(*row);
    rows.AppendOwnedRow(std::move(row));
  }
  return refused;
}
