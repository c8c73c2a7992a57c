#pragma once
// The inter-process command socket: other programs of the same user (scripts,
// the desktop opening a file) hand commands to the running program over a
// Unix-domain socket in a folder of $XDG_RUNTIME_DIR that only the user can
// enter. The protocol is written down in this folder's README.md.
//
// Safety: the folder must belong to the user and admit nobody else (mode
// 0700, never a symbolic link); the socket is mode 0600; every connection's
// peer user id (SO_PEERCRED) must be the program's own, other peers are
// dropped unanswered. A socket left by a crashed run (nobody answers) is
// replaced; one a live program answers is left alone.
//
// Threads: the server reads and writes on its own thread, never blocking on
// one client (each has a deadline; a stalled client is dropped while others
// are served). A complete request is handed to the dispatcher, which runs the
// job where commands must run (the user-interface thread); the job's answer
// is written back by the server's thread. Without a dispatcher the job runs
// on the server's thread.
//
// Errors: nothing throws. Start answers a status; the client answers false
// with errno set when it cannot deliver or read an answer.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sys {

namespace cmdsock {

inline constexpr char kRequestMagic[4] = {'Q', 'I', 'C', '1'};
inline constexpr char kAnswerMagic[4] = {'Q', 'I', 'A', '1'};
inline constexpr size_t kHeaderSize = 10;        // magic, kind, topic, length
inline constexpr size_t kAnswerHeaderSize = 9;   // magic, processed, length
// The longest request text read (bytes of UTF-8); longer ones are refused
// unread.
inline constexpr uint32_t kMaxRequestText = 64 * 1024;
// The most connections the server holds at once (reading, waiting for their
// command or being answered); more wait in the backlog.
inline constexpr size_t kMaxConnections = 64;
// The longest answer a client accepts (a whole table as text).
inline constexpr uint32_t kMaxAnswerText = 512u * 1024u * 1024u;

enum class Kind : uint8_t { kExecute = 1, kRequest = 2 };
enum class Topic : uint8_t { kSystem = 1, kConnect = 2 };

}  // namespace cmdsock

// One request as read from a client. A request that could not be read whole
// carries its problem (the text is then empty).
struct CommandRequest {
  enum class Problem { kNone, kTooLong, kBadUtf8 };
  cmdsock::Kind kind = cmdsock::Kind::kExecute;
  cmdsock::Topic topic = cmdsock::Topic::kConnect;
  std::string text;  // UTF-8
  Problem problem = Problem::kNone;
};

struct CommandAnswer {
  bool processed = false;
  // The command's error code when it was not processed (0: none given); the
  // answer frame carries it in the byte that says "processed".
  int code = 0;
  std::string text;  // UTF-8
};

// Reads one request frame from bytes arriving in pieces.
class CommandFrameReader {
 public:
  enum class Status { kNeedMore, kComplete, kBadFrame, kTooLong, kBadUtf8 };
  // Takes bytes; answers the status after them. Bytes after a complete
  // frame are ignored (one request per connection).
  Status Feed(const char* bytes, size_t count);
  Status GetStatus() const { return m_status; }
  const CommandRequest& GetRequest() const { return m_request; }

 private:
  std::string m_header;
  uint32_t m_length = 0;
  CommandRequest m_request;
  Status m_status = Status::kNeedMore;
};

// The frame of a request; the answer's frame.
std::string EncodeCommandRequest(const CommandRequest& request);
std::string EncodeCommandAnswer(const CommandAnswer& answer);
// Whole valid UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8Text(const std::string& text);

// $XDG_RUNTIME_DIR/quillo; empty when the variable is unset or not absolute.
std::string CommandSocketFolder();
// The socket of the program in that folder ("<folder>/<product>.sock").
std::string CommandSocketPath(const std::string& folder, const std::string& product);

class CommandServer {
 public:
  // kPathTaken: something that is not a socket (a file, a symbolic link)
  // is at the socket's path; it is left as it is.
  enum class StartStatus { kListening, kNoFolder, kUnsafeFolder, kAnotherInstance, kPathTaken, kFailed };
  using Handler = std::function<CommandAnswer(const CommandRequest&)>;
  using Job = std::function<void()>;
  using Dispatcher = std::function<void(Job)>;
  // The user id of a connection's peer; false when unknown (dropped).
  using PeerUid = std::function<bool(int fd, uid_t& uid)>;

  CommandServer();
  ~CommandServer();
  CommandServer(const CommandServer&) = delete;
  CommandServer& operator=(const CommandServer&) = delete;

  void SetHandler(Handler handler) { m_handler = std::move(handler); }
  void SetDispatcher(Dispatcher dispatcher) { m_dispatcher = std::move(dispatcher); }
  // Tests: credentials of their own making.
  void SetPeerUid(PeerUid peerUid) { m_peerUid = std::move(peerUid); }
  // How long a client may take to send its request or read its answer.
  void SetClientTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
  // Tests: fewer connections held at once than kMaxConnections.
  void SetMaxConnections(size_t count) { m_maxConnections = count; }

  // Makes the folder (0700) when missing, checks it, replaces a stale
  // socket and starts serving.
  StartStatus Start(const std::string& folder, const std::string& socketPath);
  // Stops serving, removes the socket; jobs not yet run answer nobody.
  void Stop();
  bool IsListening() const;
  // Connections refused for their peer, and clients dropped for their
  // deadline, so far.
  int GetRefusedCount() const;
  int GetTimedOutCount() const;
  // Turns of the server's loop so far (tests: a server with nothing to do
  // must not turn).
  uint64_t GetLoopTurns() const;
  // The most connections held at once so far.
  size_t GetPeakConnectionCount() const;

 private:
  struct State;
  struct Runtime;
  void Serve();

  Handler m_handler;
  Dispatcher m_dispatcher;
  PeerUid m_peerUid;
  std::chrono::milliseconds m_timeout{5000};
  size_t m_maxConnections = cmdsock::kMaxConnections;
  std::shared_ptr<State> m_state;
  std::unique_ptr<Runtime> m_runtime;
  int m_refused = 0;
  int m_timedOut = 0;
  uint64_t m_turns = 0;
  size_t m_peakConnections = 0;
};

// Sends one request to the socket and reads the answer. Connecting and
// sending each have the time-out. The answer is waited for as long as the
// program that serves the socket runs (it is not stopped or ended) and
// holds the connection, as it does while the command runs: each time the
// time-out passes without an answer, stillWaiting (when given) is asked and
// may stop the wait by answering false. False with errno ETIMEDOUT when the
// wait stopped, ECONNRESET when the program closed the connection without
// an answer, EACCES when it did so and runs for another user (it serves its
// own user only), EPROTO for an answer that is not one.
bool SendCommandRequest(const std::string& socketPath, const CommandRequest& request, CommandAnswer& answer,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(60000),
                        const std::function<bool()>& stillWaiting = nullptr);

}  // namespace sys
