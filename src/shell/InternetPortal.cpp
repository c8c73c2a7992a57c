/*
 * Fetches portal resources into cache files and builds and opens portal links. Request completes
 * the address, records an entry under the key and starts an InternetThread, whose Run does the GET
 * and calls OnThreadDone on that same thread. OnThreadDone saves the body, posts the window
 * message and moves the thread to the finished list, where the next Request or the destructor
 * joins it. PortalLink, shared by the portal and its threads, holds the lock for this state and
 * the observer pointer, so a thread can outlive its portal.
 */
#include "shell/InternetPortal.h"

#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <cstdlib>
#include <optional>

#include "foundation/ProgramIdentity.h"
#include "foundation/SystemServices.h"
#include "platform/sys/HttpGet.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/SettingsStore.h"
#include "platform/sys/WindowMessages.h"
#include "shell/DesktopOpen.h"
#include "shell/ImpostazioniProgramma.h"
#include "shell/LangMgr.h"
#include "shell/LanguageModule.h"
#include "shell/ProgramFolders.h"

namespace {

constexpr unsigned kLocaleUser = 0x400;
// Bounds the wait for one thread, at shut-down and also when a later request collects finished
// threads.
constexpr int kShutdownWaitMs = 200;

// Counts from Start to the end of the thread's function, so abandoned threads stay in it although
// their portal's m_runningCount has dropped them.
std::atomic<int> g_liveThreads{0};

std::mutex& ServerOverrideLock() {
  static std::mutex lock;
  return lock;
}
std::optional<PortalServer>& ServerOverride() {
  static std::optional<PortalServer> server;
  return server;
}

// "host" or "host:port" with a port from 1 to 65535; false for anything else.
bool ParseHostAndPort(const std::string& text, PortalServer& server) {
  const size_t colon = text.find(':');
  // Without a colon substr takes the whole text and the port stays 0, the default; ":8443" has an
  // empty host and is refused.
  const std::string host = text.substr(0, colon);
  if (host.empty()) return false;
  long port = 0;
  if (colon != std::string::npos) {
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps strtol far from overflow and leaves 65536 to 99999 to the range
    // check; a second colon, as in "a:1:2", fails as a non-digit.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::strtol(digits.c_str(), nullptr, 10);
    if (port < 1 || port > 65535) return false;
  }
  server.host = CStringW::FromStdUtf8(host);
  server.port = static_cast<uint16_t>(port);
  return true;
}

CStringW LocaleItem(unsigned localeId, unsigned item) {
  CStringW text;
  GetLocaleString(localeId, item, text);
  return text;
}

Url PortalAddress(const CStringW& path, const CStringW& query = CStringW()) {
  // One snapshot gives both host and port, so an override set meanwhile cannot mix two servers in
  // one address.
  const PortalServer server = GetPortalServer();
  return Url(CStringW(u"https"), server.host, path, query, server.PortText());
}

// The address with more query keys after its own.
Url WithQuery(const Url& url, const UrlQuery& more) {
  UrlQuery query;
  query.AppendRaw(url.GetQuery());
  query.AppendRaw(more.GetText());
  return Url(url.GetScheme(), url.GetHost(), url.GetPath(), query.GetText(), url.GetPort());
}

CStringW PortalPath(std::initializer_list<CStringW> parts) {
  UrlPath path;
  path.Append(GetProgramString(kProgramPortalPath));
  for (const CStringW& part : parts) path.Append(part);
  return path.GetText();
}

CStringW QueryNumber(int value) {
  CStringW text;
  text.SetInt(value, false);
  return text;
}

}  // namespace

// --- The portal server ---

CStringW PortalServer::PortText() const { return port == 0 ? CStringW() : QueryNumber(port); }

// An override wins as a whole, its caFile included, and the environment is then not read.
// Otherwise a missing or malformed QUILLO_PORTAL_HOST gives the program's own host on the default
// port, while QUILLO_PORTAL_CA applies to either host.
PortalServer GetPortalServer() {
  {
    std::lock_guard<std::mutex> guard(ServerOverrideLock());
    if (ServerOverride()) return *ServerOverride();
  }
  PortalServer server;
  const char* host = std::getenv("QUILLO_PORTAL_HOST");
  if (host == nullptr || !ParseHostAndPort(host, server)) {
    server.host = GetProgramString(kProgramWebHost);
    server.port = 0;
  }
  if (const char* ca = std::getenv("QUILLO_PORTAL_CA")) server.caFile = ca;
  return server;
}

ScopedPortalServer::ScopedPortalServer(const PortalServer& server) {
  std::lock_guard<std::mutex> guard(ServerOverrideLock());
  ServerOverride() = server;
}

ScopedPortalServer::~ScopedPortalServer() {
  std::lock_guard<std::mutex> guard(ServerOverrideLock());
  ServerOverride().reset();
}

// --- Addresses ---

Url ChannelUrl(const CStringW& name) { return PortalAddress(PortalPath({CStringW(u"channel"), name})); }

Url PortalUrl(const CStringW& name, const CStringW& sub) { return PortalAddress(PortalPath({name, sub})); }

Url VersionUrl() { return PortalAddress(PortalPath({CStringW(u"version")})); }

// The country comes from the user's locale and the language from the current language module, so
// the two need not belong together. A second call appends the keys again; nothing checks whether
// the address has them already.
void AddPortalQuery(Url& url, bool anonymous) {
  UrlQuery query;
  query.Append(CStringW(u"app"), GetProductCode());
  query.Append(CStringW(u"vno"), GetCurrentVersionText());
  query.Append(CStringW(u"cty"), LocaleItem(kLocaleUser, kLocaleSIso3166CtryName));
  const LanguageModule* module = GetLangMgr()->GetCurrentModule();
  query.Append(CStringW(u"lng"), module != nullptr ? LocaleItem(module->GetLanguageId(), kLocaleSAbbrevLangName) : CStringW());
  if (!anonymous) {
    const ImpostazioniProgramma* settings = GetProgramSettings();
    if (settings != nullptr && settings->Workplace.HasText()) query.Append(CStringW(u"wky"), settings->Workplace);
  }
  url = WithQuery(url, query);
}

void AddAdStatistics(Url& url, const CStringW& adId, int displayCount, int displaySeconds) {
  UrlQuery query;
  query.Append(CStringW(u"sid"), adId);
  query.Append(CStringW(u"ssc"), QueryNumber(displayCount));
  query.Append(CStringW(u"sst"), QueryNumber(displaySeconds));
  url = WithQuery(url, query);
}

Url OnlineHelpUrl(const CStringW& topic, const CStringW& keyword) {
  CStringW product = GetProductCode();
  product.MakeLower();
  UrlQuery help;
  if (keyword.HasText()) help.Append(CStringW(u"hds"), keyword);
  Url url = PortalAddress(PortalPath({CStringW(u"help"), product, CStringW(u"topic"), topic}), help.GetText());
  AddPortalQuery(url, false);  // the help page's own keys
  AddPortalQuery(url, false);  // and those added to every link the portal opens
  return url;
}

// --- InternetThread ---

InternetThread::InternetThread(const CStringW& key, const Url& url, const CStringW& agent, size_t maxBytes,
                               const PortalLimits& limits, std::shared_ptr<PortalLink> link)
    : m_key(key.CopyTo()),
      m_host(url.GetHost().CopyTo()),
      m_port(static_cast<uint16_t>(url.GetPort().ToInt())),
      m_path(url.GetPath().CopyTo()),
      m_query(url.GetQuery().CopyTo()),
      m_agent(agent.CopyTo()),
      m_caFile(GetPortalServer().caFile),
      m_maxBytes(maxBytes),
      m_limits(limits),
      m_link(std::move(link)) {}

InternetThread::~InternetThread() {
  // Destroying a joinable std::thread ends the program, and a thread cannot join itself. So it is
  // detached when the last reference goes on the download thread, and joined elsewhere.
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id()) m_thread.detach();
  else m_thread.join();
}

// The object must be owned by a shared_ptr, as shared_from_this needs one. The lambda's reference
// keeps the object alive while it runs, even when the portal has dropped its own.
bool InternetThread::Start() {
  if (m_thread.joinable()) return false;
  // Counted before the thread exists, so a thread that ends at once cannot lower the count first;
  // a failed start takes it back.
  g_liveThreads.fetch_add(1);
  try {
    m_thread = std::thread([self = shared_from_this()]() mutable {
      self->Run();
      {
        // Set under the lock with which WaitForEnd tests it, so the signal cannot fall between
        // that test and the sleep.
        std::lock_guard<std::mutex> guard(self->m_endLock);
        self->m_ended = true;
      }
      self->m_endSignal.notify_all();
      self.reset();  // may delete an abandoned thread object; nothing is touched after it
      g_liveThreads.fetch_sub(1);
    });
  } catch (const std::system_error&) {
    g_liveThreads.fetch_sub(1);
    return false;
  }
  return true;
}

// Returns at once when the thread has already ended. After a time-out the thread is still
// joinable, and the callers here then call Abandon; a thread that never started uses up the whole
// time and gives false.
bool InternetThread::WaitForEnd(int timeoutMs) {
  {
    std::unique_lock<std::mutex> guard(m_endLock);
    if (!m_endSignal.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_ended; })) return false;
  }
  if (m_thread.joinable()) m_thread.join();
  return true;
}

void InternetThread::Abandon() {
  if (m_thread.joinable()) m_thread.detach();
}

std::string InternetThread::GetObjectName() const {
  std::string object = m_path.ToStdUtf8();
  if (object.empty() || object[0] != '/') object.insert(0, "/");
  return object + "?" + m_query.ToStdUtf8();
}

int InternetThread::GetLiveCount() { return g_liveThreads.load(); }

void InternetThread::Run() {
  m_success = false;
  m_finished = false;
  sys::HttpGetRequest request;
  request.host = m_host.ToStdUtf8();
  request.port = m_port;
  request.object = GetObjectName();
  request.agent = m_agent.ToStdUtf8();
  request.caFile = m_caFile;
  request.connectTimeoutMs = m_limits.connectTimeoutMs;
  request.totalTimeoutMs = m_limits.totalTimeoutMs;
  request.maxBodyBytes = m_maxBytes;
  request.maxRedirects = m_limits.maxRedirects;
  // HttpGet gets the flag's address, so TerminateRequest can reach a transfer under way. The flag
  // lives as long as this object, which the thread's own reference holds.
  request.cancel = &m_terminate;
  sys::HttpGetResult result = sys::HttpGet(request);
  if (result.status == sys::HttpGetStatus::kOk) {
    m_body = std::move(result.body);
    m_success = true;
  }
  m_finished = true;

  // The lock is held through the whole callback. The portal's destructor clears the observer under
  // the same lock, so the portal either stays until the callback returns or is not called at all.
  std::lock_guard<std::mutex> guard(m_link->lock);
  if (!IsTerminationRequested() && m_link->observer != nullptr) m_link->observer->OnThreadDone(this);
}

// --- InternetPortal ---

InternetPortal::InternetPortal(const CStringW& cacheFolder)
    : m_link(std::make_shared<PortalLink>()),
      m_cacheFolder(cacheFolder.HasText() ? cacheFolder : GetProgramFolderPath(ProgramFolder::kPortal)) {
  m_agent = GetProductCode() + CStringW(u"/") + GetCurrentVersionText();
  m_link->observer = this;
  m_opener = [](OWL::TWindow*, const CStringW& address) { return OpenWithDesktopOrSay(address); };
}

InternetPortal::~InternetPortal() {
  std::map<std::u16string, RequestEntry> requests;
  {
    std::lock_guard<std::mutex> guard(m_link->lock);
    m_closing = true;
    m_link->observer = nullptr;
    ReleaseFinishedThreads();
    // Left in the map are running and failed downloads. They are moved out so that the waiting
    // below happens without the lock, which a running thread must take before it can end.
    requests.swap(m_requests);
  }
  // Without the lock: a download finishing now finds the observer gone.
  for (auto& [key, entry] : requests) {
    entry.thread->TerminateRequest();
    if (!entry.thread->WaitForEnd(kShutdownWaitMs)) entry.thread->Abandon();
    entry.thread.reset();
    --m_runningCount;
  }
}

// Joining waits until this later point because OnThreadDone runs on the very thread that has to be
// joined.
void InternetPortal::ReleaseFinishedThreads() {
  for (std::shared_ptr<InternetThread>& thread : m_finished) {
    // It ends right after its completion callback, which released the lock.
    if (!thread->WaitForEnd(kShutdownWaitMs)) thread->Abandon();
    --m_runningCount;
  }
  m_finished.clear();
}

void InternetPortal::Request(const CStringW& key, const Url& url, OWL::TWindow* window, unsigned message,
                             uintptr_t param1, intptr_t param2) {
  {
    std::lock_guard<std::mutex> guard(m_link->lock);
    ReleaseFinishedThreads();
  }
  Url completed = url;
  AddPortalQuery(completed, false);

  std::lock_guard<std::mutex> guard(m_link->lock);
  if (m_closing || key.IsEmpty() || m_requests.count(std::u16string(key.View())) != 0) return;
  const size_t maxBytes = key == CStringW(u"version") ? m_limits.maxVersionBytes : m_limits.maxFeedBytes;
  // The lock stays held until Start returns, so OnThreadDone cannot run before the entry and the
  // thread handle are in place.
  auto thread = std::make_shared<InternetThread>(key, completed, m_agent, maxBytes, m_limits, m_link);
  ++m_runningCount;
  m_requests[std::u16string(key.View())] = RequestEntry{thread, window, message, param1, param2};
  // A thread that cannot start leaves the key failed, as a failed download does.
  thread->Start();
}

void InternetPortal::RequestNews(OWL::TWindow* window, unsigned message) {
  Request(CStringW(u"news"), ChannelUrl(CStringW(u"news")), window, message, 0, 0);
}

void InternetPortal::RequestHighlights(OWL::TWindow* window, unsigned message) {
  Request(CStringW(u"highlights"), ChannelUrl(CStringW(u"highlights")), window, message, 0, 0);
}

void InternetPortal::RequestAds(OWL::TWindow* window, unsigned message) {
  Request(CStringW(u"ads"), ChannelUrl(CStringW(u"ads")), window, message, 0, 0);
}

void InternetPortal::RequestVersion(OWL::TWindow* window, unsigned message) {
  Request(CStringW(u"version"), VersionUrl(), window, message, 0, 0);
}

// Each early return leaves the entry in the map, and that entry is what makes Request refuse the
// key from then on. A cache file that cannot be written counts as a failure too.
void InternetPortal::OnThreadDone(InternetThread* thread) {
  if (m_closing || thread == nullptr || !thread->Succeeded()) return;
  if (!SaveCache(thread->GetKey(), thread->GetBody())) return;
  const auto found = m_requests.find(std::u16string(thread->GetKey().View()));
  if (found == m_requests.end()) return;
  const RequestEntry& entry = found->second;
  // The file is in place before the message goes out, so the window finds the new body. Without a
  // window the body is only cached.
  if (entry.window != nullptr) OWL::PostWindowMessage(entry.window, entry.message, entry.param1, entry.param2);
  // Copied before the erase, which destroys the entry and the reference in it.
  m_finished.push_back(entry.thread);
  m_requests.erase(found);
}

// The key is the file name as it stands: folder "/a/portal" or "/a/portal/" with key "news" gives
// "/a/portal/news".
std::string InternetPortal::CachePath(const CStringW& key) const {
  std::string folder = m_cacheFolder.ToStdUtf8();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + key.ToStdUtf8();
}

// Takes no lock, as Run already holds it around OnThreadDone and one thread must not lock a
// std::mutex twice. An empty folder gives false, so no message is posted.
bool InternetPortal::SaveCache(const CStringW& key, const std::string& body) {
  return m_cacheFolder.HasText() && sys::WriteFileAtomically(CachePath(key), body);
}

bool InternetPortal::ReadCachedBytes(const CStringW& key, std::string& bytes) {
  bytes.clear();
  if (m_cacheFolder.IsEmpty()) return false;
  std::lock_guard<std::mutex> guard(m_link->lock);
  // One limit serves every key, so it is the larger bound: with the defaults 1048576 rather than
  // 256.
  const size_t limit = std::max(m_limits.maxFeedBytes, m_limits.maxVersionBytes);
  return sys::ReadRegularFile(CachePath(key), bytes, limit);
}

bool InternetPortal::GetCachedText(const CStringW& key, CStringW& text) {
  std::string bytes;
  if (!ReadCachedBytes(key, bytes)) return false;
  text = CStringW::FromStdUtf8(bytes);
  return true;
}

bool InternetPortal::LoadCachedXml(const CStringW& key, tinyxml2::XMLDocument& document) {
  std::string bytes;
  if (!ReadCachedBytes(key, bytes)) return false;
  // An empty file is a parse error for tinyxml2 and gives false. The document keeps its own copy
  // of the text, so the local bytes may go.
  return document.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS;
}

bool InternetPortal::OpenUrl(const Url& url, OWL::TWindow* window) {
  if (!url.IsValid()) return false;
  const bool web = url.GetScheme() == CStringW(u"http") || url.GetScheme() == CStringW(u"https");
  const PortalServer server = GetPortalServer();
  // Ports are compared as text: the default port is the empty text, while a server on port 8443
  // needs "8443" in the address.
  if (!web || !(url.GetHost() == server.host) || !(url.GetPort() == server.PortText())) return false;
  return m_opener && m_opener(window, url.ToString());
}

bool InternetPortal::OpenUrlWithQuery(const Url& url, OWL::TWindow* window) {
  Url completed = url;
  AddPortalQuery(completed, false);
  return OpenUrl(completed, window);
}

// The common keys go in before the statistics and once more after them through OpenUrlWithQuery; 3
// displays over 12 seconds give ssc=3 and sst=12 in between.
bool InternetPortal::OpenAd(const CStringW& adId, int displayCount, int displaySeconds, OWL::TWindow* window) {
  Url url = PortalUrl(CStringW(u"ads"), adId);
  AddPortalQuery(url, false);
  AddAdStatistics(url, adId, displayCount, displaySeconds);
  return OpenUrlWithQuery(url, window);
}

bool InternetPortal::OpenOnlineHelp(const CStringW& topic, const CStringW& keyword, OWL::TWindow* window) {
  // OnlineHelpUrl has the keys the opening adds already.
  return OpenUrl(OnlineHelpUrl(topic, keyword), window);
}

// Threads that succeeded stay in this count until the next Request or the destructor collects
// them.
int InternetPortal::GetRunningCount() {
  std::lock_guard<std::mutex> guard(m_link->lock);
  return m_runningCount;
}
