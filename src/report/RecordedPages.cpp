/*
 * Lays a document out against a measuring PDF device while keeping its drawing calls as a list of
 * operations, which can then be replayed on another device. RecordingDevice forwards font, image
 * and measuring requests to the measuring device, but stores drawing calls in the current
 * RecordedDocument. LayOutRecorded attaches the record, paints each page into it and detaches it.
 * Replay turns the stored font and image indexes back into requests to the drawing device. The
 * prelude holds what happened before the first page, so replaying it first and then the pages in
 * order repeats the recorded order.
 */
#include "report/RecordedPages.h"

#include <cstdint>

#include "report/DocView.h"
#include "report/DocViewContext.h"
#include "report/IBaseFont.h"
#include "report/PdfDevice.h"
#include "report/PdfFont.h"

namespace Report {

namespace {

using Op = RecordedDocument::Op;

FloatRect RectOf(const Op& op) { return FloatRect(op.values[0], op.values[1], op.values[2], op.values[3]); }

// Must fill the slots in the order RectOf reads them.
void SetRect(Op& op, const FloatRect& rect) {
  op.values[0] = rect.Left();
  op.values[1] = rect.Top();
  op.values[2] = rect.Right();
  op.values[3] = rect.Bottom();
}

}  // namespace

// SIZE_MAX selects the prelude; another number past the last page draws nothing. Without a pdf the
// kFontMade operations are skipped, and the rest is replayed as usual.
void RecordedDocument::Replay(size_t page, IBaseDevice& device, PdfDevice* pdf) const {
  if (page != SIZE_MAX && page >= pages.size()) return;
  const std::vector<Op>& list = page == SIZE_MAX ? prelude : pages[page].ops;
  // The drawing device's fonts and images, asked for as the views asked the
  // measuring device.
  std::vector<IBaseFont*> deviceFonts(fonts.size(), nullptr);
  // Kept apart from the pointers so that a null answer is remembered too: a font the device cannot
  // give is asked for once in this call, not for every text. Both lists last for one call, so each
  // replayed page asks again.
  std::vector<bool> asked(fonts.size(), false);
  auto fontAt = [&](int32_t index) -> IBaseFont* {
    // FontIndex records -1 for a font it cannot name; the text is then drawn with a null font.
    if (index < 0 || size_t(index) >= fonts.size()) return nullptr;
    if (!asked[size_t(index)]) {
      const Font& font = fonts[size_t(index)];
      deviceFonts[size_t(index)] = font.defaultFace ? device.GetDefaultFont(font.size, font.bold, font.italic)
                                                    : device.GetFont(font.family, font.size, font.bold, font.italic);
      asked[size_t(index)] = true;
    }
    return deviceFonts[size_t(index)];
  };
  for (const Op& op : list) {
    switch (op.kind) {
      case Op::kText: device.DrawText(op.text, RectOf(op), fontAt(op.index), op.colour, op.clip); break;
      case Op::kLine:
        // A line keeps its style in index and its width in the fifth value, after the two end
        // points.
        device.DrawLine(op.colour, op.values[4], op.index, FloatPoint(op.values[0], op.values[1]),
                        FloatPoint(op.values[2], op.values[3]));
        break;
      case Op::kFill: device.FillRect(op.colour, RectOf(op)); break;
      case Op::kImage: {
        IBaseImage* image =
            op.index >= 0 && size_t(op.index) < images.size() ? device.GetImage(images[size_t(op.index)]) : nullptr;
        device.DrawImage(image, RectOf(op), 0, 0);
        break;
      }
      case Op::kTransform:
        device.SetTransform(op.values[0], op.values[1], op.values[2], op.values[3], op.values[4], op.values[5]);
        break;
      case Op::kSave: device.SaveState(); break;
      case Op::kRestore: device.RestoreState(); break;
      case Op::kClip: device.ClipRect(RectOf(op)); break;
      case Op::kAnchor: device.AddAnchor(op.text, op.values[0], op.values[1]); break;
      case Op::kInternalLink: device.AddInternalLink(op.text, RectOf(op)); break;
      case Op::kUrlLink: device.AddUrlLink(op.text, RectOf(op)); break;
      case Op::kFontMade:
        // The fields are reused here as NoteFontsMade fills them: clip is bold, colour is italic
        // and index is the code page.
        if (pdf != nullptr) pdf->PrepareFont(op.text, op.values[0], op.clip, op.colour != 0, op.index);
        break;
      // The answer is dropped: the request itself is what is repeated, also for images that were
      // asked for but not drawn.
      case Op::kImageAsked: device.GetImage(op.text); break;
    }
  }
}

RecordingDevice::RecordingDevice(PdfDevice& measuring) : m_measuring(measuring) {
  // Fonts already in the cache at this point are not recorded as made.
  m_fontsMade = m_measuring.GetCachedFontCount();
}

// Records the fonts added to the measuring device's cache since the last look. With 3 noted and 5
// in the cache, entries 3 and 4 are recorded, which relies on new fonts being added at the end.
// SetRecord does not reset the counter, so a font is noted at most once by this device.
void RecordingDevice::NoteFontsMade() {
  const size_t count = m_measuring.GetCachedFontCount();
  for (; m_fontsMade < count; ++m_fontsMade) {
    const PdfFont* font = m_measuring.GetCachedFont(m_fontsMade);
    if (font == nullptr) continue;
    Op& op = Add(Op::kFontMade);
    op.text = font->GetFamily();
    op.values[0] = font->GetSize();
    op.clip = font->IsBold();
    op.colour = font->IsItalic() ? 1 : 0;
    op.index = font->GetCodePage();
  }
}

void RecordingDevice::SetRecord(RecordedDocument* record) {
  m_record = record;
  // The indexes are positions in one record's lists and mean nothing in the next. m_fonts and
  // m_images stay, as they describe the measuring device's own objects.
  m_fontIndex.clear();
  m_imageIndex.clear();
}

IBaseFont* RecordingDevice::GetFont(const std::u16string& family, float size, bool bold, bool italic) {
  IBaseFont* font = m_measuring.GetFont(family, size, bold, italic);
  NoteFontsMade();
  // When several requests give the same font object, the first request describes it, and Replay
  // repeats that one.
  if (font != nullptr && m_fonts.find(font) == m_fonts.end()) {
    m_fonts.emplace(font, RecordedDocument::Font{family, size, bold, italic, false});
  }
  return font;
}

IBaseFont* RecordingDevice::GetDefaultFont(float size, bool bold, bool italic) {
  IBaseFont* font = m_measuring.GetDefaultFont(size, bold, italic);
  NoteFontsMade();
  if (font != nullptr && m_fonts.find(font) == m_fonts.end()) {
    // The last flag makes Replay call GetDefaultFont; the empty family is not used then.
    m_fonts.emplace(font, RecordedDocument::Font{std::u16string(), size, bold, italic, true});
  }
  return font;
}

IBaseImage* RecordingDevice::GetImage(const std::u16string& path) {
  IBaseImage* image = m_measuring.GetImage(path);
  // Recorded even when the image is null, so that the drawing device gets the same request.
  Add(Op::kImageAsked).text = path;
  if (image != nullptr) m_images.emplace(image, path);
  return image;
}

FloatSize RecordingDevice::MeasureText(IBaseFont* font, std::u16string_view text) {
  const FloatSize size = m_measuring.MeasureText(font, text);
  // Measuring can itself add fonts to the cache, so the forwarded measuring calls look for new
  // ones afterwards.
  NoteFontsMade();
  return size;
}

size_t RecordingDevice::FitText(IBaseFont* font, std::u16string_view text, float width) {
  const size_t fit = m_measuring.FitText(font, text, width);
  NoteFontsMade();
  return fit;
}

float RecordingDevice::GetTextHeight(IBaseFont* font) {
  const float height = m_measuring.GetTextHeight(font);
  NoteFontsMade();
  return height;
}

float RecordingDevice::GetTextAscent(IBaseFont* font) {
  const float ascent = m_measuring.GetTextAscent(font);
  NoteFontsMade();
  return ascent;
}

// The reference holds only until the next Add, which may move the list's elements. Without a
// record the caller fills a scratch operation that is never kept.
Op& RecordingDevice::Add(Op::Kind kind) {
  if (m_record == nullptr) {
    m_ignored = Op();
    return m_ignored;
  }
  // Before the first page is painted: the prelude; between pages (the
  // layout of the next one): after the page before, as drawing page by
  // page does it.
  Op& op = (m_record->pages.empty() ? m_record->prelude : m_record->pages.back().ops).emplace_back();
  op.kind = kind;
  return op;
}

// Gives the font's place in the record, adding it at its first drawing: two fonts drawn in the
// order A, B, A get 0, 1, 0.
int32_t RecordingDevice::FontIndex(IBaseFont* font) {
  if (font == nullptr || m_record == nullptr) return -1;
  const auto known = m_fontIndex.find(font);
  if (known != m_fontIndex.end()) return known->second;
  const auto asked = m_fonts.find(font);
  // A font the views did not ask this device for is drawn without one, as
  // the drawing device would draw a font it does not know.
  if (asked == m_fonts.end()) return -1;
  const auto index = static_cast<int32_t>(m_record->fonts.size());
  m_record->fonts.push_back(asked->second);
  m_fontIndex.emplace(font, index);
  return index;
}

void RecordingDevice::DrawText(std::u16string_view text, const FloatRect& rect, IBaseFont* font, uint32_t colour,
                               bool clip) {
  const int32_t index = FontIndex(font);
  Op& op = Add(Op::kText);
  // Copied, because the operation outlives the caller's text.
  op.text.assign(text);
  SetRect(op, rect);
  op.index = index;
  op.colour = colour;
  op.clip = clip;
}

void RecordingDevice::DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from,
                               const FloatPoint& to) {
  Op& op = Add(Op::kLine);
  op.colour = colour;
  op.index = lineStyle;
  op.values[0] = from.x;
  op.values[1] = from.y;
  op.values[2] = to.x;
  op.values[3] = to.y;
  op.values[4] = width;
}

void RecordingDevice::FillRect(uint32_t colour, FloatRect rect) {
  Op& op = Add(Op::kFill);
  op.colour = colour;
  SetRect(op, rect);
}

void RecordingDevice::DrawImage(IBaseImage* image, const FloatRect& rect, int, int) {
  int32_t index = -1;
  const auto path = m_images.find(image);
  // An image this device did not hand out keeps index -1, and Replay draws it as a null image. A
  // known one has its path stored once per record, however often it is drawn.
  if (path != m_images.end() && m_record != nullptr) {
    const auto known = m_imageIndex.find(image);
    if (known != m_imageIndex.end()) {
      index = known->second;
    } else {
      index = static_cast<int32_t>(m_record->images.size());
      m_record->images.push_back(path->second);
      m_imageIndex.emplace(image, index);
    }
  }
  Op& op = Add(Op::kImage);
  op.index = index;
  SetRect(op, rect);
}

void RecordingDevice::SetTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
  // No move at all: the drawing device writes nothing for it.
  if (m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0) return;
  Op& op = Add(Op::kTransform);
  op.values[0] = m11;
  op.values[1] = m12;
  op.values[2] = m21;
  op.values[3] = m22;
  op.values[4] = dx;
  op.values[5] = dy;
}

void RecordingDevice::SaveState() { Add(Op::kSave); }

void RecordingDevice::RestoreState() {
  // A state saved and moved with nothing drawn since (an empty cell): the
  // drawing device writes nothing of it, and the record keeps nothing.
  if (m_record != nullptr) {
    std::vector<Op>& ops = m_record->pages.empty() ? m_record->prelude : m_record->pages.back().ops;
    // Steps back over trailing moves to see whether a save lies directly beneath. Save, move, move
    // is dropped whole and no restore is added; save, move, fill keeps all three and gets its
    // restore. Nested empty pairs vanish from the inside out. Any other operation in between, even
    // a noted font, keeps the pair.
    size_t end = ops.size();
    while (end > 0 && ops[end - 1].kind == Op::kTransform) --end;
    if (end > 0 && ops[end - 1].kind == Op::kSave) {
      ops.resize(end - 1);
      return;
    }
  }
  Add(Op::kRestore);
}

void RecordingDevice::ClipRect(const FloatRect& rect) { SetRect(Add(Op::kClip), rect); }

void RecordingDevice::AddAnchor(const std::u16string& name, float x, float y) {
  Op& op = Add(Op::kAnchor);
  // The position is kept as given, without applying the moves before it; they are replayed ahead
  // of it in the same order.
  op.text = name;
  op.values[0] = x;
  op.values[1] = y;
}

void RecordingDevice::AddInternalLink(const std::u16string& target, FloatRect rect) {
  Op& op = Add(Op::kInternalLink);
  op.text = target;
  SetRect(op, rect);
}

void RecordingDevice::AddUrlLink(const std::u16string& address, FloatRect rect) {
  Op& op = Add(Op::kUrlLink);
  op.text = address;
  SetRect(op, rect);
}

void LayOutRecorded(INode* document, ICssStyleSheet* sheet, const FloatSize& pageSize, int firstPageNumber,
                    RecordingDevice& device, const RecordedFirstPageCheck& accept, const std::atomic<bool>& cancelled,
                    RecordedDocument& record) {
  // The record should come in empty: nothing is cleared here, and operations reach the prelude
  // only while it has no pages.
  device.SetRecord(&record);
  DocViewContext context(sheet);
  // As the PDF output draws a document page by page.
  context.SetRowsMadeAsPlaced(true);
  DocView view(document, &context);
  view.SetFirstPageNumber(firstPageNumber);
  const bool done = view.PaginateDrawing(device, pageSize, 0, [&](int page) {
    // Looked at once per page, so a page being painted is finished first.
    if (cancelled.load()) return false;
    // Asked when page 1 is laid out but before it is added to the record, so a refused document is
    // never painted. An empty check accepts.
    if (page == 1 && accept && !accept(view)) {
      record.rejected = true;
      return false;
    }
    // From here on Add writes to this page, so it must exist before DrawPage is called.
    RecordedDocument::Page& recorded = record.pages.emplace_back();
    // The pages of the tables laid out one after the other hold about as
    // many operations each: the room is made once, for those of the page
    // painted before and an eighth more, instead of grown (and moved) as
    // the page is painted.
    const size_t before = device.GetLastPageOpCount();
    // After a page of 800 operations, room is made for 900.
    if (before > 0) recorded.ops.reserve(before + before / 8);
    recorded.size = view.GetPageSize(page);
    view.DrawPage(device, page);
    // Kept on the device rather than here, so the first page of the next document can use it.
    device.SetLastPageOpCount(recorded.ops.size());
    return true;
  });
  // The record belongs to the caller, so later calls on the device must not write to it.
  device.SetRecord(nullptr);
  // A refused document is not marked as stopped and hands over no warnings.
  if (record.rejected) {
    record.pages.clear();
    record.prelude.clear();
    return;
  }
  if (!done || context.IsCancelled()) record.stopped = true;
  context.GetWarnings(record.warnings);
  // The views go with this layout: the kept warnings do not point at them.
  for (LayoutWarning& warning : record.warnings) warning.view = nullptr;
}

}  // namespace Report
