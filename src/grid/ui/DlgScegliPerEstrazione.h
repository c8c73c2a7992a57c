#pragma once
// "Extract rows" (template 4067, help topic 2242): which rows go into the
// Selections table: all rows, or those whose field passes a condition
// ("= Equal" ... "Not blank") against a comparison text, with match case
// and invert result. In the Selections table itself "&All rows" cannot be
// chosen (a second extraction narrows the first).
//
// The dialog works on copies of the view and of the filter; the caller
// takes the filter after OK (GetFilter). OK normalises the comparison text
// for the chosen field's data type (as the cell would store it).
//
// Threads: the user-interface thread.

#include "document/ColonnaList.h"
#include "foundation/StruFiltroRighe.h"
#include "shell/ui/QulDialogWindow.h"

namespace OWL {
class TComboBox;
}

class DlgScegliPerEstrazione : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4067;
  static constexpr int kHelpTopic = 2242;
  static constexpr unsigned kSelectionGroup = 20;
  static constexpr unsigned kField = 22;
  static constexpr unsigned kCondition = 24;
  static constexpr unsigned kComparisonText = 26;
  static constexpr unsigned kMatchCase = 27;
  static constexpr unsigned kAllRows = 29;
  static constexpr unsigned kInvert = 30;

  DlgScegliPerEstrazione(OWL::TWindow* parent, const ColonnaList& view, const StruFiltroRighe& filter,
                         bool inSelections, unsigned language);

  const StruFiltroRighe& GetFilter() const { return m_filter; }
  // The controls into the filter (what OK does before closing).
  void ReadControls();
  // "&All rows" checked disables the selection's items; unchecked enables them.
  void AllRowsClicked();

 protected:
  void SetupWindow() override;
  bool Find(OWL::TEventInfo& info) override;
  void CmOk() override;

 private:
  ColonnaList m_view;
  StruFiltroRighe m_filter;
  bool m_inSelections;
  unsigned m_language;
  OWL::TComboBox* m_fields;
  OWL::TComboBox* m_conditions;
};
