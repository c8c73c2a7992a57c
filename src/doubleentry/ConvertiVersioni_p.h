#pragma once
// What the converters of older versions share (ConvertiVersioniPrecedenti.h).

#include <array>
#include <initializer_list>
#include <utility>

#include "foundation/CStringW.h"

class BDTabDati;
class ContBase;
class QulCartella;
class RigaList;

namespace old_versions {

// Old system column ids (0 to 4095) to new ids; 0 drops the value.
class ColumnTranslation {
 public:
  static constexpr int kSize = 4096;
  ColumnTranslation(std::initializer_list<std::pair<int, int>> pairs);
  void Add(int oldId, int newId);
  void Remove(int oldId);
  // The new key of an old field key: user columns (4096 to 8192) keep
  // theirs; 0 for a dropped one.
  int Translate(int oldKey) const;

 private:
  std::array<int, kSize> m_ids{};
};

// The kind object of an accounting file, or null.
ContBase* AccountingKind(QulCartella& document);
// True for a file whose option field 2000 is "DICHIVA".
bool IsVatReportFile(const QulCartella& document);
// Notes a step (a string id) that was not done; ReportConversion lists it.
void ReportStepNotDone(unsigned stepId);
// Message 3141 with the version text, then message 9923 for each step noted
// since the last report, naming it. Called once the converted document is
// rechecked (a recheck clears the message list).
void ReportConversion(const char16_t* version);
// The outline of the converted file, which the converters of versions 2
// and 3.00 ask of the user: named so when an open that asks nobody (another
// program's) leaves it unasked.
inline constexpr char16_t kOutlineQuestion[] =
    u"Outline to create new file (the book is of an older version: its open asks how to convert it; open it in "
    u"the window)";
// Forgets the steps noted (a conversion that ends without a document).
void ForgetStepsNotDone();
// The rows and memorized texts of the old table into the new one with the
// column ids translated; before the rows, the user columns of the old
// table's current view join the new table and the tables of its group.
void CopyTableTranslated(QulCartella& target, const BDTabDati& old, BDTabDati& table,
                         const ColumnTranslation& rows, const ColumnTranslation& memorized);
// True when any row of the list has a value in one of the fields.
bool AnyRowHasField(const RigaList& rows, int key1, int key2, int key3);
// Cost-centre amounts in the Transactions of the file: the kind's base data
// then take the cost centres' amounts and signs from them.
void CostCentreFlags(ContBase& kind, const QulCartella& file);

}  // namespace old_versions
