#pragma once
// A language module folder made for a test: info.txt and the resource files
// given, removed again at the end.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "shell/LanguageModule.h"
#include "../common/MakeTempFolder.h"

class TempModule {
 public:
  TempModule() {
    m_folder = MakeTempFolder("owlmodule") + "/";
    Write("info.txt", "version\t6.0.8\n1262\tTestish\n1263\ttst\n1264\t99\n");
  }
  ~TempModule() {
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  TempModule(const TempModule&) = delete;
  TempModule& operator=(const TempModule&) = delete;

  void Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = m_folder + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }

  // The module over the folder (load after writing the files).
  const LanguageModule* Module() {
    if (!m_module) m_module = LanguageModule::Load(m_folder);
    return m_module.get();
  }
  const std::string& Folder() const { return m_folder; }

 private:
  std::string m_folder;
  std::unique_ptr<LanguageModule> m_module;
};
