/*
 * Fetches one resource over https with a libcurl easy handle and handles redirects itself instead
 * of leaving them to libcurl. HttpGet sets the handle up once, then loops: it performs a request
 * and either ends with a result or checks the redirect's target and goes round again with that
 * address. One Transfer on its stack is shared with libcurl's callbacks, which collect the body,
 * enforce its limit and watch the cancel flag. When a request fails, StatusOf reads libcurl's code
 * together with that Transfer to choose the status.
 */
#include "platform/sys/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <mutex>

namespace sys {

namespace {

struct Transfer {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancel = nullptr;
};

// The body never grows past the limit, so the subtraction cannot wrap around. With a limit of 10
// and 8 bytes held, a chunk of 3 is refused whole, since only 2 more fit.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (bytes > transfer.limit - transfer.body.size()) {
    // libcurl reports the refusal as a general write error; this flag is what lets StatusOf tell
    // it from other failures.
    transfer.tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// Answering 1 makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which StatusOf turns into
// kCancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const Transfer& transfer = *static_cast<const Transfer*>(user);
  return transfer.cancel != nullptr && transfer.cancel->load(std::memory_order_acquire) ? 1 : 0;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The part of a parsed address; empty when it has none.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr) return std::string();
  // The text was allocated by libcurl and must go back through curl_free, hence the copy.
  std::string copy(text);
  curl_free(text);
  return copy;
}

// Whether a redirect's target stays on https at the same host and port,
// without credentials of its own.
bool IsAllowedRedirect(const char* target, const std::string& host, uint16_t port) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  if (!url || target == nullptr || curl_url_set(url.get(), CURLUPART_URL, target, 0) != CURLUE_OK) return false;
  if (Lower(Part(url.get(), CURLUPART_SCHEME)) != "https") return false;
  if (!Part(url.get(), CURLUPART_USER).empty() || !Part(url.get(), CURLUPART_PASSWORD).empty()) return false;
  if (Lower(Part(url.get(), CURLUPART_HOST)) != Lower(host)) return false;
  // CURLU_DEFAULT_PORT fills in 443 for an https target that names no port, so port 0, an explicit
  // 443 and an absent port all compare equal.
  return Part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT) == std::to_string(port == 0 ? 443 : port);
}

// An object without a leading slash gets one, so "a?b=1" is requested as "/a?b=1" and an empty
// object as "/".
std::string FirstAddress(const HttpGetRequest& request) {
  std::string address = "https://" + request.host;
  if (request.port != 0) address += ":" + std::to_string(request.port);
  return address + (request.object.empty() || request.object[0] != '/' ? "/" : "") + request.object;
}

bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Called only for a failed transfer. CURLE_FILESIZE_EXCEEDED comes when the announced length is
// already over the limit, tooLarge when the received bytes are.
HttpGetStatus StatusOf(CURLcode code, const Transfer& transfer) {
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return HttpGetStatus::kTooLarge;
  if (code == CURLE_ABORTED_BY_CALLBACK) return HttpGetStatus::kCancelled;
  if (code == CURLE_OPERATION_TIMEDOUT) return HttpGetStatus::kTimedOut;
  return HttpGetStatus::kFailed;
}

}  // namespace

HttpGetResult HttpGet(const HttpGetRequest& request) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  HttpGetResult result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl || request.host.empty()) return result;

  Transfer transfer;
  transfer.limit = request.maxBodyBytes;
  transfer.cancel = request.cancel;
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  // Keeps a 3xx answer as the final one of each perform, so that the loop below can check the
  // target before anything is sent to it.
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, request.caFile.c_str());
    // Clears the certificate directory too, which libcurl would otherwise consult beside the given
    // file.
    curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  }
  // Keeps libcurl from using signals for its time-outs, which would affect the whole process when
  // called from several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
  curl_easy_setopt(handle, CURLOPT_USERAGENT, request.agent.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  // libcurl calls the progress function only with this switched off; without it the cancel flag
  // would go unread.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

  // The time-outs are of the whole request: each redirect gets what is
  // left of them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.totalTimeoutMs);
  std::string address = FirstAddress(request);
  for (int hop = 0;; ++hop) {
    // Rounded up, so a remaining 0.4 ms becomes 1; libcurl takes a time-out of 0 as no time-out at
    // all.
    const long left = static_cast<long>(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
    if (left <= 0) {
      result.status = HttpGetStatus::kTimedOut;
      return result;
    }
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, left);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, std::min(request.connectTimeoutMs, left));
    // Drops the body of a preceding redirect answer, so each hop has the whole limit and only the
    // last body is returned.
    transfer.body.clear();
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    result.httpStatus = status;
    if (code != CURLE_OK) {
      result.status = StatusOf(code, transfer);
      return result;
    }
    if (status >= 200 && status <= 299) {
      result.status = HttpGetStatus::kOk;
      result.body = std::move(transfer.body);
      return result;
    }
    if (!IsRedirect(status)) {
      result.status = HttpGetStatus::kStatus;
      return result;
    }
    char* target = nullptr;
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &target);
    // With maxRedirects 3, hops 0 to 2 may be followed and a redirect at hop 3 is refused, so at
    // most four requests go out.
    if (hop >= request.maxRedirects || !IsAllowedRedirect(target, request.host, request.port)) {
      result.status = HttpGetStatus::kRedirectRefused;
      return result;
    }
    // The target belongs to the handle and lasts only until its next transfer, so it is copied
    // here.
    address = target;
  }
}

}  // namespace sys
