#pragma once
// The editors and list windows the user has open: text typed and not yet
// confirmed (a cell being edited, with or without its auto list), a choice
// not yet made. Such an editor is the user's work in progress: nothing from
// outside (another program's command) may commit it, drop it or change the
// book under it, and nothing may take the keyboard from it.
//
// Every editor and list window of the program joins this one list while it
// is open (an OpenEditor member, opened when the editor opens and closed
// when it closes or goes). What the toolkit shows by itself (its menus,
// pop-ups and modal windows) is asked of the toolkit (NestedLoops.h,
// ShownWindowName); this list holds what the toolkit cannot tell: that a
// plain child window holds unconfirmed text.
//
// Threads: the user-interface thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sys {

// One open editor while the object lives and Open was called.
class OpenEditor {
 public:
  // What the editor holds now (its text, the stored value under it), for
  // the checks that nothing from outside changed it; optional.
  using StateProbe = std::function<std::u16string()>;

  OpenEditor() = default;
  ~OpenEditor() { Close(); }
  OpenEditor(const OpenEditor&) = delete;
  OpenEditor& operator=(const OpenEditor&) = delete;

  // Joins the list (again, with the new book and name, when open): `book`
  // is the book the editor writes to (any pointer that names it; null for
  // an editor of no one book, which counts for every book), `name` what the
  // user sees it as.
  void Open(const void* book, std::u16string name, StateProbe state = nullptr);
  // Leaves the list; nothing when not open.
  void Close();
  bool IsOpen() const { return m_serial != 0; }

 private:
  uint64_t m_serial = 0;
};

struct OpenEditorInfo {
  uint64_t serial = 0;  // never 0, never used again
  const void* book = nullptr;
  std::u16string name;
  std::u16string state;  // the probe's answer now (empty without one)
};

// The open editors, in the order they opened.
std::vector<OpenEditorInfo> OpenEditorsNow();
// The name of the first open editor that writes to the book or counts for
// every book; empty when none.
std::u16string OpenEditorOf(const void* book);

}  // namespace sys
