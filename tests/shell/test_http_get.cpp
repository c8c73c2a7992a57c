// The HTTPS GET's limits over a loopback server: the total time-out covers
// the whole request, its redirects included.
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/HttpGet.h"
#include "test_portal_support.h"

namespace {

// Each answer takes 0.6 s, each within the 1 s limit, but three of them do
// not: the request ends at the limit, timed out, and never reaches the last.
TEST(HttpGetLimits, TotalTimeOutCoversEveryRedirect) {
  LoopbackHttpsServer server;
  const std::string port = std::to_string(server.Port());
  server.SetHandler([port](const std::string& target) {
    LoopbackResponse response;
    response.holdMs = 600;
    if (target == "/first") {
      response.status = 302;
      response.headers = "Location: https://127.0.0.1:" + port + "/second\r\n";
    } else if (target == "/second") {
      response.status = 302;
      response.headers = "Location: https://127.0.0.1:" + port + "/third\r\n";
    } else {
      response.body = "reached";
    }
    return response;
  });
  sys::HttpGetRequest request;
  request.host = "127.0.0.1";
  request.port = server.Port();
  request.object = "/first";
  request.caFile = LoopbackHttpsServer::CertificateFile();
  request.totalTimeoutMs = 1000;
  const sys::HttpGetResult result = sys::HttpGet(request);
  EXPECT_EQ(result.status, sys::HttpGetStatus::kTimedOut);
  EXPECT_EQ(result.body, "");
  EXPECT_LT(server.Targets().size(), 3u);

  // Within the limit the redirects are followed to the body.
  request.totalTimeoutMs = 10000;
  const sys::HttpGetResult whole = sys::HttpGet(request);
  EXPECT_EQ(whole.status, sys::HttpGetStatus::kOk);
  EXPECT_EQ(whole.body, "reached");
}

}  // namespace
