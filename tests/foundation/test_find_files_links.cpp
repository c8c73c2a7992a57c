// The recursive file search through folder links: a link to a folder
// outside is searched once, a link back to a folder already searched is
// not entered again (one such link listed files many times, two hung the
// search).
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "../common/TempFolder.h"
#include "foundation/CStringW.h"
#include "foundation/ContCampo.h"
#include "foundation/FilePaths.h"

namespace {

std::vector<std::string> FoundInis(const std::string& folder) {
  ContCampo found;
  FindFiles(CStringW::FromStdUtf8(folder + "/"), CStringW(u"*.ini"), found, true);
  std::vector<std::string> names;
  for (int key = 1; key <= found.GetHighestKey(); ++key) {
    const std::string path = found.GetField(key).ToStdUtf8();
    names.push_back(path.size() > folder.size() ? path.substr(folder.size() + 1) : path);
  }
  return names;
}

void TouchIni(const std::string& path) { std::ofstream(path) << "[x]\n"; }

TEST(FindFilesLinks, LinksBackToSearchedFoldersAreNotEnteredAgain) {
  TempFolder outside;
  TouchIni(outside.File("shared.ini"));
  for (int backLinks : {1, 2}) {
    SCOPED_TRACE(backLinks);
    TempFolder tools;
    TouchIni(tools.File("a.ini"));
    ASSERT_EQ(::mkdir(tools.File("sub").c_str(), 0700), 0);
    TouchIni(tools.File("sub/b.ini"));
    ASSERT_EQ(::symlink("..", tools.File("sub/up").c_str()), 0);
    if (backLinks == 2) ASSERT_EQ(::symlink(tools.Path().c_str(), tools.File("sub/top").c_str()), 0);
    ASSERT_EQ(::symlink(outside.Path().c_str(), tools.File("linked").c_str()), 0);
    EXPECT_EQ(FoundInis(tools.Path()), (std::vector<std::string>{"a.ini", "linked/shared.ini", "sub/b.ini"}));
  }
}

}  // namespace
