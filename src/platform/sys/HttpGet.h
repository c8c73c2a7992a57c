#pragma once
// One HTTPS GET of a small resource, over libcurl, for the program's only
// network client (the portal).
//
// Safety: only https is spoken; the server's certificate and host name are
// always checked (against the given certificate file only, when one is
// given, else against the system's store). No credentials are sent. A
// redirect is followed only to https on the same host and port, at most
// maxRedirects times; any other is a failure. The body is kept whole, byte
// for byte as received (zero bytes included). A connection that takes longer
// than connectTimeoutMs, a transfer that takes longer than totalTimeoutMs in
// all (its redirects included), and a body longer than maxBodyBytes all fail. The cancel flag, when
// set, ends the transfer within a few milliseconds of the next network event
// or, at the latest, about a second.
//
// Errors: nothing throws; the result says what happened. Only kOk carries a
// body; any other answer leaves the body empty.
// Threads: any thread; each call uses its own connection.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys {

struct HttpGetRequest {
  std::string host;
  uint16_t port = 0;           // 0: the https default (443)
  std::string object;          // path and query, starting with "/"
  std::string agent;           // the User-Agent text
  std::string caFile;          // the only trusted certificates; empty: the system's
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  size_t maxBodyBytes = size_t(1) << 20;
  int maxRedirects = 3;
  const std::atomic<bool>* cancel = nullptr;  // optional; set: stop now
};

enum class HttpGetStatus {
  kOk,               // a status from 200 to 299; the body is complete
  kFailed,           // no connection, TLS or certificate failure, bad answer
  kStatus,           // the server answered a status outside 200 to 299
  kRedirectRefused,  // a redirect to another scheme, host or port, or too many
  kTooLarge,         // the body passed maxBodyBytes
  kTimedOut,         // the connection or the whole transfer took too long
  kCancelled,        // the cancel flag was set
};

struct HttpGetResult {
  HttpGetStatus status = HttpGetStatus::kFailed;
  long httpStatus = 0;  // the last status the server answered; 0 when none
  std::string body;
};

HttpGetResult HttpGet(const HttpGetRequest& request);

}  // namespace sys
