#pragma once
// Several errors and messages at once (template 4085 "Multiple messages",
// help topic 2216): the list shows the errors, then the messages; the heading
// says which kinds there are; with any error "Contin&ue" (1) is disabled and
// only Cancel (2) closes the box.
//
// Threads: the user-interface thread.

#include <vector>

#include "shell/ui/QulDialogWindow.h"

class DlgMultiMessage : public QulDialogWindow {
 public:
  static constexpr unsigned kTemplate = 4085;
  static constexpr int kHelpTopic = 2216;
  static constexpr unsigned kList = 20;
  static constexpr unsigned kHeading = 21;
  static constexpr unsigned kInfo = 22;

  DlgMultiMessage(OWL::TWindow* parent, const CStringW& info);

  // A string id above 0 replaces the text by that string; empty texts are
  // not added.
  void AddError(const CStringW& text, unsigned stringId = 0);
  void AddMessage(const CStringW& text, unsigned stringId = 0);
  const std::vector<CStringW>& GetErrors() const { return m_errors; }
  const std::vector<CStringW>& GetMessages() const { return m_messages; }
  // "Error and Message Warning", "Error Warning", "Message Warning" or empty.
  CStringW HeadingText() const;

 protected:
  void SetupWindow() override;

 private:
  static void AddTo(std::vector<CStringW>& list, const CStringW& text, unsigned stringId);

  CStringW m_info;
  std::vector<CStringW> m_errors;
  std::vector<CStringW> m_messages;
};
