#pragma once
// What the open file answers to its units and to its kind's action object:
// the data units' file link (IDataUnitFileLink) and the open-file part of the
// action objects' host (IQulActionHost).
//
// InstallDocumentLinks installs both the first time a document is made,
// unless another link or host is already installed (a test's or the
// application's, which then derives from these classes).

#include "document/QulAction.h"
#include "document/QulDataUnit.h"

class DocumentUnitLink : public IDataUnitFileLink {
 public:
  QulAction* GetAction(const QulCartella* file) const override;
  void SetFileModified(QulCartella* file) override;
  unsigned GetLanguage(const QulCartella* file) const override;
  bool GetPropertyInt(const QulCartella* file, int32_t& value, const CStringW& key,
                      const CStringW& section, const CStringW& name) const override;
  void SetPropertyInt(QulCartella* file, const CStringW& key, const CStringW& section,
                      const CStringW& name, int32_t value) override;
};

class DocumentActionHost : public IQulActionHost {
 public:
  unsigned GetFileLanguage(const QulCartella* file) override;
  TipoCartella GetFileType(const QulCartella* file) override;
  BDTabDati* FindTable(QulCartella* file, int tableId) override;
  void FillNewFileParams(QulCartella* file, DatiNuovaCartella& params) override;
  bool GetFileProperties(const QulCartella* file, DatiCartella& properties) override;
  // Modified; properties written; one undo step (3342) with the settings
  // records of the properties as they were; the edited properties written.
  void ApplyFileProperties(QulCartella* file, const DatiCartella& edited) override;
};

void InstallDocumentLinks();
