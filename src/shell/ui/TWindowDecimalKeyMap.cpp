/*
 * Swaps the keypad's decimal key press for one that carries the locale's separator, by filtering
 * the events of the edit's widget. The original press is swallowed and its replacement sent to the
 * same widget. The separator is asked for at each such press, so a new one takes effect without
 * attaching again.
 */
#include "shell/ui/TWindowDecimalKeyMap.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "foundation/LocaleInfo.h"

// The key filter on the edit's widget: the keypad's decimal key is sent again
// with the separator as its text.
class TWindowDecimalKeyMap::Private : public QObject {
 public:
  explicit Private(QWidget* edit) : m_edit(edit) {
    if (edit != nullptr) edit->installEventFilter(this);
  }
  ~Private() override {
    if (m_edit != nullptr) m_edit->removeEventFilter(this);
  }

  bool IsAttached() const { return m_edit != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (m_resending || watched != m_edit || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // The key arrives as period or comma depending on the keyboard layout; the keypad modifier
    // tells it from the same characters on the main keys.
    const bool decimalKey =
        (key->modifiers() & Qt::KeypadModifier) && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma);
    if (!decimalKey) return false;
    const char16_t separator = TWindowDecimalKeyMap::MappedSeparator();
    if (separator == 0) return false;
    const QString text(QChar(static_cast<char16_t>(separator)));
    // With a comma as separator, a press that types "." is replaced and one that already types ","
    // goes on untouched.
    if (key->text() == text) return false;
    QKeyEvent mapped(QEvent::KeyPress, key->key(), key->modifiers(), text, key->isAutoRepeat(),
                     static_cast<ushort>(key->count()));
    // sendEvent passes through this filter again before it returns; the flag lets the replacement
    // through to the edit.
    m_resending = true;
    QCoreApplication::sendEvent(m_edit, &mapped);
    m_resending = false;
    return true;
  }

 private:
  QPointer<QWidget> m_edit;
  bool m_resending = false;
};

TWindowDecimalKeyMap::TWindowDecimalKeyMap(OWL::THandle editHandle)
    : d(std::make_unique<Private>(static_cast<QWidget*>(editHandle))) {}

TWindowDecimalKeyMap::~TWindowDecimalKeyMap() = default;

bool TWindowDecimalKeyMap::IsAttached() const { return d->IsAttached(); }

char16_t TWindowDecimalKeyMap::MappedSeparator() {
  const LocaleInfo* locale = GetAppLocaleInfo();
  // On 0 the filter leaves the key press as it came.
  return locale != nullptr ? locale->GetDecimalSeparator() : 0;
}
