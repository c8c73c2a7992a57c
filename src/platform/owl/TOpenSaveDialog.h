#pragma once
// The common open and save dialogs.
//
// The data record holds the flags (OFN_), the file name (in: the proposed
// name or path; out: the chosen path), the filter as pairs of description and
// pattern, each followed by "|" ("Quillo (*.ac2)|*.ac2|All files (*.*)|*.*|";
// several patterns of one pair are separated by ";"), the 1-based index of
// the filter shown, the initial folder and the default extension (added to a
// typed name without extension).
//
// Open: with OFN_FILEMUSTEXIST only an existing file can be chosen. Save:
// with OFN_OVERWRITEPROMPT the dialog asks before an existing file is chosen.
// Execute answers IDOK with the data filled in, or IDCANCEL with the data
// unchanged.
// Threads: the user-interface thread.

#include <cstdint>

#include "foundation/CStringW.h"

namespace OWL {

class TWindow;

class TOpenSaveDialog {
 public:
  class TData {
   public:
    explicit TData(uint32_t flags = 0, const CStringW& filter = CStringW(), const CStringW& initialDir = CStringW(),
                   const CStringW& defaultExtension = CStringW())
        : Flags(flags), Filter(filter), InitialDir(initialDir), DefExt(defaultExtension) {}

    uint32_t Flags;
    CStringW FileName;
    CStringW Filter;
    int FilterIndex = 1;
    CStringW InitialDir;
    CStringW DefExt;
  };

  TOpenSaveDialog(TWindow* parent, TData& data, const CStringW& title, bool save);
  virtual ~TOpenSaveDialog() = default;
  int Execute();
  TData& GetData() { return m_data; }

 private:
  TWindow* m_parent;
  TData& m_data;
  CStringW m_title;
  bool m_save;
};

class TFileOpenDialog : public TOpenSaveDialog {
 public:
  TFileOpenDialog(TWindow* parent, TData& data, const CStringW& title = CStringW())
      : TOpenSaveDialog(parent, data, title, false) {}
};

class TFileSaveDialog : public TOpenSaveDialog {
 public:
  TFileSaveDialog(TWindow* parent, TData& data, const CStringW& title = CStringW())
      : TOpenSaveDialog(parent, data, title, true) {}
};

}  // namespace OWL

constexpr uint32_t OFN_READONLY = 0x00000001;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr uint32_t OFN_NOCHANGEDIR = 0x00000008;
constexpr uint32_t OFN_ENABLEHOOK = 0x00000020;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
constexpr uint32_t OFN_EXPLORER = 0x00080000;
constexpr uint32_t OFN_LONGNAMES = 0x00200000;
