#pragma once
// ImportSourceFile: the other file an import takes its rows from (exchange
// rates, VAT codes, accounts, categories, transactions, a cash book).
//
// The file is opened through the document manager with its default flags:
// its messages are shown, its kind is checked, it joins the recent files and
// a password is asked through the password interface (an unattended run
// answers no password, so a protected file is refused). A file that is
// already open is used as it is and stays open; a file opened here is closed
// again, without saving, by Close or when the object goes. Reading the rows
// never changes the other file.
//
// Refusals, each reported through the message manager with the file name as
// item, nothing held afterwards:
//   - the file cannot be opened: the document manager's own message (3058
//     missing or unreadable, 3059 not a valid or a damaged document, 3056
//     no kind for it, 3064/3065 the password);
//   - the file is the one being imported into: 3135.
// Whether the file is of the right kind and has the table wanted is the
// importer's check (9420 to 9424, 5669).

#include "foundation/CStringW.h"

class ContBase;
class QulCartella;

class ImportSourceFile {
 public:
  // current: the file the rows go into (the current file itself is refused).
  explicit ImportSourceFile(QulCartella* current);
  ~ImportSourceFile();
  ImportSourceFile(const ImportSourceFile&) = delete;
  ImportSourceFile& operator=(const ImportSourceFile&) = delete;

  // Opens the file of the path; the open file, or none after the message.
  QulCartella* Open(const CStringW& path);
  // Takes a file that is open already (it is never closed here); none, after
  // message 3135, when it is the current file.
  QulCartella* Use(QulCartella* file);

  QulCartella* GetFile() const { return m_file; }
  // The accounting kind of the file; none for a file of another kind
  // (exchange-rate history, address book, accounting report...) or when no
  // file is held.
  ContBase* GetKind() const;
  // The file's name as the messages show it; empty when none is held.
  CStringW GetName() const;
  // Whether Open opened the file (and Close will close it).
  bool IsOpenedHere() const { return m_file != nullptr && m_openedHere; }

  // Closes the file, without saving, when it was opened here; afterwards no
  // file is held. Nothing when none is held.
  void Close();

 private:
  bool RefuseCurrentFile(QulCartella* file);

  QulCartella* m_current = nullptr;
  QulCartella* m_file = nullptr;
  bool m_openedHere = false;
};
