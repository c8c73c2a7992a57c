/*
 * Weighs an edited field against the view's other columns, skipping the one with its own id so an
 * unchanged name never clashes with itself.
 */
#include "document/FieldNameCheck.h"

#include "document/Colonna.h"
#include "document/ColonnaList.h"

bool IsFieldNameAcceptable(const ColonnaList& columns, const Colonna& edited) {
  if (edited.GetName().IsEmpty()) return false;
  for (const Colonna& other : columns.GetColumns()) {
    if (other.GetColumnId() == edited.GetColumnId()) continue;
    if (other.GetName() == edited.GetName() || other.GetId() == edited.GetId()) return false;
  }
  return true;
}
