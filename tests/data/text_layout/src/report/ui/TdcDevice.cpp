// The preview's device: its glyph runs are the layout's own glyphs, but a
// text handed to the toolkit's shaping, or to the context's own text
// drawing, is refused by the layout check.
void TdcDevice::DrawText(std::u16string_view text, QPainter& painter, OWL::TDC& dc, const QGlyphRun& run) {
  painter.drawGlyphRun(QPointF(0, 0), run);
  painter.drawText(QPointF(0, 0), QString::fromUtf16(text.data(), qsizetype(text.size())));
  dc.TextOut(0, 0, CStringW(u"Total"));
}
