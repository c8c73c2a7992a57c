/*
 * Chooses the folder and file name to propose for a book, and remembers for each book object the
 * folder it came from. A book with a path answers from that path; otherwise the folder choice
 * falls through the remembered origin, the last used folder and the documents folder. The origins
 * sit in one map keyed by the book's address, so an entry must go before another book can live at
 * that address.
 */
#include "document/SaveProposal.h"

#include <map>
#include <mutex>
#include <string>

#include "document/QulCartella.h"
#include "foundation/FilePaths.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "shell/AppGlobals.h"
#include "shell/ImpostazioniProgramma.h"

namespace {

// Not recursive: code that holds it must not call the origin functions.
std::mutex g_originMutex;

std::map<const QulCartella*, CStringW>& OriginFolders() {
  static std::map<const QulCartella*, CStringW> folders;
  return folders;
}

}  // namespace

CStringW MakeValidFileName(const CStringWBase& title) {
  std::u16string name(title.View());
  for (char16_t& unit : name) {
    // Runs before the trim, which strips spaces only: a tab at the end has become "-" by then and
    // stays, so " A/B" followed by a tab gives "A-B-".
    if (unit == u'/' || unit < 0x20 || unit == 0x7F) unit = u'-';
  }
  const size_t first = name.find_first_not_of(u' ');
  const size_t last = name.find_last_not_of(u' ');
  name = first == std::u16string::npos ? std::u16string() : name.substr(first, last - first + 1);
  // An empty name finds no other character either, so "", "." and ".." become "_", while "..a"
  // stays.
  if (name.find_first_not_of(u'.') == std::u16string::npos) name = u"_";
  CStringW result;
  result.AssignChars(name.data(), static_cast<uint32_t>(name.size()));
  return result;
}

CStringW GetProposedSaveFolder(const QulCartella& file) {
  if (file.HasPath()) return GetFileDirectory(GetFullPath(file.GetFileName()));
  const CStringW origin = GetOriginFolder(file);
  if (origin.HasText()) return origin;
  const ImpostazioniProgramma* settings = GetProgramSettings();
  if (settings != nullptr && settings->LastDirectory.HasText()) return settings->LastDirectory;
  return GetUserDocumentsFolder();
}

CStringW GetProposedSaveFileName(const QulCartella& file) {
  if (file.HasPath()) return file.GetFileName();
  CStringW name = MakeValidFileName(file.GetDisplayName(false));
  // Added after the cleaning, so a title of ".." gives "_." and the extension.
  name.AppendChar(u'.');
  name.Append(GetDocumentFileExtension());
  return name;
}

void SetOriginFolder(const QulCartella& file, const CStringWBase& folder) {
  std::lock_guard<std::mutex> lock(g_originMutex);
  if (folder.IsEmpty()) {
    OriginFolders().erase(&file);
  } else {
    OriginFolders()[&file] = CStringW(folder);
  }
}

CStringW GetOriginFolder(const QulCartella& file) {
  std::lock_guard<std::mutex> lock(g_originMutex);
  const auto found = OriginFolders().find(&file);
  return found != OriginFolders().end() ? found->second : CStringW();
}

void ForgetOriginFolder(const QulCartella& file) {
  std::lock_guard<std::mutex> lock(g_originMutex);
  OriginFolders().erase(&file);
}
