/*
 * Swaps its own cell store in as the current information pane for one scope and renders the stored
 * cells as comparable text.
 */
#pragma once
// The information pane of the tests: installed while it lives, it records
// the cells as "line/column/width text [#] [bold] colour" (# a number cell,
// bold a bold text cell).

#include <string>
#include <vector>

#include "foundation/ContCampo.h"
#include "shell/InfoPane.h"

class RecordingPane {
 public:
  RecordingPane() : m_previous(SetInfoPane(&m_cells)) {}
  // Nested panes must end in reverse order of creation, since each puts back the one it replaced.
  ~RecordingPane() { SetInfoPane(m_previous); }
  RecordingPane(const RecordingPane&) = delete;
  RecordingPane& operator=(const RecordingPane&) = delete;

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const ListaContCampo& cells = m_cells.GetCells();
    for (int i = 0; i < cells.GetCount(); ++i) {
      const ContCampo& cell = *cells.GetAt(i);
      std::string text = std::to_string(cell.GetFieldInt(InfoPaneCells::kFieldLine)) + "/" +
                         std::to_string(cell.GetFieldInt(InfoPaneCells::kFieldColumn)) + "/" +
                         std::to_string(cell.GetFieldInt(InfoPaneCells::kFieldWidth)) + " " +
                         cell.GetField(InfoPaneCells::kFieldText).ToStdUtf8();
      if (cell.GetField(InfoPaneCells::kFieldNumber).HasText()) text += " #";
      if (cell.GetField(InfoPaneCells::kFieldBold).HasText()) text += " bold";
      const CStringW colour = cell.GetField(InfoPaneCells::kFieldColour);
      if (colour.HasText()) text += " " + colour.ToStdUtf8();
      lines.push_back(text);
    }
    return lines;
  }
  int Mode() const { return m_cells.GetMode(); }

 private:
  // Declared before m_previous, whose initializer passes its address, so it is constructed by
  // then.
  InfoPaneCells m_cells;
  IInfoPane* m_previous;
};
