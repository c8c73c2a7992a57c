#pragma once
// InfoPaneWriter: writes the information pane line after line for the
// accounting kinds: red errors and blue warnings (a message with its value),
// label and value lines, a difference (the amount and what it is, in red)
// and the line of a posting (code, description, amount, balance).
// A small value over the installed pane; nothing fails.

#include "foundation/CStringW.h"
#include "shell/InfoPane.h"

class InfoPaneWriter {
 public:
  explicit InfoPaneWriter(IInfoPane* pane) : m_pane(pane) {}

  void Red(unsigned stringId, const CStringW& item = CStringW()) {
    m_pane->AddRedText(m_line++, item, stringId);
  }
  void Blue(unsigned stringId, const CStringW& item = CStringW()) {
    m_pane->AddBlueText(m_line++, item, stringId);
  }
  void Text(const CStringW& label, const CStringW& value, const CStringW& colour = CStringW()) {
    m_pane->AddLabelValue(m_line++, label, value, colour);
  }
  // A hint on a line of its own: the text in bold at column 1, width 150.
  void Hint(const CStringW& text) { m_pane->AddBoldText(m_line++, 1, 150, text, CStringW()); }
  // The amount at column 55 and the text of the string id in red before it.
  void Difference(const CStringW& amount, unsigned stringId) {
    m_pane->AddCell(m_line, 55, 16, amount, true, CStringW());
    m_pane->AddCell(m_line++, 1, 55, GetResString(stringId), false, CStringW(u"red"));
  }
  // A posting: code, description, the amount booked and the balance.
  void Posting(const CStringW& code, const CStringW& description, const CStringW& amount,
               const CStringW& balance) {
    m_pane->AddCell(m_line, 1, 15, code, false, CStringW());
    m_pane->AddCell(m_line, 16, 40, description, false, CStringW());
    m_pane->AddCell(m_line, 55, 16, amount, true, CStringW());
    m_pane->AddCell(m_line, 72, 16, balance, true, CStringW());
  }
  // Cells after those of Posting on the same line.
  void Cell(int column, int width, const CStringW& text, bool number) {
    m_pane->AddCell(m_line, column, width, text, number, CStringW());
  }
  void EndLine() { ++m_line; }
  int& Line() { return m_line; }

 private:
  IInfoPane* m_pane;
  int m_line = 0;
};
