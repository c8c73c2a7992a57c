#pragma once
// A walker over the rules of a style sheet (the HTML output writes them out).

namespace Report {

class ICssStyle;
class ICssStyleSheet;

class ICssVisitor {
 public:
  virtual ~ICssVisitor() = default;
  // One stored property of the current rule: its name and raw text.
  virtual void VisitProperty(const char16_t* name, const char16_t* value) = 0;
  virtual void BeginStyle(const ICssStyle& rule) = 0;
  virtual void BeginSheet(const ICssStyleSheet& sheet) = 0;
  virtual void EndStyle(const ICssStyle& rule) = 0;
  // Its result is what the sheet's Accept answers.
  virtual bool EndSheet(const ICssStyleSheet& sheet) = 0;
  // Which rules a sheet shows: 0 default rules, 1 author rules, 2 computed
  // styles, 3 all of them.
  virtual int GetScope() const = 0;
};

}  // namespace Report
