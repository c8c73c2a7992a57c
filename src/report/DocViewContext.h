#pragma once
// The shared state of one layout: the style sheet, context variables, the
// layout warnings, progress and cancel, and the view factory.
//
// Warnings: every view that clips a text (code 2) or drops content that does
// not fit even alone (code 3) adds a warning here, whatever the caller does
// with them; the output reads the list after the layout with GetWarnings.
//
// Threads: the layout runs on the export worker thread; Cancel may be called
// from any other thread (the cancel flag is atomic), everything else only by
// the layout's thread. Pseudo-class and page-class names are pooled per
// context, so two layouts running at once never share a pool.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/FloatGeometry.h"
#include "report/CssColor.h"
#include "report/CssEnumValues.h"
#include "report/INode.h"
#include "report/StyleTable_p.h"
#include "report/LayoutWarning.h"
#include "report/NodeClassPool.h"

class IProgressListener;

namespace Report {

class CssStyleSheet;
class ICssStyle;
class ICssStyleSheet;
class INode;
class IView;
class TableColumnLayout;

class DocViewContext {
 public:
  // The sheet is not owned and may be null (no view then has a style).
  explicit DocViewContext(ICssStyleSheet* sheet);
  virtual ~DocViewContext();
  DocViewContext(const DocViewContext&) = delete;
  DocViewContext& operator=(const DocViewContext&) = delete;

  // Appends a copy.
  virtual void AddWarning(const LayoutWarning& warning);
  // The view class for the node's element name; the parent is stored but the
  // view is not added to its children. Null for a null node or when no view
  // can be allocated.
  virtual IView* CreateView(INode* node, IView* parent);
  // The cascade for the view; null without a sheet.
  virtual const ICssStyle* ComputeStyle(const IView* view);
  // The value, or the name itself when it is unknown.
  virtual std::u16string GetVariable(const std::u16string& name) const;
  // Copies the warnings into the list (replacing its contents).
  virtual void GetWarnings(std::vector<LayoutWarning>& list) const;
  // Erases every warning of the view.
  virtual void RemoveWarnings(const IView* view);
  // The warnings from the index on keep no pointer to their views, which
  // are about to go.
  void ForgetWarningViewsFrom(size_t first);
  virtual void SetVariable(const std::u16string& name, const std::u16string& value);

  // --- Progress: reported as min(100, done * 100 / total), 0 for a total of 0 ---
  virtual void SetProgressTotal(float total);
  // Not owned; null for none.
  virtual void SetProgressListener(IProgressListener* listener);
  virtual void SetProgressDone(float done);
  virtual void AddProgress(float amount);

  // --- Cancel: may be called from another thread ---
  virtual void Cancel();
  virtual bool IsCancelled() const;

  virtual void ReportProgress();

  // The pooled copy of a pseudo-class or page-class name; it lives as long as
  // the context.
  const std::u16string* InternName(const std::u16string& name);
  // One shared copy of each list of interned names (the views' pseudo-class
  // lists repeat a few combinations over and over).
  const CssNameList* InternNameList(const CssNameList& names);
  // The pooled list of the list's names (none for null) and the pooled name
  // after them; remembered, as every new view adds the same names.
  const CssNameList* AddToNameList(const CssNameList* list, const std::u16string* name);
  // The pooled list of the pseudo-classes the block flow gives every view it
  // makes: "first-child", "first-view".
  const CssNameList* GetNewChildPseudoClasses();
  // What the layout of a table cell, a block or a text reads of a computed
  // style, parsed once per style and context (a long table has a handful of
  // styles; its views ask for them again and again).
  struct CellStyleFacts {
    CssAlign horizontal;
    CssVAlign vertical;
    CssOverflow overflow;
    // "overflow: hidden"; hidden or shrink (whose second pass cuts).
    bool clips = false;
    bool mayCut = false;
    // For a text view: neither cut nor breaking a line, column or page.
    bool wholeText = false;
    // "line-break-inside: never".
    bool lineBreakNever = false;
    // "line-break-inside: anywhere".
    bool lineBreakAnywhere = false;
    // The break properties that are "always".
    bool lineBreakBefore = false;
    bool lineBreakAfter = false;
    bool pageBreakBefore = false;
    bool pageBreakAfter = false;
    // Neither a background colour nor a border side that draws: the box of
    // a view of the style paints nothing (see BoxView::PaintBox).
    bool boxPaintsNothing = false;
    // "background-color" and "color" as CssColor gives them, and
    // "text-decoration": what painting a table's rows and texts reads.
    uint32_t background = CssColor::NoColor;
    uint32_t colour = CssColor::NoColor;
    CssTextDecoration decoration;
  };
  const CellStyleFacts& GetCellStyleFacts(const ICssStyle* style) {
    // A style asked for before answers from its place, without a call.
    if (style != nullptr) {
      if (const CellStyleFacts* known = m_cellStyleFacts.Find(style)) return *known;
    }
    return FindCellStyleFacts(style);
  }
  // The facts of a style read from it as GetCellStyleFacts reads them.
  static void ReadStyleFacts(const ICssStyle* style, CellStyleFacts& facts);
  // The facts from the context's cache; without a context, read into a
  // record of the thread that the next call reuses (read them at once).
  static const CellStyleFacts& StyleFactsOf(DocViewContext* context, const ICssStyle* style);

  // A text without classes or id: with the pseudo-classes the flow gives it,
  // its computed style depends only on its parent's.
  static bool IsPlainText(const INode& node);
  // The computed style of a text without classes or id, made by the block
  // flow, below a view of the given computed style; null when not known.
  const ICssStyle* FindPlainTextStyle(const ICssStyle* parentStyle) const;
  void RememberPlainTextStyle(const ICssStyle* parentStyle, const ICssStyle* style);

  // The column layout shared by the tables of that "layout-sym" name, made
  // with the width on first use; it lives as long as the context.
  TableColumnLayout* GetTableLayout(const std::u16string& name, float width);
  // A copy of that layout as it stands (null when not made yet), and the
  // layout set back to such a copy (dropped for null): a measuring made
  // again starts from where the first one started.
  std::unique_ptr<TableColumnLayout> CopyTableLayout(const std::u16string& name) const;
  void RestoreTableLayout(const std::u16string& name, std::unique_ptr<TableColumnLayout> copy);

  // Whether any rule of the sheet (default or author) sets the property at
  // all; when none does, no view's computed style has it.
  bool SheetSetsProperty(int propertyId) const;

  // Set by an output that draws each page as soon as it is laid out and
  // frees it: a long table then makes the views of its body rows when it
  // places them rather than all at once (see TableView).
  void SetRowsMadeAsPlaced(bool on) { m_rowsMadeAsPlaced = on; }
  bool RowsMadeAsPlaced() const { return m_rowsMadeAsPlaced; }
  // While muted (nested), AddWarning keeps nothing: a layout made again to
  // rebuild a view warns only once.
  void MuteWarnings(bool on) { m_warningsMuted += on ? 1 : -1; }

  // What the measuring layouts of a table cell left (see TableView): its
  // minimum and preferred widths and its compact state (size, minimum and
  // maximum widths, its text's size).
  struct MeasuredCell {
    float minimum = 0;
    float preferred = 0;
    float width = 0, height = 0, minWidth = -1, maxWidth = -1, textWidth = 0, textHeight = 0;
  };
  // The measure of a cell of that computed style holding that one plain
  // text, laid out in that width over that many columns; null when none was
  // kept. Long tables repeat their dates, accounts and empty cells: each is
  // laid out about once per context. Short texts only; a later measure of
  // another cell may take the place of a kept one.
  const MeasuredCell* FindMeasuredCell(const ICssStyle* style, std::u16string_view text, float width, int span);
  void KeepMeasuredCell(const ICssStyle* style, std::u16string_view text, float width, int span,
                        const MeasuredCell& measured);
  // The measure of a cell of that computed style holding one word of plain
  // text (see TableView::MeasureFresh) whose text measured that size in its
  // font: the measuring layouts see such a word only through that size, so
  // every word of that size gives the same measure (a table's row numbers,
  // amounts and dates, each unique, share a few sizes). Kept apart from
  // the texts' measures, in slots alike.
  const MeasuredCell* FindMeasuredWord(const ICssStyle* style, const FloatSize& text, float width, int span);
  void KeepMeasuredWord(const ICssStyle* style, const FloatSize& text, float width, int span,
                        const MeasuredCell& measured);
  static constexpr size_t kMeasuredCellSlots = 1024;
  // The measures FindMeasuredCell found, over the contexts that ended so far
  // (every thread).
  static size_t GetMeasuredCellsFoundByEnded();

  ICssStyleSheet* GetStyleSheet() const { return m_sheet; }
  float GetProgressDone() const { return m_progressDone; }
  float GetProgressTotal() const { return m_progressTotal; }
  size_t GetWarningCount() const { return m_warnings.size(); }
  // Drops the warnings from the one at first on (a measuring made again).
  void DropWarningsFrom(size_t first);

 private:
  std::atomic<bool> m_cancelled{false};
  ICssStyleSheet* m_sheet;
  // m_sheet when it is a CssStyleSheet: the styles it computes below a
  // parent's style are kept by the view's own part (see StyleBelow).
  CssStyleSheet* m_cssSheet = nullptr;
  // A style the sheet answered below a parent's style, by the view's own
  // part: its node's pooled class list and its pooled pseudo-class list
  // (one list per set of names while the document and this context live),
  // its element name and id. The sheet answers the same style for the same part below the same
  // style until its computed styles go (its generation).
  struct StyleBelow {
    const ICssStyle* parent = nullptr;
    const CssNameList* classes = nullptr;
    const CssNameList* pseudoClasses = nullptr;
    uint64_t generation = 0;
    std::u16string tag;
    std::u16string id;
    const ICssStyle* style = nullptr;
  };
  static constexpr size_t kStyleBelowSlots = 1024;
  std::vector<StyleBelow> m_stylesBelow;
  std::map<std::u16string, std::u16string> m_variables;
  IProgressListener* m_listener = nullptr;
  float m_progressDone = 0;
  float m_progressTotal = 1.0f;
  std::vector<LayoutWarning> m_warnings;
  bool m_rowsMadeAsPlaced = false;
  int m_warningsMuted = 0;
  // The shared table column layouts, keyed by "layout-sym".
  std::map<std::u16string, std::unique_ptr<TableColumnLayout>> m_tableLayouts;
  NodeClassPool m_names;
  std::set<CssNameList> m_nameLists;
  const CssNameList* m_newChildPseudoClasses = nullptr;
  // A plain text's style by its parent's, the first one remembered.
  StyleTable<const ICssStyle*> m_plainTextStyles;
  const CellStyleFacts& FindCellStyleFacts(const ICssStyle* style);
  StyleTable<CellStyleFacts> m_cellStyleFacts;
  // The facts without a style, read when first asked for.
  std::unique_ptr<CellStyleFacts> m_factsWithoutStyle;
  std::map<std::pair<const CssNameList*, const std::u16string*>, const CssNameList*> m_nameListSteps;
  // The kept cell measures: a table of slots, each found by a hash of the
  // style, width, span and text. A measure found counts for its slot; a new
  // one takes the slot of its hash when that slot was not found since it
  // last lost a count (a value that keeps coming stays, one that came once
  // makes room). Texts longer than a slot holds are not kept (a long text
  // seldom comes again). Small enough to be made for every context.
  static constexpr size_t kMeasuredTextUnits = 22;
  struct MeasuredSlot {
    const ICssStyle* style = nullptr;  // null: empty
    uint32_t widthBits = 0;
    int32_t span = 0;
    uint16_t length = 0;
    uint16_t found = 0;  // finds not yet offset by a measure that wanted the slot
    char16_t text[kMeasuredTextUnits] = {};
    MeasuredCell measured;
  };
  // Null when the text cannot be kept; else the slot of the key.
  MeasuredSlot* SlotFor(std::vector<MeasuredSlot>& slots, const ICssStyle* style, std::u16string_view text,
                        uint32_t widthBits, int span);
  const MeasuredCell* FindIn(std::vector<MeasuredSlot>& slots, const ICssStyle* style, std::u16string_view text,
                             float width, int span);
  void KeepIn(std::vector<MeasuredSlot>& slots, const ICssStyle* style, std::u16string_view text, float width,
              int span, const MeasuredCell& measured);
  std::vector<MeasuredSlot> m_measuredCells;
  // The words' measures: the key's text is the bits of the word's size.
  std::vector<MeasuredSlot> m_measuredWords;
  size_t m_measuredCellsFound = 0;
};

}  // namespace Report
