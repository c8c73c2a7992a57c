// A report printed through the printer's own page loop, its text drawn by
// the toolkit: both refused by the layout check.
bool PrintThroughTheToolkit(OWL::TPrinter* printer, ReportPrintOut& printout, QPainter& painter) {
  painter.drawText(QPointF(0, 0), QStringLiteral("Statement"));
  return printer->Print(nullptr, printout, false);
}
