#pragma once
// StyleTable: turns the text styles of rows into rules. For each style code
// met for the first time in the rows, in row order, it adds the class rule
// ".rs" followed by the code in decimal, with the code's size relative to
// the parent's (font-size 80%, 100%, 120% or 140%; 100% for the default
// size) and its bold and italic bits. Rows, sections and table reports carry
// the class "rs" followed by their code. The base rules are not added.
//
// The rows are borrowed: they must outlive the builder's use.

#include "reportparams/StyleBuilder.h"

class RigaList;

class StyleTable : public StyleBuilder {
 public:
  explicit StyleTable(const RigaList* rows) : m_rows(rows) {}
  StyleTable(const StyleTable& other) = default;

  std::unique_ptr<IStyleBuilder> Clone() const override;
  void AddRules(Report::CssStyleSheet& sheet) const override;

 private:
  const RigaList* m_rows;
};
