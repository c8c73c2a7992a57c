#pragma once
// The bookmark tree of a document (built by OutlineBuilder, written into PDF
// files). An item owns its children; a root has an empty title and anchor.

#include <string>

#include "report/IBaseOutline.h"

namespace Report {

class DocOutline : public IBaseOutline {
 public:
  DocOutline() = default;
  DocOutline(const std::u16string& title, const std::u16string& anchor);
  ~DocOutline() override;
  DocOutline(const DocOutline&) = delete;
  DocOutline& operator=(const DocOutline&) = delete;

  const std::u16string& GetAnchor() const override { return m_anchor; }
  const OutlineList& GetChildren() const override { return m_children; }
  IBaseOutline* AddChild(const std::u16string& title, const std::u16string& anchor) override;
  void AddChildren(const OutlineList& items) override;
  void AddCopy(const IBaseOutline* item) override;
  int GetLevel() const override;
  IBaseOutline* GetParent() const override { return m_parent; }
  const std::u16string& GetTitle() const override { return m_title; }

 private:
  std::u16string m_title;
  std::u16string m_anchor;
  OutlineList m_children;  // owned
  IBaseOutline* m_parent = nullptr;
};

}  // namespace Report
