// The desktop's clipboard gives back the HTML it holds, so that what the
// user had on the clipboard can be saved and put back.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <string>

#include <gtest/gtest.h>

#include "foundation/Clipboard.h"
#include "platform/owl/TApplication.h"
#include "platform/sys/ClipboardInterface.h"

namespace {

TEST(DesktopClipboardHtml, GivesBackTheDocumentAndNothingWithoutHtml) {
  OWL::TApplication application(CStringW(u"Quillo"));
  sys::ClipboardInterface& clipboard = Installed<sys::ClipboardInterface>::Get();
  ASSERT_TRUE(ClipboardClear());
  ASSERT_TRUE(clipboard.Open());
  std::string format = "x";
  std::string html = "x";
  EXPECT_FALSE(clipboard.GetHtml(format, html));
  EXPECT_EQ(format, "");
  EXPECT_EQ(html, "");
  ASSERT_TRUE(clipboard.SetHtml("Version:1.0\r\n", "<p>caf\xC3\xA9</p>"));
  ASSERT_TRUE(clipboard.SetText(u"text"));
  EXPECT_TRUE(clipboard.GetHtml(format, html));
  // The desktop keeps the document only.
  EXPECT_EQ(format, "");
  EXPECT_EQ(html, "<p>caf\xC3\xA9</p>");
  clipboard.Close();
  ASSERT_TRUE(ClipboardClear());
}

}  // namespace
