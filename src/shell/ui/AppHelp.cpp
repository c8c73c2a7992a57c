/*
 * Routes help requests to a single lazily made provider, either online or local. ShowAppHelp
 * creates it through EnsureProvider from the settings of that moment; later changes to language or
 * help setting take effect only after ReleaseAppHelp. The opener is held apart from the provider
 * and survives a release.
 */
#include "shell/ui/AppHelp.h"

#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TWindow.h"
#include "shell/DesktopOpen.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/StringIds.h"
#include "shell/UserDialogs.h"
#include "shell/ui/HHHelp.h"
#include "shell/ui/OnlineHelp.h"

namespace {

std::unique_ptr<IHelp>& Provider() {
  static std::unique_ptr<IHelp> provider;
  return provider;
}

HelpOpener& OpenerForNewProviders() {
  static HelpOpener opener;
  return opener;
}

IHelp* EnsureProvider() {
  std::unique_ptr<IHelp>& provider = Provider();
  if (provider) return provider.get();
  const ImpostazioniProgramma* settings = GetProgramSettings();
  if (ChoosesOnlineHelp(settings->LangIDProgram, settings->Help)) {
    // Online pages open through the portal unless a test gave an opener.
    provider = std::make_unique<OnlineHelp>(OpenerForNewProviders());
  } else {
    // The local help gets a usable opener here, the desktop's when none was set.
    provider = std::make_unique<HHHelp>(OpenerForNewProviders() ? OpenerForNewProviders() : DefaultHelpOpener());
  }
  provider->SetLanguage(static_cast<unsigned>(settings->LangIDProgram));
  return provider.get();
}

}  // namespace

HelpOpener DefaultHelpOpener() {
  return [](OWL::TWindow*, const CStringW& target) { return OpenWithDesktopOrSay(target); };
}

bool ChoosesOnlineHelp(int programLanguage, const CStringW& helpSetting) {
  // The setting is applied after the language and overrides it: language 10 with "local" gives
  // local help, and any other text leaves the language's choice.
  bool online = programLanguage == 10 || programLanguage == 22;
  if (helpSetting.Compare(CStringW(u"online"), false) == 0) online = true;
  if (helpSetting.Compare(CStringW(u"local"), false) == 0) online = false;
  return online;
}

bool ShowAppHelp(int topic, const CStringW& keyword, bool contents) {
  IHelp* provider = EnsureProvider();
  OWL::TWindow* owner = OWL::TApplication::CurrentMainWindow();
  const bool shown = contents ? provider->ShowContents(owner) : provider->ShowTopic(owner, topic, keyword);
  // Help, F1 and "?" must not do nothing visible: without any help installed
  // the user is told so, each time and with this one message.
  if (!shown && !provider->IsInstalled()) {
    GetUserDialogs()->MessageBox(GetResString(StringIds::kNoHelpInstalled), GetProgramName(),
                                 MB_OK | MB_ICONINFORMATION);
  }
  return shown;
}

bool ShowAppHelpTopic(int topic, bool contents) { return ShowAppHelp(topic, CStringW(), contents); }

void ReleaseAppHelp() {
  Provider().reset();
}

IHelp* GetAppHelp() { return Provider().get(); }

// Reaches only providers made afterwards; one already in use is not given the new opener.
void SetAppHelpOpener(HelpOpener opener) { OpenerForNewProviders() = std::move(opener); }
