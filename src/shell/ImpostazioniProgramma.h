#pragma once
// The per-user program settings: defaults of new files, editing and saving
// behaviour, the grid's font and zoom, the start page and portal switches, the
// main window's placement, the two recent-file lists and the installation id.
//
// Kept in the per-user settings store under the root key (normally
// "Software\Quillosoft\Quillo\6.0\"): the values in "General", the recent files
// in "RecentFileList" and the auto-backup files in "Autobackup" ("File1" the
// most recent). With an empty root nothing is read or written.
//
// Save writes only what differs from the defaults of this machine, so a value
// set back to its default disappears. The whole new contents replace the store
// file in one atomic rename; when that write fails the settings file stays as
// it was and the failure is said once in the messages window, with the file
// and the system's reason (no box: nobody asked for that save).
//
// Errors: Load keeps the default of every value that is missing or cannot be
// read, and takes whatever numbers the store holds (only the options dialog
// limits them).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CStringW.h"
#include "platform/sys/Installed.h"

// The main window's placement as "MainWindow" stores it.
struct MainWindowPlacement {
  bool maximized = false;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const MainWindowPlacement&) const = default;

  // "1,left,top,right,bottom"; 0 and not maximized are written as nothing.
  CStringW Format() const;
  // Each field as a decimal integer; missing or empty fields give 0.
  static MainWindowPlacement Parse(const CStringWBase& text);
};

class ImpostazioniProgramma {
 public:
  static constexpr int kRecentFiles = 0;
  static constexpr int kAutobackupFiles = 1;
  static constexpr size_t kMaxRecentFiles = 10;

  // Every value at its default; no root key.
  ImpostazioniProgramma();
  // The same with a root key.
  explicit ImpostazioniProgramma(const CStringW& rootKey);
  ImpostazioniProgramma(const ImpostazioniProgramma& other) = default;
  ImpostazioniProgramma& operator=(const ImpostazioniProgramma& other) = default;

  // Copies every field, both lists and the root key included.
  void Assign(const ImpostazioniProgramma& other) { *this = other; }

  void SetRootKey(const CStringW& rootKey) { m_rootKey = rootKey; }
  const CStringW& GetRootKey() const { return m_rootKey; }
  // Kind 0 the root key; 1 "General", 2 "Autobackup", 3 "RecentFileList",
  // appended to the root unless nameOnly; other kinds empty.
  CStringW GetKeyPath(int kind, bool nameOnly = false) const;

  void Load();
  // False when the store could not be written (reported through the message
  // manager); true otherwise, also with an empty root.
  bool Save();

  // --- Recent-file lists (0 recent files, 1 auto-backup files) ---
  // The name, made absolute, becomes the most recent entry; an equal entry
  // (ignoring case) is removed first; at most 10 entries.
  void AddRecentFile(int list, const CStringW& name);
  // The n-th most recent name (1 = most recent); empty when there is none.
  CStringW GetRecentFile(int list, int n) const;
  void RemoveRecentFile(int list, const CStringW& name);
  size_t GetRecentFileCount(int list) const;

  // --- Secure file types ---
  bool IsSecureExtension(const CStringW& extension) const;
  CStringW GetSecureFileFilter() const;

  // --- The file association ---
  // Registers the document type and the program as its opener (see
  // FileAssociation.h); with reportErrors a failure is shown.
  bool RegisterFileAssociation(bool reportErrors);

  // --- Values of "General" ---
  CStringW ProgramVersionStarted;
  CStringW FontName;
  CStringW LastDirectory;
  CStringW DateLastRun;
  CStringW CountryExamples;
  int DecimalAmount = 2;
  int DecimalAmountCurrency = 2;
  int Round05Up = 1;
  int LangIDProgram = 0;
  int LangIDNewFile = 0;
  int CountryIDNewFile = 0;
  bool NewFilesWithAddressInTabAccounts = false;
  bool NewFilesWithCostCenters = true;
  bool NewFilesWithCurrency2 = false;
  int MaxUndo = 20;
  bool CreateBackup = true;
  bool SaveAutomatically = false;
  int SaveInterval = 0;
  int Zoom = 100;
  int LinesInfoWin = 6;
  bool SumSelection = true;
  int LimitSmartFill = 0;
  bool AutoCompleteEdit = true;
  bool PrintAllBW = false;
  bool RecentUsedFileList = true;
  CStringW SecureFileExt;
  CStringW DirAtStart;
  bool CaretAlwaysOn = false;
  bool SmartListEnabled = true;
  CStringW LastNotifiedAppVersion;
  CStringW DateLastChannelsUpdate;
  CStringW DateLastAdsUpdate;
  CStringW AdsStatistics;
  bool CheckForProgramUpdate = true;
  bool DownloadNews = true;
  bool AllowThirdPartiesExternalTools = false;
  int DblClickAction = 0;
  CStringW Help;
  MainWindowPlacement MainWindow;
  CStringW Workplace;

  // --- Computed at creation, never stored: the font of dialogs and the messages window ---
  // The desktop's GUI font when it is installed, else fontconfig's family for
  // sans-serif text; FontName falls back to it.
  CStringW GuiFontFace;
  int GuiFontHeight = 9;
  int GuiFontPitchAndFamily = 0;
  int GuiFontCharSet = 0;

 private:
  CStringW m_rootKey;
  std::array<std::vector<CStringW>, 2> m_lists;  // oldest first
};

// A new installation identifier: the current time as a Windows file time (100
// ns units since 1601, 8 bytes little-endian) and 2 zero bytes in Base32: 16
// characters.
CStringW MakeWorkplaceId();
// The same for a given file time.
CStringW MakeWorkplaceIdFromFileTime(uint64_t fileTime);

// The program's settings; never null (defaults without a root key until the
// application installs its own).
ImpostazioniProgramma* GetProgramSettings();
// Installs the application's settings (not owned); null restores the default.
ImpostazioniProgramma* InstallProgramSettings(ImpostazioniProgramma* settings);
// Replaces the program's settings by a copy of the given ones.
void SetProgramSettings(const ImpostazioniProgramma& settings);

template <>
ImpostazioniProgramma& DefaultInstalled<ImpostazioniProgramma>();
