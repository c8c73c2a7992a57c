// The portal inside the running program: the version check of the main
// window asks the loopback HTTPS server and announces what it answers, and
// the online help opens its pages through the portal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../shell/test_portal_support.h"
#include "test_main_window_support.h"
#include "foundation/ProgramIdentity.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/QuilloPortal.h"
#include "shell/ui/AppHelp.h"
#include "shell/ui/MainWindowIds.h"
#include "shell/ui/ShBaseClient.h"

namespace {

std::unique_ptr<IProgramPortal> MakeProgramPortal() { return std::make_unique<QuilloPortal>(); }

}  // namespace

TEST(PortalInTheProgram, VersionAnswerOfTheServerIsAnnounced) {
  // Declared first, so it is destroyed last: the portal's cache folder, checked below, lies under
  // this home.
  ScopedTempHome home;
  LoopbackHttpsServer server;
  // rfind with position 0 matches only at the start, so "/portal/version?" followed by whatever
  // query gets 200, and every other target gets 404.
  server.SetHandler([](const std::string& target) {
    return target.rfind("/portal/version?", 0) == 0 ? LoopbackResponse{200, "6.1.0\n"} : LoopbackResponse{404};
  });
  const ScopedPortalServer endpoint{PortalServer{CStringW(u"127.0.0.1"), server.Port(),
                                                 LoopbackHttpsServer::CertificateFile()}};
  // Must be installed before the program starts, or GetPortal() would not give the QuilloPortal
  // that the cast below needs.
  ScopedInstall<ProgramPortalMaker> maker(&MakeProgramPortal);
  {
    TestApp app({"quillo"});
    app.Start();
    QuilloPortal* portal = AsQuilloPortal(app->GetPortal());
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->GetCacheFolder().ToStdUtf8(), home.Root() + "/data/Quillosoft/Quillo/6.0/portal/");
    // Calling the timer's handler directly spares the test the wait.
    GetShBaseClient()->EvTimer(MainWindowIds::kTimerVersion);  // six seconds after the start
    // The answer comes over the network while messages are pumped; the dialog at index 0 exists
    // only after this wait succeeds.
    ASSERT_TRUE(PumpUntil([&] { return !app.dialogs.GetAsked().empty(); }));
    EXPECT_EQ(app.dialogs.GetAsked()[0].text.ToStdUtf8(), "A new program version is available. Go to the download site?");
    // The server sent "6.1.0\n"; the setting holds it without the line end.
    EXPECT_EQ(GetProgramSettings()->LastNotifiedAppVersion.ToStdUtf8(), "6.1.0");
    ASSERT_EQ(server.Targets().size(), 1u);
    // The ads switch is off: nothing asks for advertisements.
    for (const std::string& target : server.Targets()) EXPECT_EQ(target.find("/portal/channel/ads"), std::string::npos);
  }
}

TEST(PortalInTheProgram, OnlineHelpOpensThroughThePortal) {
  ScopedTempHome home;
  ScopedInstall<ProgramPortalMaker> maker(&MakeProgramPortal);
  TestApp app({"quillo"});
  app.Start();
  QuilloPortal* portal = AsQuilloPortal(app->GetPortal());
  ASSERT_NE(portal, nullptr);
  std::vector<std::string> opened;
  // Records the address instead of opening a browser.
  portal->SetLinkOpener([&opened](OWL::TWindow*, const CStringW& address) {
    opened.push_back(address.ToStdUtf8());
    return true;
  });
  const int language = GetProgramSettings()->LangIDProgram;
  GetProgramSettings()->LangIDProgram = 10;
  // Released before and after the call, so that no help object made under one language serves
  // under the other.
  ReleaseAppHelp();
  EXPECT_TRUE(ShowAppHelp(2201, CStringW(u"Message")));
  ReleaseAppHelp();
  GetProgramSettings()->LangIDProgram = language;
  ASSERT_EQ(opened.size(), 1u);
  // Only the start is compared: topic 2201 goes into the path, "Message" into hds, and whatever
  // follows the last "&" is left unchecked.
  EXPECT_EQ(opened[0].rfind("https://www.quillosoft.example/portal/help/quillo60/topic/2201?hds=Message&app=Quillo60&", 0),
            0u);
}
