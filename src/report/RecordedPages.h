#pragma once
// Pages laid out and painted on one thread, drawn on another: a document is
// laid out on a device that measures as the PDF's own device does (a PDF
// device of a scratch document) and its pages are painted into a record of
// the drawing operations (RecordingDevice); the PDF output later replays
// the record onto its device (ReportPfdOut::DrawRecorded), which draws the
// same operations, with the same values, in the same order as painting the
// pages there would (a state saved and restored with nothing drawn in
// between, and a move by nothing, which the PDF's device writes nothing
// of, are not recorded). A font is recorded by the four values it was asked
// for (family or the default face, size, bold, italic) and asked again of
// the drawing device; an image by its path.
//
// LayOutRecorded lays a document out page by page as the PDF output draws
// a document whose pages show nothing a later page changes (only the page's
// own number): the measuring pass, then each page laid out, painted into
// the record and let go of, so only two pages' views live at a time. The
// first page number is given, as the output would give it.
//
// Threads: a RecordingDevice, its measuring device and the record belong to
// the thread that lays the document out until the record is handed over
// (through a lock); the replay only reads the record. The document and
// style sheet are used by the laying-out thread alone while it lays them out.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "report/IBaseDevice.h"
#include "report/LayoutWarning.h"

namespace Report {

class DocView;
class ICssStyleSheet;
class INode;
class PdfDevice;

// The drawing operations of the pages of one document.
struct RecordedDocument {
  // A font as it was asked for.
  struct Font {
    std::u16string family;
    float size = 0;
    bool bold = false;
    bool italic = false;
    bool defaultFace = false;
  };
  struct Op {
    enum Kind : uint8_t {
      kText, kLine, kFill, kImage, kTransform, kSave, kRestore, kClip, kAnchor, kInternalLink, kUrlLink,
      // A font the measuring device made (index: its code page), an image
      // the views asked for (text: its path): made on the drawing device at
      // the same place among the drawing operations, so that the PDF's
      // objects come in the same order.
      kFontMade, kImageAsked
    };
    Kind kind = kSave;
    bool clip = false;
    int32_t index = -1;  // the font (kText) or image (kImage); the line style (kLine)
    uint32_t colour = 0;
    float values[6] = {};
    std::u16string text;  // the text, anchor name, link target or address
  };
  struct Page {
    FloatSize size;
    std::vector<Op> ops;
  };

  std::vector<Font> fonts;
  // The operations before the first page is painted (the fonts and images
  // its layout made): after the document's first page is added, before
  // its bookmark.
  std::vector<Op> prelude;
  std::vector<std::u16string> images;
  std::vector<Page> pages;
  std::vector<LayoutWarning> warnings;  // without views
  // The first page's check answered false: nothing of the document is
  // recorded.
  bool rejected = false;
  // The layout was cancelled or stopped: the record is incomplete.
  bool stopped = false;

  // Draws the page's operations onto the device (the prelude with page
  // SIZE_MAX); fonts are made on `pdf` when given.
  void Replay(size_t page, IBaseDevice& device, PdfDevice* pdf) const;
};

// A device that measures through another device and records what is
// painted on it into the last page of a record.
class RecordingDevice : public IBaseDevice {
 public:
  explicit RecordingDevice(PdfDevice& measuring);

  // The record the painting goes to (its last page); null records nothing.
  void SetRecord(RecordedDocument* record);
  // The operations of the page painted last through this device, in any
  // record (0 before one): the room to make for the next page.
  size_t GetLastPageOpCount() const { return m_lastPageOps; }
  void SetLastPageOpCount(size_t count) { m_lastPageOps = count; }

  IBaseFont* GetFont(const std::u16string& family, float size, bool bold, bool italic) override;
  IBaseFont* GetDefaultFont(float size, bool bold, bool italic) override;
  IBaseImage* GetImage(const std::u16string& path) override;
  FloatSize MeasureText(IBaseFont* font, std::u16string_view text) override;
  size_t FitText(IBaseFont* font, std::u16string_view text, float width) override;
  float GetTextHeight(IBaseFont* font) override;
  float GetTextAscent(IBaseFont* font) override;
  void DrawText(std::u16string_view text, const FloatRect& rect, IBaseFont* font, uint32_t colour,
                bool clip) override;
  void DrawLine(uint32_t colour, float width, int lineStyle, const FloatPoint& from, const FloatPoint& to) override;
  void FillRect(uint32_t colour, FloatRect rect) override;
  void DrawImage(IBaseImage* image, const FloatRect& rect, int reserved1, int reserved2) override;
  void SetTransform(float m11, float m12, float m21, float m22, float dx, float dy) override;
  void SaveState() override;
  void RestoreState() override;
  void ClipRect(const FloatRect& rect) override;
  void AddAnchor(const std::u16string& name, float x, float y) override;
  void AddInternalLink(const std::u16string& target, FloatRect rect) override;
  void AddUrlLink(const std::u16string& address, FloatRect rect) override;

 private:
  RecordedDocument::Op& Add(RecordedDocument::Op::Kind kind);
  int32_t FontIndex(IBaseFont* font);
  // Records the fonts the measuring device made since the last look.
  void NoteFontsMade();

  PdfDevice& m_measuring;
  size_t m_fontsMade = 0;
  size_t m_lastPageOps = 0;
  RecordedDocument* m_record = nullptr;
  // What is painted without a record (nothing keeps it).
  RecordedDocument::Op m_ignored;
  // The fonts and images of the measuring device as they were asked for.
  std::unordered_map<const IBaseFont*, RecordedDocument::Font> m_fonts;
  std::unordered_map<const IBaseImage*, std::u16string> m_images;
  // Per record: the index of each font and image in it.
  std::unordered_map<const IBaseFont*, int32_t> m_fontIndex;
  std::unordered_map<const IBaseImage*, int32_t> m_imageIndex;
};

// Answers whether the document, laid out up to its first page, is drawn.
using RecordedFirstPageCheck = std::function<bool(const DocView& view)>;

// Lays the document out on pages of the size (numbered from
// firstPageNumber) through the recording device and records every page;
// `accept` (when given) looks at the first page before anything is
// recorded. `cancelled`, when set, stops the layout between pages.
void LayOutRecorded(INode* document, ICssStyleSheet* sheet, const FloatSize& pageSize, int firstPageNumber,
                    RecordingDevice& device, const RecordedFirstPageCheck& accept, const std::atomic<bool>& cancelled,
                    RecordedDocument& record);

}  // namespace Report
