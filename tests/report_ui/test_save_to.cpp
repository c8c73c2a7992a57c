// The "Save to" dialog of exported documents: the proposed name, a name
// taken in the initial folder, a failure that keeps the dialog open for
// another name, and opening the file only when asked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "../owl/test_owl_support.h"
#include "test_report_ui_support.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/sys/MessageBoxIds.h"
#include "platform/sys/Spawn.h"
#include "report/IExportUi.h"
#include "report/IOutFilter.h"
#include "report/ReportExporterToolBox.h"
#include "report/ui/DesktopExportUi.h"
#include "report/ui/Dlg_SalvaConApertura.h"
#include "report/ui/ReportUi.h"
#include "shell/MsgMgr.h"
#include "shell/ui/FileDialogData.h"

using namespace Report;

namespace {

// The shown "Save to" dialog; null when none is.
Dlg_SalvaConApertura* ShownSaveTo() {
  // The dialog is created inside the export call, so a test holds no pointer to it and has to find
  // it among the top-level widgets. Hidden widgets are skipped, and the cast turns down windows of
  // other classes.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible()) continue;
    if (auto* dialog = dynamic_cast<Dlg_SalvaConApertura*>(OWL::TWindow::GetWindowPtr(widget))) return dialog;
  }
  return nullptr;
}

// Runs the steps on the dialog, one per poll, while it is shown.
void Drive(std::vector<std::function<void(Dlg_SalvaConApertura&)>> steps) {
  // Drive has to be called before the dialog is executed: the timer ticks in the dialog's event
  // loop, while the test itself waits for the dialog to end. A tick that finds no dialog uses up
  // no step.
  auto* timer = new QTimer;
  timer->setInterval(20);
  // The counter is shared through a pointer because the lambda is not mutable and could not
  // advance a size_t captured by value.
  auto next = std::make_shared<size_t>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, steps, next] {
    Dlg_SalvaConApertura* dialog = ShownSaveTo();
    if (dialog == nullptr) return;
    // The counter moves on before the step runs. If a step enters an event loop of its own, a tick
    // in there goes on to the next step instead of repeating this one.
    if (*next < steps.size()) steps[(*next)++](*dialog);
    // The timer is inside its own timeout signal here, so it is deleted later, from the event
    // loop, and not at once.
    if (*next >= steps.size()) timer->deleteLater();
  });
  timer->start();
}

// A file that cannot be opened reads as an empty string, which is what OpenerLog::Opened returns
// when nothing was opened.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The HTML export of a small report, laid out and ready to be written.
struct ExportedReport {
  // The dot in "books.Accounts" belongs to the name: the first test expects the proposal
  // "books.Accounts.html", with the extension added and not put in place of "Accounts".
  ExportedReport() : doc(uitest::TableReport(3)), toolBox(doc.get(), &sheet.sheet) {
    toolBox.SetFileName(uitest::W(dir.File("books.Accounts")));
    messages.showDialog = false;
  }
  // The order of the members matters. The tool box is built from pointers to the document and the
  // sheet, so both come before it and are destroyed after it; swap comes last so that it ends
  // while messages still exists.
  uitest::ScratchDir dir{"save_to"};
  uitest::ReportSheet sheet;
  std::unique_ptr<DocumentNode> doc;
  ReportExporterToolBox toolBox;
  MsgMgr messages;
  ScopedInstall<MsgMgr> swap{&messages};
};

// The opener stand-in writes the path it was given into a file.
struct OpenerLog {
  explicit OpenerLog(const uitest::ScratchDir& dir) : log(dir.File("opened.txt")), script(dir.File("opener")) {
    // The path is written to a ".part" file and then renamed, so a log that exists is complete.
    // The stream is a temporary, closed at the end of the statement, because a script still open
    // for writing could not be run.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << log << ".part'\nmv '" << log << ".part' '" << log
                          << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    sys::SetOpenerCommand({script});
  }
  // The opener command outlives this object, so it is cleared here. Tests declare the log after
  // the report, which clears it before the scratch folder with the script is removed.
  ~OpenerLog() { sys::SetOpenerCommand({}); }
  std::string Opened(int waitMs) const {
    // Looks every 10 ms and stops as soon as the log exists. Expecting no opening costs the full
    // wait, 30 rounds for 300 ms, while 3000 ms for an expected opening is just an upper limit.
    for (int i = 0; i < waitMs / 10 && !std::filesystem::exists(log); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Read(log);
  }
  std::string log;
  std::string script;
};

}  // namespace

// The preview's export used a plain save dialog and always opened the file.
TEST(SaveTo, NameInTheInitialFolderAndNoOpeningUnlessAsked) {
  ExportedReport report;
  OpenerLog opener(report.dir);
  ASSERT_TRUE(InstallReportUi());
  // What the step reads is kept in locals of the test, because the dialog has ended by the time
  // the checks run.
  CStringW proposed;
  bool displayTicked = false;
  Drive({[&](Dlg_SalvaConApertura& dialog) {
    proposed = dialog.GetDlgItemText(Dlg_SalvaConApertura::kFileNameEdit);
    displayTicked = dialog.IsItemChecked(Dlg_SalvaConApertura::kDisplayBox);
    // The blanks and the missing folder are both deliberate: the name must be trimmed and then
    // placed in the initial folder, giving accounts.html beside the proposed name.
    dialog.SetDlgItemText(Dlg_SalvaConApertura::kFileNameEdit, CStringW(u"  accounts.html "));
    // The box is ticked until this step clears it, so the missing opening is the effect of the
    // user's choice and not of the starting state.
    dialog.CheckItem(Dlg_SalvaConApertura::kDisplayBox, false);
    dialog.RouteCommand(IDOK);
  }});
  EXPECT_TRUE(report.toolBox.ExportToFileWithSheet(nullptr, ReportExporterToolBox::FilterHtml, true));
  UninstallReportUi();
  EXPECT_EQ(proposed, uitest::W(report.dir.File("books.Accounts.html")));
  EXPECT_TRUE(displayTicked);
  const std::string html = Read(report.dir.File("accounts.html"));
  // TableReport(3) numbers its rows 1000 to 1002, so finding the last one shows that the table was
  // written to its end.
  EXPECT_NE(html.find("Account 1002"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(report.dir.File("books.Accounts.html")));
  EXPECT_EQ(opener.Opened(300), "");
  EXPECT_EQ(report.messages.GetCount(), 0u);
}

TEST(SaveTo, FailureKeepsTheDialogForAnotherNameAndTheTickOpensTheFile) {
  ExportedReport report;
  OpenerLog opener(report.dir);
  ASSERT_TRUE(InstallReportUi());
  const std::string missingFolder = report.dir.File("no/such/folder/a.html");
  bool stayedOpen = false;
  Drive({[&](Dlg_SalvaConApertura& dialog) {
           dialog.SetDlgItemText(Dlg_SalvaConApertura::kFileNameEdit, uitest::W(missingFolder));
           dialog.RouteCommand(IDOK);
         },
         [&](Dlg_SalvaConApertura& dialog) {
           // This step runs on a later tick, and then only if a shown dialog was found, so
           // reaching it already shows that the failed save did not close the dialog.
           stayedOpen = dialog.IsWindow();
           // A bare name after a failed absolute path: it must resolve against the initial folder,
           // not against the folder that failed.
           dialog.SetDlgItemText(Dlg_SalvaConApertura::kFileNameEdit, CStringW(u"second.html"));
           dialog.RouteCommand(IDOK);
         }});
  EXPECT_TRUE(report.toolBox.ExportToFileWithSheet(nullptr, ReportExporterToolBox::FilterHtml, true));
  // The interface is uninstalled before the ASSERT below, which would leave the test early and
  // keep it installed for later tests.
  UninstallReportUi();
  EXPECT_TRUE(stayedOpen);
  // The failure was told with the path; the second name was written without
  // exporting again, and opened because the box stayed ticked.
  ASSERT_EQ(report.messages.GetCount(), 1u);
  EXPECT_EQ(report.messages.GetMessage(0)->GetHelpTopic(), 3082);
  EXPECT_EQ(report.messages.GetMessage(0)->GetItem(), uitest::W(missingFolder));
  const std::string second = report.dir.File("second.html");
  EXPECT_NE(Read(second).find("Account 1002"), std::string::npos);
  EXPECT_EQ(opener.Opened(3000), second);
}

TEST(SaveTo, CancelWritesNothing) {
  ExportedReport report;
  ASSERT_TRUE(InstallReportUi());
  Drive({[](Dlg_SalvaConApertura& dialog) { dialog.RouteCommand(IDCANCEL); }});
  // Cancelling comes back to the caller as false, although the report itself could have been
  // exported.
  EXPECT_FALSE(report.toolBox.ExportToFileWithSheet(nullptr, ReportExporterToolBox::FilterHtml, false));
  UninstallReportUi();
  EXPECT_FALSE(std::filesystem::exists(report.dir.File("books.Accounts.html")));
}

TEST(SaveTo, TypedNamesResolveAgainstTheInitialFolder) {
  struct Case {
    const char* name;
    const char* folder;
    const char* expected;
  };
  // The function works on the text of the paths, so these folders need not exist. " sub/a.pdf "
  // loses its blanks and the folder's final slash is not doubled; "../a.pdf" climbs from
  // /data/books to /data; an empty name stays empty and does not become the folder.
  const Case cases[] = {
      {"a.pdf", "/data/books", "/data/books/a.pdf"},
      {" sub/a.pdf ", "/data/books/", "/data/books/sub/a.pdf"},
      {"/elsewhere/a.pdf", "/data/books", "/elsewhere/a.pdf"},
      {"../a.pdf", "/data/books", "/data/a.pdf"},
      {"", "/data/books", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Dlg_SalvaConApertura::ResolvePath(uitest::W(c.name), uitest::W(c.folder)), uitest::W(c.expected));
  }
}

namespace {

// A filter whose result is ready: it writes its text, or, while failing,
// half of it and then reports its own error.
class SaveToHalfFilter : public IOutFilter {
 public:
  void Abort() override {}
  CStringW GetExtension() const override { return CStringW(u"pdf"); }
  CStringW GetTypeName() const override { return CStringW(u"PDF"); }
  int GetErrorStringId() const override { return failing ? 3081 : -1; }
  CStringW GetErrorText() const override { return failing ? CStringW(u"disk full") : CStringW(); }
  std::vector<LayoutWarning> GetLayoutWarnings() const override { return {}; }
  bool HasError() const override { return failing; }
  bool Export(INode*, ICssStyleSheet*, ::IProgressListener*) override { return true; }
  bool WriteToStream(std::ostream& stream) override {
    // Failed attempts are counted too, so a test can tell a write that failed from one that was
    // not tried.
    ++writes;
    if (failing) {
      // The text has 31 characters, so a failing write leaves the first 15, "%PDF-1.4 the ne". The
      // flush pushes them out of the stream's buffer, so that a truncated file would really show
      // on disk.
      stream << text.substr(0, text.size() / 2);
      stream.flush();
      return false;
    }
    stream << text;
    return true;
  }
  // Saving this way fails, so a test that expects a written file passes only if the dialog goes
  // through WriteToStream.
  bool SaveToFile(const CStringW&) override { return false; }
  void SetPageSize(float, float) override {}
  std::string text = "%PDF-1.4 the new document %%EOF";
  bool failing = true;
  int writes = 0;
};

// The "Save to" dialog over the filter, its initial folder the scratch
// folder; answers the dialog's result.
int RunSaveTo(SaveToHalfFilter& filter, const uitest::ScratchDir& dir, const std::string& name, bool display,
              std::vector<std::function<void(Dlg_SalvaConApertura&)>> steps) {
  FileDialogData data(FileDialogData::kSave);
  data.SetFileName(uitest::W(dir.File(name)));
  data.SetInitialDir(uitest::W(dir.File("")));
  // The steps are armed first because Execute returns only when the dialog has ended.
  Drive(std::move(steps));
  Dlg_SalvaConApertura dialog(nullptr, &filter, data, display);
  return dialog.Execute();
}

std::vector<std::string> SaveToFolderNames(const uitest::ScratchDir& dir) {
  std::vector<std::string> names;
  // Lists whatever the folder holds, so a temporary file left behind shows up as an extra name.
  // The names are sorted because the iterator promises no order.
  for (const auto& entry : std::filesystem::directory_iterator(dir.File(""))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A filter that fails half-way used to leave a truncated file in place of
// the old one.
TEST(SaveTo, AFilterFailingHalfWayLeavesTheOldFileAndTheResultForAnotherTry) {
  ExportedReport report;
  report.messages.showDialog = false;
  const std::string target = report.dir.File("statement.pdf");
  std::ofstream(target, std::ios::binary) << "the old statement, byte for byte";
  SaveToHalfFilter filter;
  bool stayedOpen = false;
  std::vector<std::string> namesAfterFailure;
  size_t messagesAfterFailure = 0;
  const int result = RunSaveTo(filter, report.dir, "statement.pdf", false,
                               {[](Dlg_SalvaConApertura& dialog) { dialog.RouteCommand(IDOK); },
                                [&](Dlg_SalvaConApertura& dialog) {
                                  stayedOpen = dialog.IsWindow();
                                  // The folder and the message count are recorded between the two
                                  // tries; after the second one the new file would hide what the
                                  // failure left.
                                  namesAfterFailure = SaveToFolderNames(report.dir);
                                  messagesAfterFailure = report.messages.GetCount();
                                  filter.failing = false;
                                  dialog.RouteCommand(IDOK);
                                }});
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(stayedOpen);
  // After the failure: the old bytes, no temporary file, the filter's own
  // message shown at once.
  EXPECT_EQ(namesAfterFailure, (std::vector<std::string>{"statement.pdf"}));
  EXPECT_EQ(messagesAfterFailure, 1u);
  ASSERT_GE(report.messages.GetCount(), 1u);
  EXPECT_EQ(report.messages.GetMessage(0)->GetHelpTopic(), 3081);
  EXPECT_EQ(report.messages.GetMessage(0)->GetItem(), CStringW(u"disk full"));
  // The flag was set to false before the dialog ran, so true here means that reporting the failure
  // switched it on.
  EXPECT_TRUE(report.messages.showDialog);
  // The second try wrote the same result, without exporting again.
  EXPECT_EQ(filter.writes, 2);
  EXPECT_EQ(Read(target), filter.text);
  EXPECT_EQ(SaveToFolderNames(report.dir), (std::vector<std::string>{"statement.pdf"}));
}

TEST(SaveTo, FailuresToCreateTheFileNameTheirCause) {
  ExportedReport report;
  SaveToHalfFilter filter;
  filter.failing = false;
  const std::string readOnly = report.dir.File("held.pdf");
  std::ofstream(readOnly, std::ios::binary) << "held";
  // Only the file loses its write permission; the folder stays writable. Replacing the file by a
  // rename would still work there, so the test also checks that its content is still "held".
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  const std::string missing = report.dir.File("none/x.pdf");
  // Both saves fail and leave the dialog open, so a third step has to cancel it or Execute would
  // not return.
  RunSaveTo(filter, report.dir, "held.pdf", false,
            {[](Dlg_SalvaConApertura& dialog) { dialog.RouteCommand(IDOK); },
             [](Dlg_SalvaConApertura& dialog) {
               dialog.SetDlgItemText(Dlg_SalvaConApertura::kFileNameEdit, CStringW(u"none/x.pdf"));
               dialog.RouteCommand(IDOK);
             },
             [](Dlg_SalvaConApertura& dialog) { dialog.RouteCommand(IDCANCEL); }});
  // Newest first: the missing folder, then the read-only file.
  ASSERT_EQ(report.messages.GetCount(), 2u);
  EXPECT_EQ(report.messages.GetMessage(1)->GetHelpTopic(), 3083);
  EXPECT_EQ(report.messages.GetMessage(1)->GetItem(), uitest::W(readOnly));
  EXPECT_EQ(report.messages.GetMessage(0)->GetHelpTopic(), 3082);
  EXPECT_EQ(report.messages.GetMessage(0)->GetItem(), uitest::W(missing));
  EXPECT_EQ(Read(readOnly), "held");
  // Both causes were found before the filter was asked for any bytes.
  EXPECT_EQ(filter.writes, 0);
}

// The desktop's opener that cannot be started used to go unnoticed.
TEST(SaveTo, AnOpenerThatCannotStartIsReportedOnceAndTheFileIsSaved) {
  ExportedReport report;
  SaveToHalfFilter filter;
  filter.failing = false;
  // The command names a file that does not exist, so starting it fails, unlike the script of
  // OpenerLog, which starts and leaves a log.
  sys::SetOpenerCommand({report.dir.File("no-such-opener")});
  const int result =
      RunSaveTo(filter, report.dir, "shown.pdf", true, {[](Dlg_SalvaConApertura& dialog) { dialog.RouteCommand(IDOK); }});
  sys::SetOpenerCommand({});
  // The document was saved, so the dialog still ends with IDOK; the failed opening is told by a
  // message alone, whose item is the document's path and not the opener's.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Read(report.dir.File("shown.pdf")), filter.text);
  ASSERT_EQ(report.messages.GetCount(), 1u);
  EXPECT_EQ(report.messages.GetMessage(0)->GetHelpTopic(), 9912);
  EXPECT_EQ(report.messages.GetMessage(0)->GetItem(), uitest::W(report.dir.File("shown.pdf")));
}
