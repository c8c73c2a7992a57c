// Loops that go around the door.
int Uncounted(QMenu& menu, QEventLoop& loop) {
  menu.exec(QPoint(0, 0));
  QCoreApplication::processEvents();
  return loop.exec();
}
int Main() { return QApplication::exec(); }  // the top-level loop
