/*
 * Turns a mode into the toolkit's dialog flags; the mode is fixed at construction and later also
 * picks which dialog Execute runs over this record.
 */
#include "shell/ui/FileDialogData.h"

FileDialogData::FileDialogData(int mode) : TData(OFN_ENABLEHOOK | OFN_HIDEREADONLY), m_mode(mode) {
  switch (mode) {
    case kOpen: Flags |= OFN_FILEMUSTEXIST; break;
    case kOpenExplorer: Flags |= OFN_EXPLORER | OFN_LONGNAMES; break;
    case kSave: Flags |= OFN_OVERWRITEPROMPT; Flags &= ~OFN_FILEMUSTEXIST; break;
    default: break;
  }
}

void FileDialogData::SetFileName(const CStringW& text) {
  CStringW name = text;
  name.TrimCharBoth(u' ');
  // A name of 300 units is cut to 259, which leaves the last of the 260 for the terminator. Blanks
  // go first, so they take none of that room.
  if (name.GetLength() > kFileNameCapacity - 1) name.Truncate(kFileNameCapacity - 1);
  FileName = name;
}

void FileDialogData::SetFilter(const CStringW& text) { Filter = text; }

void FileDialogData::SetInitialDir(const CStringW& text) { InitialDir = text; }

void FileDialogData::SetDefaultExt(const CStringW& text) { DefExt = text; }

int FileDialogData::Execute(OWL::TWindow* parent, const CStringW& title) {
  if (m_mode == kSave) return OWL::TFileSaveDialog(parent, *this, title).Execute();
  return OWL::TFileOpenDialog(parent, *this, title).Execute();
}
