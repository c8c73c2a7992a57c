#pragma once
// The program's only network client: the maker's portal server. It fetches
// four small resources by key ("news", "highlights", "ads", "version"), one
// download thread per key, keeps each body that arrives as a cache file in the
// user's portal folder and posts a message to the window that asked; the
// window then reads the answer back through the portal on its own thread.
// It also builds the portal's addresses and opens links in the browser.
//
// Safety: downloads go over https only, with the certificate and host
// checked, no credentials, bounded time and size, redirects only to https on
// the portal host (platform/sys/HttpGet.h). Links are opened only when they
// are http or https links of the portal host. Cache files are replaced
// atomically, so a reader never sees half a feed.
//
// Downloads: a key has one download at a time. A download that succeeds
// writes the cache file, posts the request's message and frees the key; one
// that fails (no connection, a status outside 200 to 299, a body too large or
// too slow) writes and posts nothing and keeps the key, so later requests of
// that key start nothing until the program ends.
//
// Shut-down: the destructor asks every running download to stop and waits
// up to 200 ms for each; a download still running then is abandoned: it ends
// on its own and touches nothing of the portal (no cache file, no message).
//
// Errors: nothing throws and nothing is reported to the user.
// Threads: requests, getters and links on the user-interface thread; each
// download on its own thread. The portal's lock guards the request map, the
// finished list, the closing state and every cache file access.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/CStringW.h"
#include "foundation/UrlHelpers.h"

namespace OWL {
class TWindow;
}
namespace tinyxml2 {
class XMLDocument;
}

// Where the portal server is. By default the maker's web host over https on
// its default port, trusting the system's certificates. The environment can
// point it elsewhere (a test server): QUILLO_PORTAL_HOST "host" or
// "host:port", QUILLO_PORTAL_CA a file of the only certificates to trust.
struct PortalServer {
  CStringW host;
  uint16_t port = 0;   // 0: the https default
  std::string caFile;  // empty: the system's certificates

  // The port as an address writes it; empty for the default.
  CStringW PortText() const;
};
PortalServer GetPortalServer();
// Points the portal at another server for the life of the scope (tests).
class ScopedPortalServer {
 public:
  explicit ScopedPortalServer(const PortalServer& server);
  ~ScopedPortalServer();
  ScopedPortalServer(const ScopedPortalServer&) = delete;
  ScopedPortalServer& operator=(const ScopedPortalServer&) = delete;
};

// The bounds of one download.
struct PortalLimits {
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  size_t maxFeedBytes = size_t(1) << 20;  // "news", "highlights", "ads"
  size_t maxVersionBytes = 256;           // "version"
  int maxRedirects = 3;
};

// --- Addresses of the portal: https, the portal host and port, paths under "/portal/" ---
// "/portal/channel/" + name, no query.
Url ChannelUrl(const CStringW& name);
// "/portal/" + name + "/" + sub.
Url PortalUrl(const CStringW& name, const CStringW& sub);
// "/portal/version".
Url VersionUrl();
// Appends "app", "vno", "cty", "lng" and, unless anonymous, "wky" when the
// program has a workplace id (each key and value percent-encoded, a pair with
// an empty value written as the bare key).
void AddPortalQuery(Url& url, bool anonymous);
// Appends "sid" = the ad's id, "ssc" = how often it was shown, "sst" = for how
// many seconds; a 0 is written as the bare key.
void AddAdStatistics(Url& url, const CStringW& adId, int displayCount, int displaySeconds);
// The online help page of a topic: "/portal/help/" + the product code in
// lower case + "/topic/" + topic, "hds" = keyword when there is one, then
// the common keys twice (the help page's own, and those the portal adds to
// every link it opens).
Url OnlineHelpUrl(const CStringW& topic, const CStringW& keyword);

class InternetThread;

// Told when a download thread has finished its download.
class IThreadObserver {
 public:
  virtual ~IThreadObserver() = default;
  // On the download thread, with the portal's lock held.
  virtual void OnThreadDone(InternetThread* thread) = 0;
};

// What a download thread shares with its portal: the portal's lock and the
// observer, which the portal clears when it goes. A thread the portal
// abandons keeps this alive and so finds the observer gone.
struct PortalLink {
  std::mutex lock;
  IThreadObserver* observer = nullptr;
};

// One download: a GET of the portal's address on its own thread.
class InternetThread : public std::enable_shared_from_this<InternetThread> {
 public:
  InternetThread(const CStringW& key, const Url& url, const CStringW& agent, size_t maxBytes,
                 const PortalLimits& limits, std::shared_ptr<PortalLink> link);
  ~InternetThread();
  InternetThread(const InternetThread&) = delete;
  InternetThread& operator=(const InternetThread&) = delete;

  // Starts the thread; false when it could not be made.
  bool Start();
  // Asks the thread to stop: the download is cut off and nothing is reported.
  void TerminateRequest() { m_terminate.store(true, std::memory_order_release); }
  bool IsTerminationRequested() const { return m_terminate.load(std::memory_order_acquire); }
  // Waits at most timeoutMs for the thread to end; true when it ended (and
  // was joined).
  bool WaitForEnd(int timeoutMs);
  // Lets a thread that did not end go on alone; it frees itself at its end.
  void Abandon();

  // The object name the GET asks for: path + "?" + query ("?" also without query).
  std::string GetObjectName() const;
  const CStringW& GetKey() const { return m_key; }
  bool Succeeded() const { return m_success; }
  bool IsFinished() const { return m_finished; }
  const std::string& GetBody() const { return m_body; }

  // Download threads not yet ended, of every portal (tests wait on it).
  static int GetLiveCount();

 private:
  void Run();

  CStringW m_key;
  CStringW m_host;
  uint16_t m_port = 0;
  CStringW m_path;
  CStringW m_query;
  CStringW m_agent;
  std::string m_caFile;
  size_t m_maxBytes;
  PortalLimits m_limits;
  std::shared_ptr<PortalLink> m_link;
  std::atomic<bool> m_success{false};
  std::atomic<bool> m_finished{false};
  std::string m_body;
  std::atomic<bool> m_terminate{false};
  std::thread m_thread;
  std::mutex m_endLock;
  std::condition_variable m_endSignal;
  bool m_ended = false;
};

class InternetPortal : public IThreadObserver {
 public:
  // Opens an address for the owner window; true when it started.
  using LinkOpener = std::function<bool(OWL::TWindow* owner, const CStringW& address)>;

  // The cache folder: the user's portal folder (ProgramFolder::kPortal) when empty.
  explicit InternetPortal(const CStringW& cacheFolder = CStringW());
  ~InternetPortal() override;
  InternetPortal(const InternetPortal&) = delete;
  InternetPortal& operator=(const InternetPortal&) = delete;

  // Starts the download of a key unless one is running or failed before;
  // the message with the two parameters is posted to the window when it
  // succeeds.
  void Request(const CStringW& key, const Url& url, OWL::TWindow* window, unsigned message, uintptr_t param1,
               intptr_t param2);
  void RequestNews(OWL::TWindow* window, unsigned message);
  void RequestHighlights(OWL::TWindow* window, unsigned message);
  void RequestAds(OWL::TWindow* window, unsigned message);
  void RequestVersion(OWL::TWindow* window, unsigned message);

  static Url NewsChannelUrl() { return ChannelUrl(CStringW(u"news")); }
  static Url HighlightsChannelUrl() { return ChannelUrl(CStringW(u"highlights")); }

  // The cache file of a key as bytes or as UTF-8 text; false when it cannot
  // be read.
  bool ReadCachedBytes(const CStringW& key, std::string& bytes);
  bool GetCachedText(const CStringW& key, CStringW& text);
  // The cache file of a key parsed; false when it is missing or no XML.
  bool LoadCachedXml(const CStringW& key, tinyxml2::XMLDocument& document);

  // Opens a valid http or https address of the portal host (and port) in the
  // browser; false without opening for any other address.
  bool OpenUrl(const Url& url, OWL::TWindow* window);
  // The address with the common query keys appended, then OpenUrl.
  bool OpenUrlWithQuery(const Url& url, OWL::TWindow* window);
  // The portal page of an advertisement with its statistics.
  bool OpenAd(const CStringW& adId, int displayCount, int displaySeconds, OWL::TWindow* window);
  // The online help page of a topic (OnlineHelpUrl).
  bool OpenOnlineHelp(const CStringW& topic, const CStringW& keyword, OWL::TWindow* window);

  // "Quillo60/6.0.8"
  const CStringW& GetAgent() const { return m_agent; }
  const CStringW& GetCacheFolder() const { return m_cacheFolder; }
  // Download threads made and not yet deleted.
  int GetRunningCount();
  // Tests: other bounds, and an opener that records instead of opening.
  void SetLimits(const PortalLimits& limits) { m_limits = limits; }
  void SetLinkOpener(LinkOpener opener) { m_opener = std::move(opener); }

  // --- IThreadObserver ---
  void OnThreadDone(InternetThread* thread) override;

 private:
  struct RequestEntry {
    std::shared_ptr<InternetThread> thread;
    OWL::TWindow* window = nullptr;
    unsigned message = 0;
    uintptr_t param1 = 0;
    intptr_t param2 = 0;
  };

  // With the lock held.
  void ReleaseFinishedThreads();
  bool SaveCache(const CStringW& key, const std::string& body);
  std::string CachePath(const CStringW& key) const;

  std::shared_ptr<PortalLink> m_link;
  std::map<std::u16string, RequestEntry> m_requests;
  std::vector<std::shared_ptr<InternetThread>> m_finished;
  int m_runningCount = 0;
  bool m_closing = false;
  CStringW m_cacheFolder;
  CStringW m_agent;
  PortalLimits m_limits;
  LinkOpener m_opener;
};
