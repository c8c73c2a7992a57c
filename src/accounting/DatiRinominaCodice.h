#pragma once
// DatiRinominaCodice: the state of one rename of a code (an account,
// category, cost centre, segment, group, VAT code or currency) through every
// place that refers to it.
//
// It names the cell whose code is renamed, holds the old and the new code,
// the splitter of account codes into parts, the conflict flag (the new code
// already occurs somewhere) and the first message that stopped the rename.
// Every change made is recorded in one undo step "Rename"; the destructor
// pushes that step on the file's history unless it was discarded.
//
// Errors: nothing throws; a message recorded here is reported by the caller
// (ContBase::ReportRenameResult).

#include <memory>

#include "accounting/TipoCampoConParti.h"
#include "foundation/CStringW.h"

class PassoUndo;
class QulCartella;

class DatiRinominaCodice {
 public:
  DatiRinominaCodice(QulCartella* file, int tableId, int row, int column,
                     char16_t segmentSeparator = u':');
  ~DatiRinominaCodice();
  DatiRinominaCodice(const DatiRinominaCodice&) = delete;
  DatiRinominaCodice& operator=(const DatiRinominaCodice&) = delete;

  // The first message recorded stays; later ones are ignored.
  void SetMessage(unsigned id, int tableId, int row);
  bool HasMessage() const { return messageId != 0; }
  // Puts back everything the step recorded and drops it.
  void RollBack();
  PassoUndo& GetStep() { return *m_step; }

  QulCartella* file;
  int tableId;
  int row;
  int column;
  CStringW oldCode;
  CStringW newCode;
  CStringW text1;
  CStringW text2;
  CStringW text3;
  unsigned messageId = 0;
  int messageTableId = 0;
  int messageRow = -1;
  bool conflict = false;
  TipoCampoConParti splitter;

 private:
  std::unique_ptr<PassoUndo> m_step;
};
