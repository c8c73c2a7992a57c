#pragma once
// A loopback HTTPS server for the portal's tests: it listens on 127.0.0.1 on a
// free port with the test certificate of tests/data/portal, records each
// request's head and answers what the test's handler says: a status and a
// body, after a pause, slowly, or by dropping the connection. Nothing leaves
// the machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

struct LoopbackResponse {
  int status = 200;
  std::string body;
  std::string headers;     // more header lines, each ending in "\r\n"
  int holdMs = 0;          // pause before answering
  bool drop = false;       // close the connection without an answer
  int byteDelayMs = 0;     // send the body one byte at a time with this pause
  bool lieLength = false;  // announce no length and close at the end
};

class LoopbackHttpsServer {
 public:
  using Handler = std::function<LoopbackResponse(const std::string& target)>;

  explicit LoopbackHttpsServer(const std::string& certName = "server") {
    const std::string folder = std::string(QUILLO_TEST_DATA_DIR) + "/portal/";
    ::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test program
    m_context = SSL_CTX_new(TLS_server_method());
    if (m_context == nullptr ||
        SSL_CTX_use_certificate_file(m_context, (folder + certName + ".crt").c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_context, (folder + certName + ".key").c_str(), SSL_FILETYPE_PEM) != 1) {
      throw std::runtime_error("test certificate not loaded");
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("loopback server not started");
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
  }

  ~LoopbackHttpsServer() {
    m_stop = true;
    m_acceptor.join();
    for (std::thread& connection : m_connections) connection.join();
    ::close(m_listen);
    SSL_CTX_free(m_context);
  }

  uint16_t Port() const { return m_port; }
  static std::string CertificateFile(const std::string& certName = "server") {
    return std::string(QUILLO_TEST_DATA_DIR) + "/portal/" + certName + ".crt";
  }

  void SetHandler(Handler handler) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = std::move(handler);
  }
  // The request heads received so far, in order of arrival.
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
  }
  // The request targets ("/portal/version?app=...").
  std::vector<std::string> Targets() {
    std::vector<std::string> targets;
    for (const std::string& head : Requests()) {
      const size_t start = head.find(' ') + 1;
      targets.push_back(head.substr(start, head.find(' ', start) - start));
    }
    return targets;
  }

 private:
  void AcceptLoop() {
    while (!m_stop) {
      pollfd poll{m_listen, POLLIN, 0};
      if (::poll(&poll, 1, 20) <= 0) continue;
      const int socket = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (socket < 0) continue;
      m_connections.emplace_back([this, socket] { Serve(socket); });
    }
  }

  // Waits a number of milliseconds unless the server stops first.
  bool Pause(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (m_stop) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !m_stop;
  }

  void Serve(int socket) {
    timeval timeout{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    SSL* ssl = SSL_new(m_context);
    SSL_set_fd(ssl, socket);
    if (SSL_accept(ssl) == 1) Answer(ssl);
    SSL_free(ssl);
    ::close(socket);
  }

  void Answer(SSL* ssl) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      const int read = SSL_read(ssl, buffer, sizeof buffer);
      if (read <= 0) return;
      head.append(buffer, read);
    }
    Handler handler;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_requests.push_back(head.substr(0, head.find("\r\n\r\n")));
      handler = m_handler;
    }
    const std::string target = head.substr(4, head.find(' ', 4) - 4);
    const LoopbackResponse response = handler ? handler(target) : LoopbackResponse{404};
    if (!Pause(response.holdMs) || response.drop) return;
    std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " Test\r\nConnection: close\r\n";
    if (!response.lieLength) answer += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    answer += response.headers + "\r\n";
    if (response.byteDelayMs == 0) {
      answer += response.body;
      SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
    } else {
      SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
      for (char byte : response.body) {
        if (!Pause(response.byteDelayMs) || SSL_write(ssl, &byte, 1) <= 0) return;
      }
    }
    SSL_shutdown(ssl);
  }

  SSL_CTX* m_context = nullptr;
  int m_listen = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_acceptor;
  std::vector<std::thread> m_connections;  // only the acceptor adds, before the destructor joins
  std::mutex m_lock;
  Handler m_handler;
  std::vector<std::string> m_requests;
};
