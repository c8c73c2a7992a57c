// Controls over Qt's widgets.
#include "platform/owl/TControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "platform/owl/Controls_p.h"
#include "platform/owl/GdiObjects_p.h"
#include "platform/owl/TWindow_p.h"
#include "platform/owl/TListBox.h"

namespace OWL {

namespace {

// The type is a value within the mask, so it is switched on rather than tested bit by bit. Types
// not named here are set at the top left.
Qt::Alignment StaticAlignment(uint32_t style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

// Multi-line edits keep CR LF in the program's texts.
QString ToEditText(const QString& text) {
  // QPlainTextEdit separates lines by a single LF, so "a\r\nb" goes in as "a\nb"; FromEditText
  // restores the pair when the text is read.
  QString result = text;
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}

QString FromEditText(const QString& text) {
  QString result = text;
  result.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return result;
}

}  // namespace

// --- TControl ---

TControl::TControl(TWindow* parent, TControlKind kind, unsigned id, const CStringW& text, int x, int y, int width,
                   int height, uint32_t style)
    : TWindow(parent, text), m_kind(kind), m_bound(false) {
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = width;
  Attr.H = height;
  // Callers pass only the bits special to their kind; child and visible are added for all.
  Attr.Style = WS_CHILD | WS_VISIBLE | style;
  // Only installs the hooks; the widget itself is made later, when makeWidget is called.
  SetUpWidget();
}

TControl::TControl(TWindow* parent, TControlKind kind, unsigned resourceId)
    : TWindow(parent), m_kind(kind), m_bound(true) {
  // Place, size and text stay unset here; ApplyTemplate supplies them.
  Attr.Id = resourceId;
  Attr.Style = WS_CHILD | WS_VISIBLE;
  SetUpWidget();
}

// Takes over kind, id, style and place from a template entry. MakeWidget reads the kind and style
// when it builds the widget, so this must run before that; a widget already made keeps its type.
void TControl::ApplyTemplate(const TControlResource& resource, const TRect& pixels) {
  m_kind = resource.kind;
  Attr.Id = resource.id;
  // The template's style replaces the constructor's, so the bits in m_addedStyle have to be joined
  // in again.
  Attr.Style = resource.style | m_addedStyle;
  Attr.X = pixels.left;
  Attr.Y = pixels.top;
  Attr.W = pixels.Width();
  Attr.H = pixels.Height();
  if (!IsWindow()) {
    // The text waits for the widget (SetWindowText on a control without widget keeps it).
    SetWindowText(resource.text);
  }
}

void TControl::SetWindowFont(const TFont& font) {
  // The font goes straight to the widget and is not remembered: a call before the widget exists
  // has no effect.
  if (auto* widget = static_cast<QWidget*>(GetHandle())) widget->setFont(font.D()->font);
}

void TControl::SetTextLimit(unsigned limit) {
  // Kept even without a widget, so that MakeWidget can apply it to a new one.
  m_textLimit = limit;
  QWidget* widget = D()->widget;
  // A limit of 0 means none of its own and restores QLineEdit's default maximum of 32767.
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setMaxLength(limit > 0 ? static_cast<int>(limit) : 32767);
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->lineEdit() != nullptr) combo->lineEdit()->setMaxLength(limit > 0 ? static_cast<int>(limit) : 32767);
  }
}

void TControl::NotifyParent(unsigned code) {
  TWindow* parent = GetParentO();
  // A direct call, not a queued message: the parent has handled the command by the time this
  // returns.
  if (parent != nullptr && parent->IsWindow()) parent->EvCommand(GetId(), this, code);
}

// Gives the window's private part the four functions through which it makes, wires and reads a
// control's widget. They hold a bare pointer to this control, so they must not be called after it
// is gone. Connect uses the widget and the receiver, so both must be set before afterCreate runs.
void TControl::SetUpWidget() {
  TWindowPrivate* d = D();
  d->makeWidget = [this](QWidget* parent) { return TControlAccess::MakeWidget(*this, parent); };
  d->afterCreate = [this] { TControlAccess::Connect(*this); };
  d->setText = [this](const QString& text) { TControlAccess::SetText(*this, text); };
  d->getText = [this]() { return TControlAccess::GetText(*this); };
}

// --- Widgets of the kinds ---

QWidget* TControlAccess::MakeWidget(TControl& control, QWidget* parent) {
  // Most of the style is turned into widget settings only here, so changing Attr.Style later does
  // not alter an existing widget's alignment, scrolling or selection mode.
  const uint32_t style = control.Attr.Style;
  switch (control.m_kind) {
    case TControlKind::Button: {
      auto* button = new QPushButton(parent);
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) button->setDefault(true);
      return button;
    }
    case TControlKind::CheckBox: {
      auto* box = new QCheckBox(parent);
      const uint32_t type = style & BS_TYPEMASK;
      box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      return box;
    }
    case TControlKind::RadioButton: return new QRadioButton(parent);
    case TControlKind::GroupBox: {
      auto* group = new QGroupBox(parent);
      // A group box often covers the controls it frames; letting the mouse through leaves their
      // clicks to them. The attribute holds for the box's own child widgets too.
      group->setAttribute(Qt::WA_TransparentForMouseEvents);
      return group;
    }
    case TControlKind::Static: {
      auto* label = new QLabel(parent);
      // Otherwise QLabel guesses the format, and a text that looks like markup would be rendered
      // instead of shown as written.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(StaticAlignment(style));
      label->setWordWrap(true);
      if (style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case TControlKind::Frame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      return frame;
    }
    case TControlKind::Edit: {
      if (style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(style & ES_READONLY);
        // Tab goes on to the next control instead of entering a tab character.
        edit->setTabChangesFocus(true);
        // Lines wrap at the edit's width unless the template lets them scroll
        // sideways; the scroll bars are those the template names.
        const bool sideways = (style & (ES_AUTOHSCROLL | WS_HSCROLL)) != 0;
        edit->setLineWrapMode(sideways ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        // With ES_AUTOHSCROLL but no WS_HSCROLL the lines do not wrap and no bar appears; the text
        // then scrolls sideways with the cursor.
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        return edit;
      }
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(style & ES_READONLY);
      if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
      // The alignment is a value in the two lowest bits. Left needs no call, being the default.
      if ((style & 3) == ES_CENTER) edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      else if ((style & 3) == ES_RIGHT) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (style & ES_NUMBER) {
        // The star lets the field be empty. The validator limits what the user enters; text set by
        // code is not checked.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      }
      if (!(style & WS_BORDER)) edit->setFrame(false);
      if (control.m_textLimit > 0) edit->setMaxLength(static_cast<int>(control.m_textLimit));
      return edit;
    }
    case TControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      // LBS_MULTIPLESEL wins when both bits are set.
      if (style & LBS_MULTIPLESEL) list->setSelectionMode(QAbstractItemView::MultiSelection);
      else if (style & LBS_EXTENDEDSEL) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      else list->setSelectionMode(QAbstractItemView::SingleSelection);
      // Each row as wide and high as its own text: long rows get the
      // horizontal scroll bar instead of being cut.
      list->setUniformItemSizes(false);
      list->setTextElideMode(Qt::ElideNone);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      return list;
    }
    case TControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      const uint32_t type = style & CBS_TYPEMASK;
      combo->setEditable(type == CBS_DROPDOWN || type == CBS_SIMPLE);
      // Otherwise Enter in the edit field would add the typed text to the list and change the
      // items the program counts on.
      combo->setInsertPolicy(QComboBox::NoInsert);
      // The line edit exists only once setEditable has made the box editable, so the limit comes
      // after it.
      if (combo->lineEdit() != nullptr && control.m_textLimit > 0) {
        combo->lineEdit()->setMaxLength(static_cast<int>(control.m_textLimit));
      }
      return combo;
    }
    case TControlKind::ScrollBar: {
      auto* bar = new QScrollBar((style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
      // A starting range, until the program sets its own.
      bar->setRange(0, 100);
      return bar;
    }
  }
  // Reached only by a kind the switch does not name: it gets a plain widget, so the caller never
  // receives null.
  return new QWidget(parent);
}

void TControlAccess::Connect(TControl& control) {
  TWindowPrivate* d = control.D();
  QWidget* widget = d->widget;
  // As the context of each connection made here, the receiver limits its life: Qt drops the
  // connections when it is deleted, and the bare control pointer in the handlers is then no longer
  // used.
  QObject* context = d->receiver;
  TControl* c = &control;
  switch (control.m_kind) {
    case TControlKind::Button:
    case TControlKind::CheckBox:
    case TControlKind::RadioButton:
      // Qt sends clicked for the user's clicks and for click(), but not when the state is set, so
      // SetCheck does not notify the parent.
      QObject::connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, context, [c, widget] {
        // A two-state box shown grayed by code leaves that state at the user's click.
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
          const uint32_t type = c->Attr.Style & BS_TYPEMASK;
          // Qt has already moved the box from grayed to checked at this point. With the third
          // state off, further clicks alternate between unchecked and checked.
          if (type != BS_3STATE && type != BS_AUTO3STATE) box->setTristate(false);
        }
        c->NotifyParent(BN_CLICKED);
      });
      break;
    case TControlKind::Edit:
      if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // Unlike a list box's selection, a change made by code is reported too: setting a new text
        // sends EN_CHANGE.
        QObject::connect(line, &QLineEdit::textChanged, context, [c] { c->NotifyParent(EN_CHANGE); });
        if (control.Attr.Style & ES_UPPERCASE) {
          // textEdited comes from the user's editing only, so the setText below does not call this
          // handler again.
          QObject::connect(line, &QLineEdit::textEdited, context, [line](const QString& text) {
            const int cursor = line->cursorPosition();
            const QString upper = text.toUpper();
            if (upper != text) {
              line->setText(upper);
              // setText moves the cursor to the end. With b typed after the A of "AC" the cursor
              // is at 2, and it has to return there from 3.
              line->setCursorPosition(cursor);
            }
          });
        }
      } else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
        QObject::connect(edit, &QPlainTextEdit::textChanged, context, [c] { c->NotifyParent(EN_CHANGE); });
      }
      break;
    case TControlKind::ListBox: {
      auto* list = static_cast<QListWidget*>(widget);
      QObject::connect(list, &QListWidget::itemSelectionChanged, context, [c] {
        if (!c->m_changingByCode) c->NotifyParent(LBN_SELCHANGE);
      });
      QObject::connect(list, &QListWidget::itemDoubleClicked, context, [c] { c->NotifyParent(LBN_DBLCLK); });
      // A check-list item (SetItemCheck keeps its state in this role) whose
      // check the user toggled.
      QObject::connect(list, &QListWidget::itemChanged, context, [c, list](QListWidgetItem* item) {
        constexpr int kCheckRole = Qt::UserRole + 2;
        const QVariant known = item->data(kCheckRole);
        // itemChanged comes for any change to an item, its text included. Items without this role
        // are not check items and are ignored.
        if (c->m_changingByCode || !known.isValid()) return;
        const bool checked = item->checkState() == Qt::Checked;
        if (known.toBool() == checked) return;
        // Storing the state raises itemChanged again; that nested call finds both states equal and
        // stops at the test above.
        item->setData(kCheckRole, checked);
        // The toggled row becomes the current one before the parent hears of it. If this changes
        // the selection, LBN_SELCHANGE is sent first, then LBN_CHECKCHANGE.
        list->setCurrentItem(item);
        c->NotifyParent(LBN_CHECKCHANGE);
      });
      break;
    }
    case TControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(widget);
      // activated comes only from the user, even when the same item is picked again; SetSelIndex
      // therefore sends nothing.
      QObject::connect(combo, &QComboBox::activated, context, [c] { c->NotifyParent(CBN_SELCHANGE); });
      if (combo->lineEdit() != nullptr) {
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, context,
                         [c] { c->NotifyParent(CBN_EDITCHANGE); });
      }
      // The template's height includes the dropped list; the box itself is one line high.
      combo->resize(combo->width(), combo->sizeHint().height());
      break;
    }
    case TControlKind::ScrollBar: ConnectScrollBar(control); break;
    case TControlKind::GroupBox:
    case TControlKind::Static:
    case TControlKind::Frame: break;
  }
}

void TControlAccess::SetText(TControl& control, const QString& text) {
  QWidget* widget = control.D()->widget;
  // The old value is kept because this may run inside a change that has already set the flag;
  // clearing it at the end would let the rest of that change notify the parent.
  const bool byCode = control.m_changingByCode;
  control.m_changingByCode = true;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(widget)) group->setTitle(text);
  else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(text);
  else if (auto* line = qobject_cast<QLineEdit*>(widget)) line->setText(text);
  else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) edit->setPlainText(ToEditText(text));
  else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) {
      combo->setEditText(text);
    } else {
      // The whole text must match, but its case does not matter: "red" chooses "Red". Without a
      // match the index is -1 and nothing stays chosen.
      const int index = combo->findText(text, Qt::MatchFixedString);
      combo->setCurrentIndex(index);
    }
  } else if (widget != nullptr) {
    widget->setWindowTitle(text);
  }
  control.m_changingByCode = byCode;
}

QString TControlAccess::GetText(const TControl& control) {
  const QWidget* widget = control.D()->widget;
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
  // Gives back the CR LF pairs that SetText reduced, so a text set with them reads back the same.
  if (auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return FromEditText(edit->toPlainText());
  // For a box without an edit field this is the chosen item's text, empty when nothing is chosen.
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  return widget != nullptr ? widget->windowTitle() : QString();
}

}  // namespace OWL
