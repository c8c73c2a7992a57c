#pragma once
// The data of the open and save file dialogs: the toolkit's record with the
// flags of one of three modes, and the file name cut to the toolkit's fixed
// buffer (kFileNameCapacity units with the terminator).
//
// Modes: 0 open (the file must exist), 1 open in the explorer style with long
// names, 2 save (asks before overwriting; the file need not exist). The
// read-only box is hidden in all three.
//
// Errors: nothing throws. Threads: the user-interface thread.

#include "foundation/CStringW.h"
#include "platform/owl/TOpenSaveDialog.h"

class FileDialogData : public OWL::TOpenSaveDialog::TData {
 public:
  enum Mode { kOpen = 0, kOpenExplorer = 1, kSave = 2 };
  static constexpr uint32_t kFileNameCapacity = 260;

  explicit FileDialogData(int mode);

  // Blanks around it removed, cut to kFileNameCapacity - 1 units; an empty
  // text empties the name.
  void SetFileName(const CStringW& text);
  // Pairs of description and pattern, each followed by "|"; empty: no filter.
  void SetFilter(const CStringW& text);
  // Empty: none.
  void SetInitialDir(const CStringW& text);
  void SetDefaultExt(const CStringW& text);
  const CStringW& GetFileName() const { return FileName; }
  int GetMode() const { return m_mode; }

  // Runs the open dialog (modes 0 and 1) or the save dialog (mode 2); IDOK
  // with the chosen path in the file name, else IDCANCEL.
  int Execute(OWL::TWindow* parent, const CStringW& title = CStringW());

 private:
  int m_mode;
};
