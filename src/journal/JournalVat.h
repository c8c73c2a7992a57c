#pragma once
// JournalVat: a journal of VAT amounts with its own columns (Group, Gr and
// the recoverable, due and balance amounts) and views in the journal table
// 161. Its build step adds no rows yet, so Show presents one empty row.
//
// OpenPreviousYear opens the previous-year file the base data names (depth
// 1 the year before, at most the parameters' maximum depth). The file is
// left open: the caller closes it with ClosePreviousYears, and the journal
// closes what is still open when it goes, so no file it opened outlives it.
// A file the user had open is never closed by the journal.

#include <vector>

#include "journal/JournalBase.h"
#include "journal/JournalCodes.h"
#include "journal/JournalVatParam.h"

class QulCartella;

class JournalVat : public JournalBase {
 public:
  explicit JournalVat(ContBase* conta);
  ~JournalVat() override;

  ColonnaList& BuildColumns(ColonnaList& columns) override;
  void Build() override;

  // The previous-year file of the file, open; null beyond the maximum
  // depth, when it cannot be opened or is not an accounting file.
  ContBase* OpenPreviousYear(ContBase* conta, int depth);
  // Closes every file OpenPreviousYear opened itself.
  void ClosePreviousYears();

  JournalVatParam& GetParam() { return m_param; }

 protected:
  // No view "Complete"; the journal fields the base view names are not
  // columns of this journal and show nothing.
  std::vector<ViewSpec> TableViews() const override;

 private:
  RigaList m_vatRows;
  JournalCodeSet m_codes;
  JournalCodeSet m_accounts;
  JournalVatParam m_param;
  std::vector<QulCartella*> m_opened;
};
