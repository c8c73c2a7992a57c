#pragma once
// The automatic backup copies a program left behind. The program lists each
// copy it makes in its settings ("Autobackup") and deletes it when its book
// is saved or closed; a copy still listed at the next start was left by a
// program that did not end normally (killed, crashed, power cut). When it is
// newer than its book it holds edits the book lacks, and the user is offered
// it back: open the copy, keep the book (the copy is deleted), or set the
// copy aside (renamed so that it is neither offered again nor replaced).

#include <vector>

#include "foundation/CStringW.h"

class ImpostazioniProgramma;

struct AutoBackupCopy {
  CStringW copy;  // the copy's full path
  CStringW book;  // the book it was made of; empty for an unnamed file's copy
};

// The book a copy was made of: the copy's folder and name without the
// copy prefix ("auto_backup ", and a "(2) " number after it); empty for the
// copy of an unnamed file (".ac2" in the temporary folder) and for a name
// without the prefix.
CStringW BookOfAutoBackupCopy(const CStringW& copy);

// The listed copies still to offer, the most recent first: those that exist
// and are newer than their book (or whose book is unnamed or gone), and
// whose book no running program holds open. Listed copies that no longer
// exist leave the list, and so do copies not newer than their book (the
// book was saved after them; the file stays).
std::vector<AutoBackupCopy> FindLeftAutoBackupCopies(ImpostazioniProgramma& settings);

// Deletes the copy and drops it from the list; false (listed still) when it
// cannot be deleted.
bool DiscardAutoBackupCopy(ImpostazioniProgramma& settings, const CStringW& copy);

// Renames the copy beside itself to "set_aside <date> <time> " + its name
// and drops it from the list; answers the new path, empty (listed still)
// when it cannot be renamed.
CStringW SetAsideAutoBackupCopy(ImpostazioniProgramma& settings, const CStringW& copy);

// Drops the copy from the list, the file staying as it is (it was opened).
void ForgetAutoBackupCopy(ImpostazioniProgramma& settings, const CStringW& copy);
