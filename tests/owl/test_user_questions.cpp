// Message boxes answer with the desktop's button ids, the file dialogs give
// the chosen path, and the application installs them, with the clipboard,
// as the engine's way to ask the user.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "foundation/Clipboard.h"
#include "foundation/ContCampo.h"
#include "foundation/ListaContCampo.h"
#include "platform/owl/MessageBox.h"
#include "platform/owl/SystemMetrics.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/sys/ClipboardInterface.h"
#include "shell/UserDialogs.h"
#include "../common/MakeTempFolder.h"
#include "../common/TestText.h"

namespace {

using testtext::W;

// Acts on the next modal dialog once it shows.
void WhenModalShows(QObject* guard, std::function<void(QWidget*)> action) {
  // A zero-delay timer fires only on a later turn of the event loop, so this is called before the
  // code that opens the dialog and blocks in its loop. With guard as the context object, a try
  // still pending is dropped when guard is destroyed.
  QTimer::singleShot(0, guard, [guard, action] {
    QWidget* modal = QApplication::activeModalWidget();
    // No dialog is up yet: queue another try and return, so the event loop stays free to open it.
    if (modal == nullptr) {
      WhenModalShows(guard, action);
      return;
    }
    action(modal);
  });
}

TEST(MessageBox, ButtonSetsAnswerWithTheDesktopsIds) {
  struct Case {
    const char* name;
    unsigned type;
    QMessageBox::StandardButton press;  // NoButton: Escape
    int answer;
    // Number of buttons the set must show, checked against what the box really holds.
    int buttons;
  };
  // The Escape rows show that its answer depends on the set: a lone OK gives IDOK, Yes/No gives
  // IDNO, and a set with Cancel gives IDCANCEL.
  const Case cases[] = {
      {"OK", MB_OK, QMessageBox::Ok, IDOK, 1},
      {"OK, Escape", MB_OK, QMessageBox::NoButton, IDOK, 1},
      {"Yes of Yes/No", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES, 2},
      {"No of Yes/No", MB_YESNO, QMessageBox::No, IDNO, 2},
      {"Escape of Yes/No", MB_YESNO, QMessageBox::NoButton, IDNO, 2},
      {"No of Yes/No/Cancel", MB_YESNOCANCEL, QMessageBox::No, IDNO, 3},
      {"Escape of Yes/No/Cancel", MB_YESNOCANCEL, QMessageBox::NoButton, IDCANCEL, 3},
      {"Cancel of OK/Cancel", MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL, 2},
      {"Retry", MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY, 2},
      {"Ignore", MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A guard per round keeps a try left pending by one case from acting on the box of the next.
    QObject guard;
    QString seenText;
    QString seenTitle;
    int seenButtons = 0;
    // Queued before ShowMessageBox, which returns only after the box is closed. What the box shows
    // is copied out now, because it can't be read afterwards.
    WhenModalShows(&guard, [&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      seenText = box->text();
      seenTitle = box->windowTitle();
      seenButtons = static_cast<int>(box->buttons().size());
      if (c.press == QMessageBox::NoButton) {
        // reject() ends the dialog without a click on any button, so the answer has to come from
        // the button set itself.
        box->reject();
      } else {
        box->button(c.press)->click();
      }
    });
    EXPECT_EQ(OWL::ShowMessageBox(nullptr, W("Save <b>changes</b>?"), W("Quillo"), c.type), c.answer);
    // The tags arrive as they were given, neither removed nor escaped on the way to the box.
    EXPECT_EQ(seenText, QStringLiteral("Save <b>changes</b>?"));
    EXPECT_EQ(seenTitle, QStringLiteral("Quillo"));
    EXPECT_EQ(seenButtons, c.buttons);
  }
}

// The toolkit's own dialogs were placed by the toolkit alone, in the middle
// of the screen whatever room the work area left: a message box (and the
// file, print and colour dialogs, which go the same way) now opens inside it.
TEST(MessageBox, OpensInsideTheWorkArea) {
  // TRect takes corners, so this area is 300 by 300 with its top left at 500,300. QRect takes a
  // position and a size, hence the conversion below.
  const OWL::TRect corner(500, 300, 800, 600);
  const OWL::ScopedWorkArea area(corner);
  const QRect workArea(corner.left, corner.top, corner.Width(), corner.Height());
  QObject guard;
  QRect frame;
  WhenModalShows(&guard, [&](QWidget* modal) {
    // The frame geometry includes title bar and borders, so these must fit in the area too. It is
    // read before the click, which closes the box.
    frame = modal->frameGeometry();
    static_cast<QMessageBox*>(modal)->defaultButton()->click();
  });
  EXPECT_EQ(OWL::ShowMessageBox(nullptr, W("Delete?"), W("Quillo"), MB_YESNO), IDYES);
  // A frame still empty means the box was never measured, which is a different failure from a box
  // in the wrong place.
  ASSERT_FALSE(frame.isEmpty());
  EXPECT_TRUE(workArea.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
}

TEST(MessageBox, SecondDefaultButton) {
  QObject guard;
  WhenModalShows(&guard, [](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    // Clicks whichever button is the default. MB_DEFBUTTON2 makes that the second of Yes/No, so
    // the answer is IDNO; the same click without the flag gives IDYES in the test above.
    box->defaultButton()->click();
  });
  EXPECT_EQ(OWL::ShowMessageBox(nullptr, W("Delete?"), W("Quillo"), MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST(FileDialogs, OpenAndSaveGiveTheChosenPath) {
  TempFolder folder;
  // The file has to exist before the dialog opens, because OFN_FILEMUSTEXIST asks for an existing
  // one.
  const std::string existing = folder.Path() + "/books.ac2";
  std::ofstream(existing) << "x";

  // Open: the filter pairs become the dialog's filters; the chosen file comes back.
  OWL::TOpenSaveDialog::TData open(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                                   W("Quillo (*.ac2)|*.ac2|Texts|*.txt;*.csv|All files (*.*)|*.*|"),
                                   CStringW::FromStdUtf8(folder.Path()));
  // Filter indexes count from 1, so 2 starts the dialog on "Texts". Choosing the first filter in
  // the dialog must bring back 1.
  open.FilterIndex = 2;
  QObject guard;
  QStringList filters;
  QString selectedFilter;
  WhenModalShows(&guard, [&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    // Read before the next line selects another filter, so that it holds the one FilterIndex asked
    // for.
    selectedFilter = dialog->selectedNameFilter();
    dialog->selectNameFilter(filters.value(0));
    dialog->selectFile(QString::fromStdString(existing));
    // QFileDialog::accept is protected but QDialog::accept is public. Calling through the base
    // still runs the file dialog's own override, with its checks of the chosen name.
    static_cast<QDialog*>(dialog)->accept();  // as the Open or Save button
  });
  ASSERT_EQ(OWL::TFileOpenDialog(nullptr, open).Execute(), IDOK);
  EXPECT_EQ(open.FileName, CStringW::FromStdUtf8(existing));
  EXPECT_EQ(open.FilterIndex, 1);
  // Each description gets its patterns appended in Qt's form: "*.txt;*.csv" becomes "(*.txt
  // *.csv)". The pattern "*.*" becomes "*", which also matches names without a dot.
  const QStringList expected{QStringLiteral("Quillo (*.ac2) (*.ac2)"), QStringLiteral("Texts (*.txt *.csv)"),
                             QStringLiteral("All files (*.*) (*)")};
  EXPECT_EQ(filters, expected);
  EXPECT_EQ(selectedFilter, QStringLiteral("Texts"));  // the patterns are not shown

  // Save: a typed name without extension gets the default one.
  OWL::TOpenSaveDialog::TData save(OFN_OVERWRITEPROMPT, W("Quillo (*.ac2)|*.ac2|"), CStringW::FromStdUtf8(folder.Path()),
                                   W("ac2"));
  WhenModalShows(&guard, [&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // EXPECT rather than ASSERT lets the action go on and close the dialog even when this check
    // fails.
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    dialog->selectFile(QString::fromStdString(folder.Path() + "/newbooks"));
    static_cast<QDialog*>(dialog)->accept();  // as the Open or Save button
  });
  ASSERT_EQ(OWL::TFileSaveDialog(nullptr, save).Execute(), IDOK);
  EXPECT_EQ(save.FileName, CStringW::FromStdUtf8(folder.Path() + "/newbooks.ac2"));

  // Cancel leaves the data as it was.
  save.FileName = W("kept");
  // FileName was just set to a marker that no dialog returned, so a cancelled dialog that still
  // wrote a path would show.
  WhenModalShows(&guard, [](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(OWL::TFileSaveDialog(nullptr, save).Execute(), IDCANCEL);
  EXPECT_EQ(save.FileName, W("kept"));
}

TEST(UserQuestions, EngineClipboardIsTheDesktopsWhileTheApplicationRuns) {
  // Kept to compare addresses: the application must put its own interface in place, and its end
  // must bring this same object back.
  sys::ClipboardInterface* before = &Installed<sys::ClipboardInterface>::Get();
  {
    OWL::TApplication application(W("Quillo"));
    EXPECT_NE(&Installed<sys::ClipboardInterface>::Get(), before);
    ASSERT_TRUE(ClipboardClear());
    // HTML goes in before the text on purpose: if setting the text replaced the whole clipboard,
    // the HTML check below would fail.
    ASSERT_TRUE(ClipboardSetHtml(W("<p>a&amp;b</p>")));
    ASSERT_TRUE(ClipboardSetText(W("a\tb\r\n")));
    // Reads Qt's clipboard directly, so the checks don't rely on the engine functions that wrote
    // it.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("a\tb\r\n"));
    EXPECT_EQ(data->html(), QStringLiteral("<p>a&amp;b</p>"));  // the HTML put first stays
    EXPECT_EQ(ClipboardGetText(), W("a\tb\r\n"));
    ASSERT_TRUE(ClipboardClear());
    EXPECT_EQ(ClipboardGetText(), CStringW());
  }
  EXPECT_EQ(&Installed<sys::ClipboardInterface>::Get(), before);
}

// Qt's translations of the user's language, as a desktop theme installs them.
class GermanToolkitTexts : public QTranslator {
 public:
  // A QTranslator that has loaded no catalogue reports itself empty; false tells Qt that this one
  // has texts to offer.
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char*, int) const override {
    const QString source = QString::fromUtf8(sourceText);
    // Qt's source text may carry the & of its shortcut key, so both spellings are answered.
    if (source == QStringLiteral("Cancel") || source == QStringLiteral("&Cancel")) return QStringLiteral("Abbrechen");
    if (QByteArray(context) == "QFileDialog" && source == QStringLiteral("Look in:")) return QStringLiteral("Suchen in:");
    // A null string means "no translation here", and Qt goes on to the next translator or to the
    // source text.
    return QString();
  }
};

TEST(UserQuestions, QtsOwnTextsAreInTheProgramsLanguageWhateverTheDesktopInstalled) {
  GermanToolkitTexts german;
  // Installed before TApplication exists, so the application meets a translator that is already
  // there.
  QCoreApplication::installTranslator(&german);
  // Builds a new box at each call, so the text is looked up under the translators installed at
  // that moment. The shortcut's & is removed before comparing.
  const auto cancelText = [] {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
  };
  const auto lookInText = [] {
    QFileDialog dialog;
    // Only Qt's own dialog is made of child widgets in which the label can be found.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      if (label->objectName() == QStringLiteral("lookInLabel")) return label->text();
    }
    return QString();
  };
  ASSERT_EQ(cancelText(), QStringLiteral("Abbrechen"));  // the mixed window a user saw
  {
    OWL::TApplication application(W("Quillo"));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
    EXPECT_EQ(lookInText(), QStringLiteral("Look in:"));
  }
  EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"));  // nothing left behind
  // Taken out again so that later tests don't read German texts.
  QCoreApplication::removeTranslator(&german);
}

}  // namespace
