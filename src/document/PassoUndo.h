#pragma once
// PassoUndo: one undo step, the change made by one user action. It is named
// by a string-table id (shown by the Undo and Redo menu items) and made of
// operations that are applied in the order they were added when the step is
// undone, and whose reverse operations are applied in the opposite order when
// it is redone.
//
// Step names used by the program's commands are the constants below.
//
// Ownership: the step owns its operations; the document is only pointed at.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/OperazioneUndo.h"

class BDTabDati;
class BDTView;
class QulCartella;

class PassoUndo {
 public:
  // Step names (string-table ids).
  static constexpr int kNameReplace = 3320;
  static constexpr int kNameSortRows = 3321;
  static constexpr int kNameRestoreSort = 3322;
  static constexpr int kNameExtractRows = 3324;
  static constexpr int kNameInsertAddRows = 3325;
  static constexpr int kNameDeleteRows = 3326;
  static constexpr int kNameCopyRows = 3327;
  static constexpr int kNamePasteRows = 3328;
  static constexpr int kNameDuplicate = 3329;
  static constexpr int kNameLockRows = 3330;
  static constexpr int kNameImport = 3331;
  static constexpr int kNameProtectRows = 3332;
  static constexpr int kNameUnprotectRows = 3333;
  static constexpr int kNameChangeRowStyle = 3334;
  static constexpr int kNamePaste = 3335;
  static constexpr int kNameCut = 3336;
  static constexpr int kNameEdit = 3337;
  static constexpr int kNameMacro = 3338;
  static constexpr int kNamePageBreak = 3339;
  static constexpr int kNameEditView = 3340;
  static constexpr int kNameEditBasicData = 3342;
  static constexpr int kNameMergeFiles = 3343;
  static constexpr int kNameRename = 3344;
  static constexpr int kNameChangeReportParameters = 3345;

  using Operations = std::vector<std::unique_ptr<OperazioneUndo>>;

  // An empty step with the name id.
  explicit PassoUndo(int nameId);
  // An empty step made for a whole file.
  static std::unique_ptr<PassoUndo> PassoUndoOfFile(QulCartella* document, int nameId);
  virtual ~PassoUndo();
  PassoUndo(const PassoUndo&) = delete;
  PassoUndo& operator=(const PassoUndo&) = delete;

  // The makers answer the new operation, which stays owned by the step.
  // An operation on the table; the cursor is the active view's when that
  // view shows the table. The table's modified flag is recorded.
  OperazioneUndo* AddTableOperation(int kind, BDTabDati* table, int32_t firstRow, int32_t count);
  // An operation on the view's table, remembering the view and its cursor.
  OperazioneUndo* AddViewOperation(int kind, BDTView* view, int32_t firstRow, int32_t count);
  // An operation on the file itself.
  OperazioneUndo* AddFileOperation(int kind, QulCartella* document);

  bool HasOperationOnTable(const BDTabDati* table) const;
  // Deletes every operation on the table; true when one was.
  bool RemoveOperationsOnTable(const BDTabDati* table);
  // Deletes every operation (an action that did not complete drops what it
  // recorded).
  void Clear() { m_operations.clear(); }
  // True when the step has operations and its first one has a reverse.
  bool IsUndoable() const;
  // Every operation forgets the view (the grid destroys it).
  void ForgetView(BDTView* view);

  const Operations& GetOperations() const { return m_operations; }
  bool IsEmpty() const { return m_operations.empty(); }
  QulCartella* GetDocument() const { return m_document; }
  int GetName() const { return m_name; }

 private:
  Operations m_operations;
  QulCartella* m_document = nullptr;
  int m_name;
};
