// A dialog whose loop is counted, and a comment that names exec() only.
void Counted(QDialog& dialog) {
  // dialog.exec() in a comment is no loop
  OWL::InNestedLoop(CStringW(u"Box"), [&dialog] { return dialog.exec(); });
}
