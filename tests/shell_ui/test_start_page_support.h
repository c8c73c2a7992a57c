#pragma once
// Helpers of the start page's tests: fixture feeds, and the mouse and keys
// sent to the widgets as the desktop sends them.

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>

#include <string>

#include "platform/owl/TWindow.h"

namespace startpage {

// An RSS feed with `count` items "Item 1" ... whose links are portal pages
// "https://www.quillosoft.example/portal/news/<n>", descriptions "Text <n>",
// all published on 7 September 2002 at 09:42:31.
inline std::string Feed(int count, const std::string& extraItems = std::string()) {
  std::string feed = "<rss version=\"2.0\"><channel><title>News</title><link>https://www.quillosoft.example/</link>";
  feed += extraItems;
  for (int n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    feed += "<item><title>Item " + number + "</title><link>https://www.quillosoft.example/portal/news/" + number +
            "</link><description>Text " + number + "</description><pubDate>Sat, 07 Sep 2002 09:42:31 GMT</pubDate></item>";
  }
  return feed + "</channel></rss>";
}

inline QWidget* WidgetOf(const OWL::TWindow* window) { return static_cast<QWidget*>(window->GetHandle()); }
inline QWidget* RowsOf(const OWL::TWindow* list) { return qobject_cast<QListWidget*>(WidgetOf(list))->viewport(); }

inline void Mouse(QWidget* widget, QEvent::Type type, const OWL::TPoint& point) {
  const QPointF local(point.x, point.y);
  QMouseEvent event(type, local, widget->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
inline void Click(QWidget* widget, const OWL::TPoint& point) {
  Mouse(widget, QEvent::MouseButtonPress, point);
  Mouse(widget, QEvent::MouseButtonRelease, point);
}
inline void Leave(QWidget* widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}
inline void Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(widget, &release);
}

}  // namespace startpage
