// The colour dialog over QColorDialog. Its custom colours are the
// application's, so they are set from the data before each run and read back
// after it.
#include "platform/owl/TChooseColorDialog.h"
#include "platform/owl/NestedLoop.h"

#include <QColor>
#include <QColorDialog>

#include "platform/owl/TWindow.h"
#include "platform/owl/QtBridge_p.h"
#include "platform/sys/MessageBoxIds.h"

namespace OWL {

namespace {

QColor QColorOfRef(uint32_t colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

uint32_t ColourRefOf(const QColor& colour) {
  return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
         (static_cast<uint32_t>(colour.blue()) << 16);
}

}  // namespace

int TChooseColorDialog::Execute() {
  for (int i = 0; i < kCustomColours; ++i) QColorDialog::setCustomColor(i, QColorOfRef(m_data.CustColors[i]));
  QWidget* owner = m_parent != nullptr ? static_cast<QWidget*>(m_parent->GetHandle()) : nullptr;
  QColorDialog dialog(QColorOfRef(m_data.Color), owner);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  KeepInWorkArea(&dialog);
  if (InNestedLoop(FromQString(dialog.windowTitle()), [&dialog] { return dialog.exec(); }) != QDialog::Accepted)
    return IDCANCEL;
  m_data.Color = ColourRefOf(dialog.selectedColor());
  for (int i = 0; i < kCustomColours; ++i) m_data.CustColors[i] = ColourRefOf(QColorDialog::customColor(i));
  return IDOK;
}

}  // namespace OWL
