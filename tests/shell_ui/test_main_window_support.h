#pragma once
// The application object of the main-window tests: a Pr2App with the given
// arguments in a temporary home (settings, user data and running markers
// there), with the questions answered as an unattended run.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_shell_ui_support.h"
#include "document/ListaCartelle.h"
#include "shell/AppGlobals.h"
#include "shell/MsgMgr.h"
#include "shell/UserDialogs.h"
#include "shell/ui/Pr2App.h"

// A temporary home for the life of the object; the environment comes back afterwards.
// Homes may end in any order (a test's books replaced by new ones end after
// the new home began): the environment names the newest home still alive, and
// the one from before the first home when none is left, never a removed folder
// (which a later run would make again and leave behind).
class ScopedTempHome {
 public:
  ScopedTempHome() {
    char pattern[] = "/tmp/quillo_main_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    m_root = made != nullptr ? made : "";
    if (Live().empty()) {
      for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const char* value = ::getenv(name);
        Saved()[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      }
    }
    Live().push_back(this);
    std::filesystem::create_directories(m_root + "/run");
    Enter();
  }
  ~ScopedTempHome() {
    std::erase(Live(), this);
    if (!Live().empty()) {
      Live().back()->Enter();
    } else {
      for (const auto& [name, value] : Saved()) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }
  ScopedTempHome(const ScopedTempHome&) = delete;
  ScopedTempHome& operator=(const ScopedTempHome&) = delete;
  const std::string& Root() const { return m_root; }
  // Every settings file's text, joined.
  std::string SettingsText() const {
    std::string text;
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root + "/config", ec)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
  }

 private:
  void Enter() const {
    ::setenv("HOME", m_root.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_root + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (m_root + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (m_root + "/run").c_str(), 1);
  }
  static std::vector<const ScopedTempHome*>& Live() {
    static std::vector<const ScopedTempHome*> live;
    return live;
  }
  static std::map<std::string, std::optional<std::string>>& Saved() {
    static std::map<std::string, std::optional<std::string>> saved;
    return saved;
  }
  std::string m_root;
};

// A Pr2App over the arguments, with the document manager as the program
// installs it; its questions go to an unattended answerer.
class TestApp {
 public:
  explicit TestApp(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {
    InstallListaCartelleMaker();
    for (std::string& argument : m_arguments) m_argv.push_back(argument.data());
    m_argc = static_cast<int>(m_argv.size());
    // What was installed before the application; the application installs its own.
    m_previousDialogs = Installed<IUserDialogs>::GetInstalled();
    m_app = std::make_unique<Pr2App>(m_argc, m_argv.data());
    SetUserDialogs(&dialogs);
  }
  ~TestApp() {
    m_app.reset();
    SetUserDialogs(m_previousDialogs);
    Installed<AppGlobalMaker<ListaCartelle>>::Install(nullptr);
  }
  Pr2App& operator*() { return *m_app; }
  Pr2App* operator->() { return m_app.get(); }
  // Start-up up to the start timer; the questions stay with the test's
  // answerer and the message dialog stays off.
  void Start() {
    m_app->InitInstance();
    SetUserDialogs(&dialogs);
    GetMsgMgr()->showDialog = false;
  }
  // Start-up and the start timer.
  bool StartAndRunTimer() {
    Start();
    return PumpUntil([this] { return HasStep("start-up files") || HasStep("closing after the command"); });
  }
  bool HasStep(const std::string& step) const {
    for (const std::string& s : m_app->GetStartupSteps()) {
      if (s == step) return true;
    }
    return false;
  }
  void Destroy() { m_app.reset(); }

  UnattendedUserDialogs dialogs;

 private:
  std::vector<std::string> m_arguments;
  std::vector<char*> m_argv;
  int m_argc = 0;
  std::unique_ptr<Pr2App> m_app;
  IUserDialogs* m_previousDialogs = nullptr;
};
