/*
 * Fills the About box from the template, the string resources and the program's identity, and
 * opens the legal notices on request. SetupWindow first clears away the template items it does not
 * know, then hides the buttons of the splash form, places the logo and writes the version, build
 * and web address. The notices button reaches CmNotices through the response table in Find, and
 * CmNotices shows the text in a second dialog.
 */
#include "shell/ui/DlgAboutApplication.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "foundation/ProgramIdentity.h"
#include "foundation/TextFile.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/owl/TModuleResources.h"
#include "shell/LocalizedFiles.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/DlgAboutTxt.h"
#include "shell/ui/MainWindowIds.h"

DlgAboutApplication::DlgAboutApplication(OWL::TWindow* parent, bool splash)
    : QulDialogWindow(parent, kTemplate), m_splash(splash) {}

bool DlgAboutApplication::Find(OWL::TEventInfo& info) {
  static const OWL::TResponseTable table{
      OWL::CommandEntry(kNoticesButton, &DlgAboutApplication::CmNotices),
  };
  // The dialog's own table is asked first; what it does not hold goes on to the base class, which
  // keeps the inherited commands working.
  return SearchTable(table, info) || QulDialogWindow::Find(info);
}

void DlgAboutApplication::SetupWindow() {
  QulDialogWindow::SetupWindow();
  const OWL::TDialogResource* resource = GetTemplate();
  if (resource != nullptr) {
    // Every other static text is blanked and every other button hidden.
    for (const OWL::TControlResource& control : resource->controls) {
      OWL::TWindow* item = GetDlgItem(control.id);
      if (item == nullptr) continue;
      const bool known = control.id == kProductName || control.id == kWebAddress || control.id == kCopyright ||
                         control.id == kVersion || control.id == kBuild;
      if (control.kind == OWL::TControlKind::Static && !known) SetDlgItemText(control.id, CStringW());
      if (control.kind == OWL::TControlKind::Button && control.id != IDOK && control.id != kNoticesButton) {
        item->ShowWindow(SW_HIDE);
      }
    }
  }
  if (m_splash) {
    if (OWL::TWindow* close = GetDlgItem(IDOK)) close->ShowWindow(SW_HIDE);
    if (OWL::TWindow* notices = GetDlgItem(kNoticesButton)) notices->ShowWindow(SW_HIDE);
  }
  OWL::TWindow* box = GetDlgItem(kLogoBox);
  if (box != nullptr) box->ShowWindow(SW_HIDE);
  // The logo at its natural size where the group box was.
  const std::string logo = OWL::TModuleResources::LoadBitmapFile(nullptr, MainWindowIds::kBitmapLogo);
  // The hidden box still serves as a placeholder: its widget supplies the position and the parent
  // for the logo.
  QWidget* boxWidget = box != nullptr ? OWL::WidgetOf(box) : nullptr;
  if (!logo.empty() && boxWidget != nullptr) {
    // The label becomes a sibling of the box, not its child, because a child of a hidden widget
    // would not appear. Being a sibling also makes the box's pos() valid for it, as both count
    // from the same parent. That parent deletes the label.
    auto* label = new QLabel(boxWidget->parentWidget());
    label->setObjectName(QStringLiteral("logo"));
    const QPixmap pixmap(QString::fromStdString(logo));
    label->setPixmap(pixmap);
    label->setGeometry(QRect(boxWidget->pos(), pixmap.size()));
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    label->show();
  }
  CStringW version = GetResString(StringIds::kVersionLabel);
  version.AppendChar(u' ');
  version.Append(GetCurrentVersionText());
  SetDlgItemText(kVersion, version);
  CStringW build = GetResString(StringIds::kBuildLabel);
  build.AppendChar(u' ');
  build.Append(GetBuildId());
  SetDlgItemText(kBuild, build);
  SetDlgItemText(kWebAddress, GetProgramString(kProgramWebHost));
}

CStringW DlgAboutApplication::GetNoticesText() {
  CStringW path;
  if (GetLocalizedFile(2, path)) {
    CStringW text;
    // A file that cannot be read or is empty falls through to the built-in lines, so the notices
    // dialog has a text in each case.
    if (ReadTextFile(path, text, false) && text.HasText()) return text;
  }
  return CStringW(
      u"Copyright (c) Quillosoft. All rights reserved.\r\n"
      u"This program may be covered by patents of Quillosoft.\r\n"
      u"Quillo is a trademark of Quillosoft.\r\n"
      u"Other names may be trademarks of their owners.\r\n");
}

void DlgAboutApplication::CmNotices() {
  DlgAboutTxt notices(this, GetNoticesText());
  notices.SetCaption(GetResString(StringIds::kLegalNotices));
  notices.Execute();
}
