#pragma once
// Helpers of the saving tests: a temporary folder, whole-file reads and
// writes, the folder's listing, and a scoped failure hook of SafeFileWriter.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <deque>
#include <functional>
#include <memory>

#include "document/BDTabDati.h"
#include "document/ColonnaList.h"
#include "document/DatiNuovaCartella.h"
#include "document/FileKindFactory.h"
#include "document/ListaCartelle.h"
#include "document/QulAction.h"
#include "document/QulCartella.h"
#include "document/SafeFileWriter.h"
#include "document/TipoDato.h"
#include "shell/AppGlobals.h"
#include "foundation/Riga.h"
#include "foundation/RigaList.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/UserDialogs.h"
#include "../common/TempFolder.h"
#include "test_messages_support.h"
#include "../common/MakeTempFolder.h"

namespace savetest {

inline CStringW W(const std::string& text) { return CStringW::FromStdUtf8(text); }
inline std::string Utf8(const CStringWBase& text) { return text.ToStdUtf8(); }

using TempDir = TempFolder;

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The whole file in one read; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) return {};
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

inline bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Makes one step of every SafeFileWriter fail with an errno value while it
// lives (the other steps run); counts how often the step was reached.
class ScopedStepFailure : public ISafeFileFaults {
 public:
  ScopedStepFailure(SafeFileWriter::Step step, int error) : m_step(step), m_error(error) {}
  int FailStep(SafeFileWriter::Step asked, const CStringW&) override {
    if (asked != m_step) return 0;
    ++m_reached;
    return m_error;
  }
  int Reached() const { return m_reached; }

 private:
  SafeFileWriter::Step m_step;
  int m_error;
  int m_reached = 0;
  ScopedInstall<ISafeFileFaults> m_swap{this};
};

// --- A file kind of the saving, document-manager and undo tests ---

// Column ids of the kind's table 100.
constexpr int kTable = 100;
constexpr int kColText = 1001;
constexpr int kColAmount = 1002;

struct SaveKindState {
  bool refuseOpen = false;
  std::function<void()> whileOpening;  // runs inside CanOpen
  int canOpen = 0;
  int editProperties = 0;
  OWL::TWindow* propertiesParent = nullptr;  // of the last EditFileProperties
  int rowChanging = 0;
  int rowChanged = 0;
};

inline SaveKindState& KindState() {
  static SaveKindState state;
  return state;
}

class SaveTestKind : public QulAction {
 public:
  SaveTestKind(QulCartella* file, const TipoCartella& type) : QulAction(file, type) {
    file->SetKindCode(QulCartella::kKindCashBook);
    file->SetFirstTableId(kTable);
  }
  bool CreateTables() override {
    auto table = std::make_unique<BDTabDati>(GetFile(), kTable);
    table->SetName(CStringW(u"Rows"));
    ColonnaList view;
    view.SetViewId(1);
    view.AddColumn(Colonna(CStringW(u"Section"), 4, TipoDato(TipoDato::kText), 50));
    view.AddColumn(Colonna(CStringW(u"Text"), kColText, TipoDato(TipoDato::kText), 200));
    TipoDato amount(TipoDato::kAmount);
    amount.SetDecimals(2);
    view.AddColumn(Colonna(CStringW(u"Amount"), kColAmount, amount, 100));
    table->GetViews().SetView(view);
    table->SetSaved(true);
    table->SetShown(true);
    table->SetKeyColumn(kColText);
    GetFile()->AddUnit(std::move(table));
    return true;
  }
  bool BindTables() override { return GetFile()->GetTable(kTable) != nullptr; }
  bool CanOpen(int) override {
    ++KindState().canOpen;
    if (KindState().whileOpening) KindState().whileOpening();
    return !KindState().refuseOpen;
  }
  bool EditFileProperties(OWL::TWindow* parent) override {
    ++KindState().editProperties;
    KindState().propertiesParent = parent;
    return true;
  }
  bool OnRowChanging(int, int) override {
    ++KindState().rowChanging;
    return true;
  }
  bool OnRowChanged(int, int) override {
    ++KindState().rowChanged;
    return true;
  }
};

inline std::unique_ptr<QulAction> MakeSaveTestKind(QulCartella& file, const TipoCartella& type, int) {
  return std::make_unique<SaveTestKind>(&file, type);
}

// The kind of cash-book files (130.100) for the life of the object.
class ScopedSaveKind {
 public:
  ScopedSaveKind() : m_previous(SetFileKindMaker(FileKindClass::kContCassa, &MakeSaveTestKind)) {
    KindState() = SaveKindState();
  }
  ~ScopedSaveKind() { SetFileKindMaker(FileKindClass::kContCassa, m_previous); }
  ScopedSaveKind(const ScopedSaveKind&) = delete;
  ScopedSaveKind& operator=(const ScopedSaveKind&) = delete;

 private:
  FileKindMaker m_previous;
};

inline TipoCartella CashBook() { return TipoCartella(130, 100, 100); }

// A new document of the test kind (not registered anywhere).
inline std::unique_ptr<QulCartella> NewDocument() {
  std::unique_ptr<QulCartella> document = CreateDocumentForType(DatiNuovaCartella(CashBook()));
  if (document != nullptr) {
    document->InitNewFile();
    document->SetModified(false);
  }
  return document;
}

inline BDTabDati& Table(QulCartella& document) { return *document.GetTable(kTable); }

// Fills the table with rows "r<first>" ... with amounts; the document is
// then modified.
inline void FillRows(QulCartella& document, int count, int first = 0) {
  RigaList& rows = Table(document).GetRows();
  for (int i = first; i < first + count; ++i) {
    Riga row;
    row.SetField(kColText, W("r" + std::to_string(i)));
    row.SetField(kColAmount, W(std::to_string(i) + ".50"));
    rows.AppendRow(row, true);
  }
  Table(document).SetModified(true);
  document.SetModified(true);
}

// --- The message manager and the questions of one test ---

using doctest_support::ScopedMessages;

// Answers the questions from scripts and records them; without a scripted
// answer it refuses as an unattended run does.
class ScriptedDialogs : public IUserDialogs {
 public:
  ScriptedDialogs() = default;
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  bool IsUnattended() const override { return false; }
  int MessageBox(const CStringW& text, const CStringW& caption, unsigned flags) override {
    messages.push_back(Utf8(text));
    captions.push_back(Utf8(caption));
    if (answers.empty()) return UnattendedUserDialogs::RefusingAnswer(flags);
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool InputBox(const CStringW&, const CStringW&, CStringW&) override { return false; }
  bool PasswordBox(const CStringW&, const CStringW&, CStringW&) override { return false; }
  bool ChooseFromList(const CStringW&, const ListaContCampo&, CStringW&) override { return false; }
  bool FileDialog(FileDialogQuestion& question) override {
    fileQuestions.push_back(question);
    if (files.empty()) return false;
    question.fileName = W(files.front());
    files.pop_front();
    return true;
  }

  std::deque<int> answers;        // message-box answers, in order
  std::deque<std::string> files;  // paths chosen in file dialogs, in order
  std::vector<std::string> messages;
  std::vector<std::string> captions;
  std::vector<FileDialogQuestion> fileQuestions;

 private:
  ScopedInstall<IUserDialogs> m_swap{this};
};

// --- The application-wide objects with the document manager ---

class NoApp : public IAppObject {
 public:
  PrinterN* GetPrinter(bool) override { return nullptr; }
  bool GetPrinterNames(CStringW&, CStringW&) override { return false; }
};

// The application-wide objects (document manager included) for one test,
// with the program settings kept in a folder of their own.
class ScopedAppGlobals {
 public:
  ScopedAppGlobals() {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      const char* value = ::getenv(name);
      m_saved.emplace_back(name, value != nullptr ? std::string(value) : std::string("\x01"));
    }
    ::setenv("HOME", m_home.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
    SetAppObject(&m_app);
    InstallListaCartelleMaker();
    CreateAppGlobals();
  }
  ~ScopedAppGlobals() {
    DestroyAppGlobals();
    Installed<AppGlobalMaker<ListaCartelle>>::Install(nullptr);
    SetAppObject(nullptr);
    for (const auto& [name, value] : m_saved) {
      if (value == "\x01") {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
  }
  ScopedAppGlobals(const ScopedAppGlobals&) = delete;
  ScopedAppGlobals& operator=(const ScopedAppGlobals&) = delete;

  ListaCartelle& Manager() { return *GetListaCartelle(); }
  ImpostazioniProgramma& Settings() { return *GetProgramSettings(); }

 private:
  TempDir m_home;
  NoApp m_app;
  std::vector<std::pair<std::string, std::string>> m_saved;
};

}  // namespace savetest
