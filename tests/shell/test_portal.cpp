// The internet portal: downloads from a loopback HTTPS server (one per key,
// failures silent and not retried, bounded in time and size, cache files
// whole and replaced atomically, messages to the requesting window, nothing
// touched after shut-down), the portal's addresses and the links it opens.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../common/TempFolder.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/sys/WindowMessages.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/LanguageModule.h"
#include "shell/QuilloPortal.h"
#include "test_portal_support.h"
#include "../common/TestText.h"

namespace {

using testtext::W;
using testtext::U;

// One recorded call of the message hook. The defaulted comparison lets a test check window,
// message and both parameters in a single EXPECT_EQ.
struct Posted {
  OWL::TWindow* window;
  unsigned message;
  OWL::TParam1 param1;
  OWL::TParam2 param2;
  bool operator==(const Posted&) const = default;
};
// Guards g_posted, because messages can be recorded from a download's thread while the test thread
// is polling the list.
std::mutex g_postedLock;
std::vector<Posted> g_posted;

// Takes the place of the program's post function while a PortalTest exists. It stores the window
// pointer without ever following it, and returns true so that the caller sees the message as
// posted.
bool RecordPost(OWL::TWindow* window, unsigned message, OWL::TParam1 param1, OWL::TParam2 param2) {
  std::lock_guard<std::mutex> guard(g_postedLock);
  g_posted.push_back({window, message, param1, param2});
  return true;
}
// Returns a copy made under the lock, so a test can count and index the result while further
// messages arrive.
std::vector<Posted> PostedSoFar() {
  std::lock_guard<std::mutex> guard(g_postedLock);
  return g_posted;
}

// Polls a condition for up to ten seconds.
template <class Condition>
bool WaitUntil(Condition condition) {
  // The condition is tested before the clock, so one that already holds returns at once. A timeout
  // only returns false; callers must wrap the call in ASSERT_TRUE or EXPECT_TRUE to notice it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
// The count belongs to the class and not to one portal, so this also waits for downloads whose
// portal has already been destroyed.
bool AllDownloadsEnded() {
  return WaitUntil([] { return InternetThread::GetLiveCount() == 0; });
}

// A feed the reader accepts: it has a version and exactly one item, titled "First". Tests count on
// both, so a change here must be carried over to them.
const char* const kNewsFeed =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel><title>News</title>"
    "<item><title>First</title><link>https://127.0.0.1/portal/news/1</link></item></channel></rss>\n";

// The common query keys for the running program's locale, language and workplace.
std::string CommonKeys() {
  // An empty value leaves the bare key without an equals sign. A filled one is percent-encoded, so
  // workplace "W/1" gives "wky=W%2F1".
  auto pair = [](const char* key, const CStringW& value) {
    return std::string(key) + (value.HasText() ? "=" + U(PercentEncode(value)) : "");
  };
  // Country and language are read from the running system, so the expected text fits whatever
  // locale the tests run under.
  CStringW country;
  GetLocaleString(0x400, kLocaleSIso3166CtryName, country);
  CStringW language;
  GetLocaleString(GetLangMgr()->GetCurrentModule()->GetLanguageId(), kLocaleSAbbrevLangName, language);
  // The order of the keys matters, since tests compare whole addresses. The version is written out
  // here and again in the User-Agent check, so both must follow the program's version.
  std::string keys = "app=Quillo60&vno=6.0.8&" + pair("cty", country) + "&" + pair("lng", language);
  const CStringW& workplace = GetProgramSettings()->Workplace;
  // Unlike country and language, an empty workplace drops its key altogether. The value is read at
  // the time of the call, so the result fits only while the setting stays the same.
  if (workplace.HasText()) keys += "&" + pair("wky", workplace);
  return keys;
}

// Gives each test a running server, a portal pointed at it, a recording message hook and an empty
// cache folder. The order of the members is part of the design: the endpoint needs the server's
// port, and the portal needs the cache folder. Destruction runs the other way round, so the server
// goes last.
class PortalTest : public ::testing::Test {
 protected:
  explicit PortalTest(const std::string& certName = "server") : m_server(certName) {}

  void SetUp() override {
    // The list is global and would otherwise still hold the messages of the test before.
    std::lock_guard<std::mutex> guard(g_postedLock);
    g_posted.clear();
  }
  void TearDown() override {
    // The portal is shut down first and its threads are then waited for, while the server, the
    // message hook and the cache folder still exist. A thread that outlived the fixture could post
    // through the real function or write into a removed folder.
    m_portal.reset();
    EXPECT_TRUE(AllDownloadsEnded());
  }

  // Every portal made here shares the fixture's cache folder. The limits are small so that tests
  // can pass them quickly: a feed may have 4096 bytes and a whole download may take 1.5 seconds.
  std::unique_ptr<QuilloPortal> MakePortal() {
    auto portal = std::make_unique<QuilloPortal>(W(m_cache.Path()));
    PortalLimits limits;
    limits.connectTimeoutMs = 5000;
    limits.totalTimeoutMs = 1500;
    limits.maxFeedBytes = 4096;
    limits.maxVersionBytes = 32;
    portal->SetLimits(limits);
    return portal;
  }
  // Serves one body for every address.
  void Serve(const LoopbackResponse& response) {
    // The response is captured by value because the handler stays in the server after the caller's
    // variable is gone.
    m_server.SetHandler([response](const std::string&) { return response; });
  }

  LoopbackHttpsServer m_server;
  // The certificate file named here is the one for "server", whatever certificate the server
  // itself was started with. PortalUntrustedTest relies on that difference.
  ScopedPortalServer m_endpoint{PortalServer{CStringW(u"127.0.0.1"), m_server.Port(),
                                             LoopbackHttpsServer::CertificateFile()}};
  ScopedInstall<OWL::TPostMessageFunction> m_posting{&RecordPost};
  TempFolder m_cache;
  // This initialiser calls MakePortal, which reads m_cache, so it must stay below that member.
  std::unique_ptr<QuilloPortal> m_portal = MakePortal();
  int m_windowObject = 0;
  // Only an address to recognise in the recorded messages. There is no window behind it, so
  // nothing may dereference it.
  OWL::TWindow* m_window = reinterpret_cast<OWL::TWindow*>(&m_windowObject);
};

}  // namespace

TEST_F(PortalTest, VersionArrivesAsCacheFileAndPostedMessage) {
  Serve({200, "6.1.0\r\n"});
  EXPECT_TRUE(m_portal->RequestVersion(m_window, WM_USER));
  // The files are read right after the message is seen, so this also checks that the cache file is
  // in place before the message goes out.
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 1; }));
  EXPECT_EQ(PostedSoFar()[0], (Posted{m_window, WM_USER, 0, 0}));
  EXPECT_EQ(ReadFile(m_cache.File("version")), "6.1.0\r\n");
  // The file keeps the line end as it was sent, while the parsed answer drops it.
  EXPECT_EQ(U(m_portal->GetVersionAnswer()), "6.1.0");

  // What was asked: the version path with the common keys, the program as agent, no credentials.
  const std::vector<std::string> requests = m_server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /portal/version?" + CommonKeys() + " HTTP/1.1");
  EXPECT_NE(requests[0].find("\r\nUser-Agent: Quillo60/6.0.8\r\n"), std::string::npos);
  EXPECT_EQ(requests[0].find("Authorization"), std::string::npos);

  // A success frees the key: the next request downloads again.
  Serve({200, "6.2.0"});
  m_portal->RequestVersion(m_window, WM_USER);
  // The recorded messages add up within a test, so the second download shows as a count of two.
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 2; }));
  EXPECT_EQ(U(m_portal->GetVersionAnswer()), "6.2.0");
  EXPECT_EQ(m_server.Requests().size(), 2u);
}

TEST_F(PortalTest, TwoRequestsOfOneKeyStartOneDownload) {
  LoopbackResponse response{200, kNewsFeed};
  // The pause keeps the first download running while the second request comes in; without it the
  // first might already be finished and its key free again. 300 ms stays well inside the 1.5
  // second limit.
  response.holdMs = 300;
  Serve(response);
  m_portal->RequestNews(m_window, 0x464);
  m_portal->RequestNews(m_window, 0x464);
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 1; }));
  // One message alone does not prove one download. Waiting for all threads to end gives a second
  // download time to show up in the counts below.
  ASSERT_TRUE(AllDownloadsEnded());
  EXPECT_EQ(m_server.Targets().size(), 1u);
  EXPECT_EQ(PostedSoFar().size(), 1u);
  EXPECT_EQ(m_server.Targets()[0], "/portal/channel/news?" + CommonKeys());
  const Rss2File& news = m_portal->GetNews();
  ASSERT_TRUE(news.IsValid());
  ASSERT_EQ(news.channel.items.size(), 1u);
  EXPECT_EQ(U(news.channel.items[0].title), "First");
}

// Each case gets its own portal and cache folder, because a failed key stays blocked for the life
// of its portal and would stop the next case from downloading at all.
TEST_F(PortalTest, FailedDownloadsAreSilentKeepTheCacheAndAreNotRetried) {
  struct Case {
    const char* name;
    LoopbackResponse response;
  };
  LoopbackResponse slow{200, std::string(40, 'x')};
  slow.byteDelayMs = 100;  // four seconds for the body: past the 1.5 s limit
  // One byte more than the 4096 allowed below. The Content-Length header already gives the size
  // away.
  LoopbackResponse tooLong{200, std::string(4097, 'x')};
  // The same body without a Content-Length header, so the excess can only be found by counting the
  // bytes as they arrive.
  LoopbackResponse tooLongUnannounced = tooLong;
  tooLongUnannounced.lieLength = true;
  LoopbackResponse dropped;
  dropped.drop = true;
  LoopbackResponse toHttp{302, ""};
  LoopbackResponse toOtherHost{302, ""};
  LoopbackResponse toOtherPort{302, ""};
  const std::string port = std::to_string(m_server.Port());
  // Each redirect differs from the portal's address in one part only: the scheme, the host name or
  // the port. "localhost" leads to the same machine, but it is still another host name.
  toHttp.headers = "Location: http://127.0.0.1:" + port + "/portal/channel/news\r\n";
  toOtherHost.headers = "Location: https://localhost:" + port + "/portal/channel/news\r\n";
  toOtherPort.headers = "Location: https://127.0.0.1:1/portal/channel/news\r\n";
  // The 500 answer carries a valid feed, which shows that the status alone is enough to reject a
  // download.
  const Case cases[] = {{"304", {304, ""}},
                        {"404", {404, "not here"}},
                        {"500", {500, kNewsFeed}},
                        {"dropped connection", dropped},
                        {"slow body", slow},
                        {"body past the limit", tooLong},
                        {"unannounced body past the limit", tooLongUnannounced},
                        {"redirect to http", toHttp},
                        {"redirect to another host", toOtherHost},
                        {"redirect to another port", toOtherPort}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder cache;
    std::ofstream(cache.File("news"), std::ios::binary) << "old feed";
    auto portal = std::make_unique<QuilloPortal>(W(cache.Path()));
    PortalLimits limits;
    limits.totalTimeoutMs = 1500;
    limits.maxFeedBytes = 4096;
    portal->SetLimits(limits);
    // The handler refers to the case instead of copying it. That holds because the cases live
    // until the end of the test and each round waits for its downloads.
    m_server.SetHandler([&c](const std::string&) { return c.response; });
    // The server keeps its requests across all cases, so each case is measured against the count
    // before it.
    const size_t before = m_server.Requests().size();

    portal->RequestNews(m_window, 0x464);
    ASSERT_TRUE(AllDownloadsEnded());
    portal->RequestNews(m_window, 0x464);  // failed before: starts nothing
    ASSERT_TRUE(AllDownloadsEnded());

    // Exactly one more request covers two rules at once: the second RequestNews started nothing,
    // and a refused redirect was not followed.
    EXPECT_EQ(m_server.Requests().size(), before + 1);
    EXPECT_TRUE(PostedSoFar().empty());
    EXPECT_EQ(ReadFile(cache.File("news")), "old feed");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.Path()), std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
    EXPECT_EQ(portal->GetRunningCount(), 1);  // the failed thread is kept until shut-down
    portal.reset();
  }
}

// An empty body with status 200 is a success, unlike the empty 304 in the failure cases. The old
// content is written first, so a file left untouched would be noticed.
TEST_F(PortalTest, EmptyAnswerWritesAnEmptyCacheFileAndPosts) {
  std::ofstream(m_cache.File("highlights"), std::ios::binary) << "old feed";
  Serve({200, ""});
  m_portal->RequestHighlights(m_window, 0x465);
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 1; }));
  EXPECT_EQ(PostedSoFar()[0].message, 0x465u);
  EXPECT_TRUE(std::filesystem::exists(m_cache.File("highlights")));
  EXPECT_EQ(ReadFile(m_cache.File("highlights")), "");
}

// A body used to end at its first zero byte.
TEST_F(PortalTest, BodyIsKeptWholeByteForByte) {
  // The body holds a zero byte, mixed line ends and bytes that are not valid UTF-8. The space
  // after \xfe ends the hex escape; a hex digit there would be read as part of it.
  static const char kBody[] = "<rss>\0after zero\r\n\n\xff\xfe end";
  // The explicit length carries the text past the inner zero byte, and the minus one leaves out
  // the literal's own closing zero.
  const std::string body(kBody, sizeof kBody - 1);
  Serve({200, body});
  m_portal->RequestAds(m_window, 0x464);
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 1; }));
  EXPECT_EQ(ReadFile(m_cache.File("ads")), body);
}

TEST_F(PortalTest, RedirectOnThePortalHostIsFollowed) {
  const std::string port = std::to_string(m_server.Port());
  m_server.SetHandler([port](const std::string& target) {
    // Tests for a prefix, because the first request's target also carries the query keys.
    if (target.rfind("/portal/channel/news", 0) == 0) {
      return LoopbackResponse{301, "", "Location: https://127.0.0.1:" + port + "/portal/moved/news\r\n"};
    }
    return LoopbackResponse{200, kNewsFeed};
  });
  m_portal->RequestNews(m_window, 0x464);
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 1; }));
  EXPECT_EQ(ReadFile(m_cache.File("news")), kNewsFeed);
  ASSERT_EQ(m_server.Targets().size(), 2u);
  // The new address is asked for exactly as the server gave it, without the common keys. The
  // content still lands in the cache file of the key first requested.
  EXPECT_EQ(m_server.Targets()[1], "/portal/moved/news");
}

TEST_F(PortalTest, AbandonedDownloadAtShutDownTouchesNothing) {
  LoopbackResponse response{200, "6.9.0"};
  response.holdMs = 1500;
  Serve(response);
  m_portal->RequestVersion(m_window, WM_USER);
  // Waits until the server has the request, so that the shut-down meets a download already under
  // way and not one that has yet to connect.
  ASSERT_TRUE(WaitUntil([this] { return m_server.Requests().size() == 1; }));
  m_portal.reset();  // the download is still waiting for its answer
  ASSERT_TRUE(AllDownloadsEnded());
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));  // past the server's answer
  EXPECT_TRUE(PostedSoFar().empty());
  EXPECT_FALSE(std::filesystem::exists(m_cache.File("version")));
}

TEST_F(PortalTest, FeedsKeepTheirLastGoodContent) {
  Serve({200, kNewsFeed});
  EXPECT_FALSE(m_portal->GetNews().IsValid());  // nothing read yet
  m_portal->RequestNews(m_window, 0x464);
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 1; }));
  ASSERT_TRUE(m_portal->GetNews().IsValid());

  // This download succeeds, so the cache file is replaced and a message is posted. Only reading it
  // as a feed fails, and GetNews then goes on giving the feed read before.
  Serve({200, "<rss><channel/></rss>"});  // no version: not a feed
  m_portal->RequestNews(m_window, 0x464);
  ASSERT_TRUE(WaitUntil([] { return PostedSoFar().size() == 2; }));
  const Rss2File& news = m_portal->GetNews();
  ASSERT_TRUE(news.IsValid());
  EXPECT_EQ(news.channel.items.size(), 1u);

  // A missing cache file does not clear the feed in memory either.
  std::filesystem::remove(m_cache.File("news"));
  EXPECT_TRUE(m_portal->GetNews().IsValid());
}

// The answer needs three or four numeric parts and may end in a line break. Too few or too many
// parts, an empty part, letters, or a part as large as 99999999 give an empty text.
TEST_F(PortalTest, VersionAnswerIsADottedNumberOrNothing) {
  struct Case {
    std::string body;
    const char* answer;
  };
  // The case with the zero byte is built with its length of 6, since the plain literal would end
  // at "6.1" and test something else.
  const Case cases[] = {{"6.1.0", "6.1.0"},       {"6.1.0.12\n", "6.1.0.12"}, {"6.1", ""},
                        {"6.1.0.1.2", ""},       {"six", ""},                 {"6.1.x", ""},
                        {"6..1", ""},            {"", ""},                    {"6.1.0 beta", ""},
                        {std::string("6.1\0.0", 6), ""}, {"99999999.1.1", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The file is written directly, without a download, and the same portal sees each new content,
    // so the answer follows the file from call to call.
    std::ofstream(m_cache.File("version"), std::ios::binary | std::ios::trunc) << c.body;
    EXPECT_EQ(U(m_portal->GetVersionAnswer()), c.answer);
  }
  std::filesystem::remove(m_cache.File("version"));
  EXPECT_EQ(U(m_portal->GetVersionAnswer()), "");
}

// The server's certificate must be one the portal trusts, for the host asked.
class PortalUntrustedTest : public PortalTest {
 protected:
  // The server presents the certificate "other", while the fixture's endpoint still names the one
  // for "server".
  PortalUntrustedTest() : PortalTest("other") {}
};

TEST_F(PortalUntrustedTest, CertificateOfAnotherServerIsRefused) {
  Serve({200, "6.1.0"});
  m_portal->RequestVersion(m_window, WM_USER);
  ASSERT_TRUE(AllDownloadsEnded());
  EXPECT_TRUE(PostedSoFar().empty());
  EXPECT_FALSE(std::filesystem::exists(m_cache.File("version")));

  // Trusted, but made out for another host name.
  const ScopedPortalServer trusted{PortalServer{CStringW(u"127.0.0.1"), m_server.Port(),
                                                LoopbackHttpsServer::CertificateFile("other")}};
  // A new portal is needed because the first one has a failed version key and would not ask again.
  auto portal = MakePortal();
  portal->RequestVersion(m_window, WM_USER);
  ASSERT_TRUE(AllDownloadsEnded());
  EXPECT_TRUE(PostedSoFar().empty());
  EXPECT_FALSE(std::filesystem::exists(m_cache.File("version")));
  EXPECT_EQ(m_server.Requests().size(), 0u);  // no request was ever sent
}

// --- Addresses and links (no server) ---

TEST(PortalAddresses, PathsAndQueryKeysInOrder) {
  const std::string common = CommonKeys();
  Url url = ChannelUrl(CStringW(u"news"));
  EXPECT_EQ(U(url.ToString()), "https://www.quillosoft.example/portal/channel/news");
  AddPortalQuery(url, false);
  EXPECT_EQ(U(url.ToString()), "https://www.quillosoft.example/portal/channel/news?" + common);

  struct Case {
    const char* name;
    Url url;
    std::string expected;
  };
  // The blank tells the two encodings apart: the path keeps it as it is in the printed address,
  // while the query writes it as a plus sign.
  Url ad = PortalUrl(CStringW(u"ads"), CStringW(u"g 1"));
  AddAdStatistics(ad, CStringW(u"g 1"), 0, 0);
  Url counted = VersionUrl();
  AddAdStatistics(counted, CStringW(u"x&y"), 3, 125);
  // In the help addresses the title comes first as hds, before the common keys, and an empty title
  // leaves out the key.
  const Case cases[] = {
      {"version", VersionUrl(), "https://www.quillosoft.example/portal/version"},
      {"highlights", InternetPortal::HighlightsChannelUrl(), "https://www.quillosoft.example/portal/channel/highlights"},
      {"zero counts are bare keys", ad, "https://www.quillosoft.example/portal/ads/g 1?sid=g+1&ssc&sst"},
      {"counts", counted, "https://www.quillosoft.example/portal/version?sid=x%26y&ssc=3&sst=125"},
      {"help topic", OnlineHelpUrl(CStringW(u"2280"), CStringW(u"Balance - Options & more")),
       "https://www.quillosoft.example/portal/help/quillo60/topic/2280?hds=Balance+-+Options+%26+more&" + common + "&" +
           common},
      {"help contents", OnlineHelpUrl(CStringW(u"index"), CStringW()),
       "https://www.quillosoft.example/portal/help/quillo60/topic/index?" + common + "&" + common},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U(c.url.ToString()), c.expected);
  }
}

TEST(PortalAddresses, WorkplaceKeyOnlyWhenSetAndNotAnonymous) {
  ImpostazioniProgramma* settings = GetProgramSettings();
  // The settings are shared by the whole test program. Both addresses are built while the test
  // value is set, and the old value is back before any check runs.
  const CStringW saved = settings->Workplace;
  settings->Workplace = CStringW(u"W/1");
  Url named = VersionUrl();
  AddPortalQuery(named, false);
  Url anonymous = VersionUrl();
  AddPortalQuery(anonymous, true);
  settings->Workplace = saved;
  EXPECT_NE(U(named.GetQuery()).find("&wky=W%2F1"), std::string::npos);
  // "&wky=W%2F1" is 10 characters long, so finding it 10 before the end means that the workplace
  // is the last key.
  EXPECT_EQ(U(named.GetQuery()).rfind("&wky=W%2F1"), U(named.GetQuery()).size() - 10);
  EXPECT_EQ(U(anonymous.GetQuery()).find("wky"), std::string::npos);
}

TEST(PortalAddresses, ObjectNameEndsInQuestionMarkWithoutQuery) {
  const InternetThread thread(CStringW(u"version"), VersionUrl(), CStringW(u"agent"), 10, PortalLimits(),
                              std::make_shared<PortalLink>());
  // The name is made of the path without scheme or host, and the question mark stays even with
  // nothing after it.
  EXPECT_EQ(thread.GetObjectName(), "/portal/version?");
}

TEST(PortalAddresses, PortalServerFromTheEnvironment) {
  struct Case {
    const char* host;
    const char* expected;
  };
  // A port must be a whole number from 1 to 65535, and the host must not be empty. Any other value
  // falls back to the built-in address as a whole, not just to its port.
  const Case cases[] = {{"127.0.0.1:8443", "https://127.0.0.1:8443/portal/version"},
                        {"portal.test", "https://portal.test/portal/version"},
                        {"portal.test:0", "https://www.quillosoft.example/portal/version"},
                        {"portal.test:65536", "https://www.quillosoft.example/portal/version"},
                        {"portal.test:12ab", "https://www.quillosoft.example/portal/version"},
                        {":8443", "https://www.quillosoft.example/portal/version"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // The variable is read anew each time an address is built, so every case takes effect at once.
    setenv("QUILLO_PORTAL_HOST", c.host, 1);
    EXPECT_EQ(U(VersionUrl().ToString()), c.expected);
  }
  // Later tests expect the built-in address, so the variable must not stay set.
  unsetenv("QUILLO_PORTAL_HOST");
}

// A portal whose opened links are recorded instead of opened.
class PortalLinks : public ::testing::Test {
 protected:
  PortalLinks() {
    portal.SetLinkOpener([this](OWL::TWindow*, const CStringW& address) {
      // Returning true reports the link as opened, so a false from the portal means that it
      // refused the address before reaching this point.
      opened.push_back(U(address));
      return true;
    });
  }

  TempFolder cache;
  InternetPortal portal{W(cache.Path())};
  std::vector<std::string> opened;
};

TEST_F(PortalLinks, OpensOnlyWebLinksOfThePortalHost) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The host must match in full and in the same case: a longer name that begins with the portal's
  // is refused, and so are an added port or user name.
  const Case cases[] = {
      {"http://www.quillosoft.example/portal/news/1", true},
      {"https://www.quillosoft.example/portal/news/1?a=b", true},
      {"www.quillosoft.example/portal/x", true},  // no scheme reads as http
      {"ftp://www.quillosoft.example/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://evil.example/portal/news/1", false},
      {"https://www.quillosoft.example.evil.example/x", false},
      {"https://WWW.QUILLOSOFT.EXAMPLE/x", false},  // compared exactly
      {"HTTPS://www.quillosoft.example/x", false},
      {"https://www.quillosoft.example:8080/x", false},
      {"https://user@www.quillosoft.example/x", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Url url;
    url.Parse(W(c.url));
    const size_t before = opened.size();
    EXPECT_EQ(portal.OpenUrl(url, nullptr), c.opened);
    // A refused link must not reach the opener at all, so the list may grow only for the accepted
    // ones.
    EXPECT_EQ(opened.size(), before + (c.opened ? 1 : 0));
  }
}

TEST_F(PortalLinks, AdsHelpAndFeedLinksCarryTheKeys) {
  const std::string common = CommonKeys();
  EXPECT_TRUE(portal.OpenAd(CStringW(u"ad-7"), 3, 0, nullptr));
  EXPECT_TRUE(portal.OpenOnlineHelp(CStringW(u"0"), CStringW(), nullptr));
  Url feedLink;
  feedLink.Parse(CStringW(u"http://www.quillosoft.example/portal/news/1?id=5"));
  // The address already has a query, so the keys are appended after "id=5" with an ampersand.
  EXPECT_TRUE(portal.OpenUrlWithQuery(feedLink, nullptr));
  Url foreign;
  foreign.Parse(CStringW(u"https://evil.example/"));
  EXPECT_FALSE(portal.OpenUrlWithQuery(foreign, nullptr));
  Rss2Item item;
  item.link = CStringW(u"javascript:alert(1)");
  EXPECT_FALSE(item.OpenLink(&portal, nullptr));
  // Without a portal the item reports failure instead of opening its link some other way.
  EXPECT_FALSE(item.OpenLink(nullptr, nullptr));
  item.link = CStringW(u"https://www.quillosoft.example/portal/news/2");
  EXPECT_TRUE(item.OpenLink(&portal, nullptr));
  const std::vector<std::string> expected{
      "https://www.quillosoft.example/portal/ads/ad-7?" + common + "&sid=ad-7&ssc=3&sst&" + common,
      "https://www.quillosoft.example/portal/help/quillo60/topic/0?" + common + "&" + common,
      "http://www.quillosoft.example/portal/news/1?id=5&" + common,
      "https://www.quillosoft.example/portal/news/2?" + common};
  // Comparing the whole list also proves that the three refused calls above left no entry and that
  // the order was kept.
  EXPECT_EQ(opened, expected);
}
