// A page number written on the preview's page by the context's own text
// drawing, and glyphs drawn outside the preview's device: both refused.
void DrawPageNumber(OWL::TDC& dc, QPainter& painter, const QGlyphRun& run, int page) {
  dc.TextOut(10, 10, CStringW(u"Page ") + CStringW::FromInt(page));
  painter.drawGlyphRun(QPointF(0, 0), run);
}
