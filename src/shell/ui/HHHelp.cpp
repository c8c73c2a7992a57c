#include "shell/ui/HHHelp.h"

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/FilePaths.h"
#include "platform/sys/UserFolders.h"
#include "shell/LangMgr.h"
#include "shell/LocalizedFiles.h"

#ifndef QUILLO_HELP_DIR
#define QUILLO_HELP_DIR ""
#endif

namespace {

// "file://" and the path, each byte that may not stand in an address
// written as "%XX" ("/" stays).
CStringW FileAddress(const CStringW& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path.ToStdUtf8()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return CStringW::FromStdUtf8(out);
}

bool IsFolder(const CStringW& path) {
  std::error_code ec;
  return std::filesystem::is_directory(std::filesystem::path(path.ToStdUtf8()), ec);
}

// The folders a test gave in place of the real ones; null: the real ones.
const std::vector<std::string>*& RenderedFoldersOverride() {
  static const std::vector<std::string>* folders = nullptr;
  return folders;
}

}  // namespace

// The one installed beside the program ("<prefix>/share/quillo/doc/", the
// program being "<prefix>/bin/quillo") and the build's.
std::vector<std::string> HHHelp::RenderedHelpFolders() {
  if (RenderedFoldersOverride() != nullptr) return *RenderedFoldersOverride();
  std::vector<std::string> folders;
  const std::string program = sys::ExecutablePath();
  if (!program.empty()) {
    const std::filesystem::path prefix = std::filesystem::path(program).parent_path().parent_path();
    folders.push_back((prefix / "share" / "quillo" / "doc").string() + "/");
  }
  if (*QUILLO_HELP_DIR != 0) folders.push_back(std::string(QUILLO_HELP_DIR) + "/");
  return folders;
}

void HHHelp::OverrideRenderedHelpFolders(const std::vector<std::string>* folders) {
  RenderedFoldersOverride() = folders;
}

HHHelp::HHHelp(HelpOpener opener) : m_opener(std::move(opener)) { SetLanguage(0); }

HHHelp::~HHHelp() = default;

bool HHHelp::SetLanguage(unsigned languageId) {
  (void)languageId;  // the localized files follow the current language module
  m_folder.Empty();
  CStringW path(kHelpFolderName);
  bool found = FindLocalizedFile(path) && IsFolder(path);
  for (const std::string& folder : RenderedHelpFolders()) {
    if (found) break;
    path = CStringW(kHelpFolderName);
    found = FindLocalizedFile(*GetLangMgr(), folder, folder, path) && IsFolder(path);
  }
  // A missing help folder is no message of its own: asking for help then
  // tells the user that no help is installed.
  if (!found) return false;
  if (!path.View().ends_with(u'/')) path.AppendChar(u'/');
  m_folder = path;
  return true;
}

CStringW HHHelp::TopicPage(int topic) const {
  CStringW number;
  number.SetInt(topic, true);
  return m_folder + number + CStringW(u".html");
}

CStringW HHHelp::ContentsPage() const { return m_folder + CStringW(u"index.html"); }

bool HHHelp::ShowContents(OWL::TWindow* parent) {
  if (m_folder.IsEmpty()) return false;
  return OpenPage(parent, ContentsPage());
}

bool HHHelp::ShowTopic(OWL::TWindow* parent, int topic, const CStringW& keyword) {
  (void)keyword;  // the local pages are found by number only
  if (m_folder.IsEmpty()) return false;
  // A topic without a page of its own opens the contents: "?" never does
  // nothing while a help is installed.
  const CStringW page = TopicPage(topic);
  return OpenPage(parent, FileExists(page) ? page : ContentsPage());
}

bool HHHelp::OpenPage(OWL::TWindow* parent, const CStringW& page) {
  if (!m_opener || !FileExists(page)) return false;
  return m_opener(parent, FileAddress(page));
}
