#pragma once
// A small layout bench for the view tests: a style sheet, a layout context, the
// recording device, a document and a root view "body" of a given size (as the
// pages' root, it carries the "body" rule: 10 pt font, left aligned, black)
// under which the tests hang the views they lay out.
//
// Unless a test asks for the stock sheet, the sheet sets every border width
// to 0, so the geometry is that of the rules the test adds (the default rules
// give every side "medium", 0.5 pt, even without a border style).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/BlockView.h"
#include "report/CssStyleSheet.h"
#include "report/DocViewContext.h"
#include "report/DocumentNode.h"
#include "report/FieldNode.h"
#include "report/ImageNode.h"
#include "report/PageBody.h"
#include "report/ParagraphNode.h"
#include "report/SectionNode.h"
#include "report/TextNode.h"
#include "report/VirtualNode.h"
#include "report/VirtualNodeView.h"
#include "test_device_recorder.h"

namespace ViewTest {

inline constexpr const char16_t* kZeroBorders =
    u"* { border-left-width: 0; border-top-width: 0; border-right-width: 0; "
    u"border-bottom-width: 0 }";

// One layout setup; tests that try several sheets make one per case.
class LayoutScene {
 public:
  explicit LayoutScene(bool zeroBorders = true) : context(&sheet) {
    if (zeroBorders) sheet.ParseText(kZeroBorders);
    root = std::make_unique<Report::VirtualNodeView>(u"body", &context, nullptr);
    root->SetSize(FloatSize(200, 400));
  }
  LayoutScene(const LayoutScene&) = delete;
  LayoutScene& operator=(const LayoutScene&) = delete;

  // The page body ("pbody", showing the document's children), a child of the root.
  Report::BlockView* Body() {
    auto* body = new Report::PageBody(&doc, &context, root.get());
    root->AppendChild(body);
    return body;
  }

  // Lays the view out; the continuation, if any, is kept and deleted with
  // the scene.
  Report::IView* Lay(Report::IView* view, FloatSize available, int flags = 0) {
    result = 0;
    Report::IView* rest = view->Layout(device, available, result, flags);
    if (rest != nullptr) continuations.emplace_back(rest);
    return rest;
  }

  // Lays the body out in a page area of the given size.
  Report::IView* LayBody(Report::IView* body, FloatSize area, int flags = 0) {
    root->SetSize(area);
    return Lay(body, area, flags);
  }

  // Paints the root with everything below it.
  void PaintAll() {
    device.ClearRecords();
    root->Paint(device);
  }

  void AddRules(const char16_t* text) { sheet.ParseText(text); }
  void AddRules(const std::u16string& text) { sheet.ParseText(text); }

  // Members in the order they must be built; views go first on destruction.
  Report::CssStyleSheet sheet;
  Report::DocViewContext context;
  RecordingDevice device;
  Report::DocumentNode doc;
  std::unique_ptr<Report::VirtualNodeView> root;
  std::vector<std::unique_ptr<Report::IView>> continuations;
  int result = 0;
};

class ViewFixture : public ::testing::Test, public LayoutScene {
 protected:
  explicit ViewFixture(bool zeroBorders = true) : LayoutScene(zeroBorders) {}
};

// Expects each edge of the rectangle within 1e-4 pt of the expected one.
inline void ExpectRect(const FloatRect& actual, const FloatRect& expected) {
  EXPECT_NEAR(actual.Left(), expected.Left(), 1e-4);
  EXPECT_NEAR(actual.Top(), expected.Top(), 1e-4);
  EXPECT_NEAR(actual.Right(), expected.Right(), 1e-4);
  EXPECT_NEAR(actual.Bottom(), expected.Bottom(), 1e-4);
}

// For SCOPED_TRACE of a wide text.
inline std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

}  // namespace ViewTest
