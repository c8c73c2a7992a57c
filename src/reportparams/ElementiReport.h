#pragma once
// What the editors of the report columns of a plan table (the section column
// and the options column) ask of a report's options: their choice lists.

class ListaContCampo;

namespace ElementiReport {

// The display kind of a report section.
enum Visualizzazione : int {
  kBalance = 2,
  kIncome = 3,
  kNotes = 4,
  kHeader = 5,
  kFirstPage = 6,
};

}  // namespace ElementiReport

class IElementiReport {
 public:
  // The marks of the section column, each item {1: level, 2: mark, 3: label}.
  virtual void GetSectionMarkChoices(ListaContCampo& list) const = 0;
  // The options offered in the options column.
  virtual void GetOptionChoices(ListaContCampo& list) const = 0;
  // The column names offered for the column options.
  virtual void GetColumnChoices(ListaContCampo& list) const = 0;

 protected:
  ~IElementiReport() = default;
};
