/*
 * Carries one request and one answer per connection over a Unix stream socket and holds both ends
 * of that exchange. SendCommandRequest encodes a frame, sends it and collects the answer; on the
 * other side Serve runs a poll loop on its own thread, feeds arriving bytes to each client's
 * CommandFrameReader and hands a finished request to the dispatcher as a job. Job and loop meet in
 * State: the job stores its answer under the mutex and writes a byte to the wake pipe, and the
 * loop then sends it. Jobs share ownership of State, so one that runs after Stop still finds the
 * stopped flag.
 */
#include "platform/sys/CommandSocket.h"
#include "platform/sys/FileWriteDoor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sys {

// --- Frames ---

namespace {

// Highest byte first, whatever the machine's own order: a length of 258 becomes the bytes 0, 0, 1,
// 2.
void PutFrameLength(std::string& out, uint32_t length) {
  out.push_back(static_cast<char>((length >> 24) & 0xff));
  out.push_back(static_cast<char>((length >> 16) & 0xff));
  out.push_back(static_cast<char>((length >> 8) & 0xff));
  out.push_back(static_cast<char>(length & 0xff));
}

uint32_t GetFrameLength(const char* bytes) {
  // Read as unsigned: where char is signed, a byte of 0x80 or more would turn negative and spoil
  // the other bytes of the sum.
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

}  // namespace

// Walks the text one character at a time: the lead byte tells how many bytes follow, their low six
// bits are gathered into the code point, and its range is checked last. Empty text is valid.
bool IsValidUtf8Text(const std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    uint32_t code = 0;
    // 0xc0 and 0xc1 could only start overlong forms of codes below 0x80, so leaving them out here
    // spares the two-byte case a range check later.
    if (c >= 0xc2 && c <= 0xdf) {
      more = 1;
      code = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      more = 2;
      code = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      more = 3;
      code = c & 0x07;
    } else {
      return false;
    }
    // The index of the character's last byte must lie inside the text: e2 82 alone gives 0 + 2 >=
    // 2 and is refused as cut off.
    if (i + static_cast<size_t>(more) >= n) return false;
    for (int k = 1; k <= more; ++k) {
      const unsigned char next = s[i + static_cast<size_t>(k)];
      if ((next & 0xc0) != 0x80) return false;
      // For e2 82 ac the code goes from 2 to 130 to 8364, which is U+20AC.
      code = (code << 6) | (next & 0x3f);
    }
    // A code that would fit in fewer bytes is overlong: e0 80 80 gives 0, below 0x800. The upper
    // bound matters for the lead byte f4, which can reach past U+10FFFF.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10ffff))) return false;
    if (code >= 0xd800 && code <= 0xdfff) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// The ten header bytes must stay in step with the offsets that Feed reads: magic at 0, kind at 4,
// topic at 5, length at 6. The request's problem is not sent, and the text's size is not checked
// here; the reader refuses what is too long.
std::string EncodeCommandRequest(const CommandRequest& request) {
  std::string out(cmdsock::kRequestMagic, 4);
  out.push_back(static_cast<char>(request.kind));
  out.push_back(static_cast<char>(request.topic));
  PutFrameLength(out, static_cast<uint32_t>(request.text.size()));
  out += request.text;
  return out;
}

std::string EncodeCommandAnswer(const CommandAnswer& answer) {
  std::string out(cmdsock::kAnswerMagic, 4);
  // 1: processed; else the command's code (2 to 255), or 0 when it has none.
  const int code = answer.code >= 2 && answer.code <= 255 ? answer.code : 0;
  // One byte carries both facts, so a code of 1 cannot be sent: unprocessed with code 1 or 300
  // goes out as 0, with code 7 as 7.
  out.push_back(static_cast<char>(answer.processed ? 1 : code));
  PutFrameLength(out, static_cast<uint32_t>(answer.text.size()));
  out += answer.text;
  return out;
}

// Collects the header first, across as many calls as it takes, then the text. Any status but
// kNeedMore is final, and later calls return it without looking at their bytes.
CommandFrameReader::Status CommandFrameReader::Feed(const char* bytes, size_t count) {
  if (m_status != Status::kNeedMore) return m_status;
  size_t used = 0;
  if (m_header.size() < cmdsock::kHeaderSize) {
    const size_t take = std::min(count, cmdsock::kHeaderSize - m_header.size());
    m_header.append(bytes, take);
    used = take;
    if (m_header.size() < cmdsock::kHeaderSize) return m_status;
    const auto kind = static_cast<uint8_t>(m_header[4]);
    const auto topic = static_cast<uint8_t>(m_header[5]);
    if (std::memcmp(m_header.data(), cmdsock::kRequestMagic, 4) != 0 || kind < 1 || kind > 2 || topic < 1 ||
        topic > 2) {
      return m_status = Status::kBadFrame;
    }
    m_request.kind = static_cast<cmdsock::Kind>(kind);
    m_request.topic = static_cast<cmdsock::Topic>(topic);
    m_length = GetFrameLength(m_header.data() + 6);
    // Decided from the header alone, before the reserve below, so a client cannot make the server
    // set aside more than kMaxRequestText bytes by announcing a huge length.
    if (m_length > cmdsock::kMaxRequestText) {
      m_request.problem = CommandRequest::Problem::kTooLong;
      return m_status = Status::kTooLong;
    }
    m_request.text.reserve(m_length);
  }
  // Takes no more than the frame still lacks. With a length of 0 nothing is taken and the request
  // completes as soon as its header is there.
  const size_t take = std::min(count - used, static_cast<size_t>(m_length) - m_request.text.size());
  m_request.text.append(bytes + used, take);
  if (m_request.text.size() < m_length) return m_status;
  // Checked only once the text is whole, because a piece may end in the middle of a character.
  if (!IsValidUtf8Text(m_request.text)) {
    m_request.text.clear();
    m_request.problem = CommandRequest::Problem::kBadUtf8;
    return m_status = Status::kBadUtf8;
  }
  return m_status = Status::kComplete;
}

// --- Paths ---

std::string CommandSocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative path would depend on the current directory, so it counts as no folder; Start
  // answers kNoFolder for the empty string.
  if (runtime == nullptr || runtime[0] != '/') return std::string();
  return std::string(runtime) + "/quillo";
}

std::string CommandSocketPath(const std::string& folder, const std::string& product) {
  return folder + "/" + product + ".sock";
}

namespace {

// Sets errno on failure like a system call does, since SendCommandRequest reports its errors
// through errno.
bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The terminating zero needs a place too, so a path exactly as long as sun_path is already too
  // long.
  if (path.size() >= sizeof address.sun_path) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The folder exists (made when missing), is a real folder of this user and
// admits nobody else.
bool MakeSafeFolder(const std::string& folder) {
  // A folder that already exists is no failure here; the checks below decide whether it will do.
  if (!MakeFolder(folder, 0700) && errno != EEXIST) return false;
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a good folder fails the S_ISDIR test.
  if (::lstat(folder.c_str(), &info) != 0) return false;
  // Any permission bit for group or others refuses the folder: 0700 & 077 is 0, while 0750 & 077
  // leaves 050.
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool DefaultPeerUid(int fd, uid_t& uid) {
  ucred credentials {};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
  uid = credentials.uid;
  return true;
}

using SocketClock = std::chrono::steady_clock;

// The process exists and is neither stopped nor ended (its state in
// /proc/<pid>/stat, when readable).
bool IsProcessRunning(pid_t pid) {
  // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but
  // belongs to another user.
  if (::kill(pid, 0) != 0 && errno != EPERM) return false;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  // From here on, whatever cannot be read or parsed counts as running, so that a missing /proc
  // does not end a client's wait.
  if (fd < 0) return true;
  char text[512];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return true;
  text[got] = 0;
  // "pid (name) S ...": the state follows the last ")".
  const char* close = std::strrchr(text, ')');
  if (close == nullptr || close[1] != ' ') return true;
  const char state = close[2];
  // T and t are stopped or traced, Z is a zombie and X is dead; none of these can answer.
  return state != 'T' && state != 't' && state != 'Z' && state != 'X';
}

}  // namespace

// --- Server ---

struct CommandServer::State {
  // Guards the three members below once the server's thread runs, and also keeps client
  // descriptors open while IsPeerThere polls one.
  std::mutex mutex;
  // Answers of jobs that ran, by client number, for the server's thread.
  std::map<uint64_t, CommandAnswer> answers;
  int wakeWrite = -1;
  bool stopped = false;

  // Whether the client on fd still waits for its answer: not when it has
  // gone away (killed, its socket closed: the connection is hung up), nor
  // when the server has stopped (its connections closed or closing).
  bool IsPeerThere(int fd) {
    // Serve sets stopped under this lock before it closes its connections, so while the lock is
    // held and stopped is false, fd still belongs to this client.
    std::lock_guard<std::mutex> lock(mutex);
    if (stopped) return false;
    pollfd peer{fd, POLLIN, 0};
    // A time-out of 0 looks without waiting. An interrupted poll has learnt nothing, so the peer
    // counts as there.
    if (::poll(&peer, 1, 0) < 0) return errno == EINTR;
    return (peer.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
  }

  void Deliver(uint64_t client, CommandAnswer answer) {
    std::lock_guard<std::mutex> lock(mutex);
    // After a stop nobody collects answers, and wakeWrite may already be closed.
    if (stopped) return;
    answers[client] = std::move(answer);
    const char byte = 1;
    // The result may be ignored: the pipe does not block, and if it is full, its unread bytes wake
    // the loop anyway.
    [[maybe_unused]] ssize_t written = ::write(wakeWrite, &byte, 1);
  }
};

// What belongs to one run, from Start to Stop; its existence is what IsListening reports. The
// counters are atomic because the server's thread changes them while the getters read them from
// others.
struct CommandServer::Runtime {
  int listenFd = -1;
  int wakeRead = -1;
  std::string socketPath;
  std::thread thread;
  std::atomic<bool> running{false};
  std::atomic<int> refused{0};
  std::atomic<int> timedOut{0};
  std::atomic<uint64_t> turns{0};
  std::atomic<size_t> peakConnections{0};
};

namespace {

// A client passes through three phases: reading (not waiting, output empty), waiting for its job,
// and writing (output filled). The loop derives the phase from these fields on every turn.
struct ServerClient {
  int fd = -1;
  CommandFrameReader reader;
  bool waiting = false;  // handed to the dispatcher
  std::string output;
  size_t written = 0;
  // Set on accepting, when the answer arrives and after each successful send, but not on reading,
  // so the whole request must arrive within one time-out.
  SocketClock::time_point deadline;
};

}  // namespace

CommandServer::CommandServer() : m_peerUid(&DefaultPeerUid), m_state(std::make_shared<State>()) {}

// The thread has to be joined before the members it uses go away; destroying a std::thread that is
// still joinable would end the program.
CommandServer::~CommandServer() { Stop(); }

CommandServer::StartStatus CommandServer::Start(const std::string& folder, const std::string& socketPath) {
  // A running server is left as it is, whatever paths are passed.
  if (IsListening()) return StartStatus::kListening;
  if (folder.empty()) return StartStatus::kNoFolder;
  if (!MakeSafeFolder(folder)) return StartStatus::kUnsafeFolder;
  sockaddr_un address {};
  if (!FillAddress(socketPath, address)) return StartStatus::kFailed;

  struct stat info {};
  if (::lstat(socketPath.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return StartStatus::kPathTaken;
    // A live program answers on it; a crashed one's socket refuses.
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return StartStatus::kFailed;
    const bool live = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    if (live) return StartStatus::kAnotherInstance;
    // bind fails on a path that exists, so the stale socket has to go first.
    RemoveWrittenFile(socketPath);
  }

  auto runtime = std::make_unique<Runtime>();
  runtime->listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (runtime->listenFd < 0) return StartStatus::kFailed;
  // Makes the socket 0600 from the moment bind creates it (0777 without 0177), leaving no gap
  // before the chmod. The mask applies to the whole process, so it is put back at once.
  const mode_t previousMask = ::umask(0177);
  const bool bound = ::bind(runtime->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::umask(previousMask);
  if (!bound || ::listen(runtime->listenFd, 16) != 0) {
    ::close(runtime->listenFd);
    return StartStatus::kFailed;
  }
  ::chmod(socketPath.c_str(), 0600);
  int pipeFds[2];
  // Neither end may block: the loop drains the pipe until read fails, and Deliver writes while
  // holding the mutex.
  if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(runtime->listenFd);
    RemoveWrittenFile(socketPath);
    return StartStatus::kFailed;
  }
  runtime->wakeRead = pipeFds[0];
  // Each run gets its own State. Client numbers start at 1 again, so a late job of an earlier run
  // would otherwise answer a new client with the same number.
  m_state = std::make_shared<State>();
  m_state->wakeWrite = pipeFds[1];
  runtime->socketPath = socketPath;
  runtime->running = true;
  m_runtime = std::move(runtime);
  // Started last: Serve reads m_runtime and m_state right away and would leave its loop at once if
  // running were still false.
  m_runtime->thread = std::thread([this] { Serve(); });
  return StartStatus::kListening;
}

void CommandServer::Stop() {
  if (m_runtime == nullptr) return;
  Runtime* runtime = m_runtime.get();
  // Cleared before the wake byte is written, so that the poll it interrupts is followed by a check
  // that sees the change.
  runtime->running = false;
  {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->stopped = true;
    const char byte = 0;
    [[maybe_unused]] ssize_t written = ::write(m_state->wakeWrite, &byte, 1);
  }
  // The loop uses listenFd and wakeRead until it returns, so they are closed only after the join.
  // A thread cannot join itself, so Stop must not be called from a handler that runs on the
  // server's thread.
  if (runtime->thread.joinable()) runtime->thread.join();
  ::close(runtime->listenFd);
  ::close(runtime->wakeRead);
  {
    // A job may be in Deliver at this moment; the lock keeps it from writing to a descriptor
    // number that has just been closed.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    ::close(m_state->wakeWrite);
    m_state->wakeWrite = -1;
  }
  RemoveWrittenFile(runtime->socketPath);
  // Kept so that the getters still answer once the runtime is gone.
  m_refused = runtime->refused;
  m_timedOut = runtime->timedOut;
  m_turns = runtime->turns;
  m_peakConnections = runtime->peakConnections;
  m_runtime.reset();
}

bool CommandServer::IsListening() const { return m_runtime != nullptr; }

int CommandServer::GetRefusedCount() const { return m_runtime != nullptr ? m_runtime->refused.load() : m_refused; }

int CommandServer::GetTimedOutCount() const { return m_runtime != nullptr ? m_runtime->timedOut.load() : m_timedOut; }

uint64_t CommandServer::GetLoopTurns() const { return m_runtime != nullptr ? m_runtime->turns.load() : m_turns; }

size_t CommandServer::GetPeakConnectionCount() const {
  return m_runtime != nullptr ? m_runtime->peakConnections.load() : m_peakConnections;
}

// Each turn builds the poll list afresh, waits, takes in finished answers, serves the clients that
// are ready or late, and accepts new ones last.
void CommandServer::Serve() {
  Runtime* runtime = m_runtime.get();
  std::shared_ptr<State> state = m_state;
  std::map<uint64_t, ServerClient> clients;
  // Clients are known by a number that is not used twice in a run, unlike descriptors, which the
  // system hands out again after a close.
  uint64_t nextClient = 1;
  const uid_t self = ::geteuid();
  SocketClock::time_point acceptPausedUntil{};
  auto acceptPause = std::chrono::milliseconds(0);

  auto dispatch = [&](uint64_t id, int fd, const CommandRequest& request) {
    Handler handler = m_handler;
    // Captures copies and the shared State but not this, so the job can run after the server has
    // stopped or been destroyed.
    Job job = [state, id, fd, request, handler] {
      // A command whose client went away while it waited its turn is not
      // run: nobody would learn what it did, and a script that gave up must
      // not find its work done afterwards. The connection is then dropped.
      if (!state->IsPeerThere(fd)) {
        // The empty answer ends the waiting phase, so the loop polls the connection again and
        // drops it when the send fails.
        state->Deliver(id, CommandAnswer());
        return;
      }
      CommandAnswer answer;
      if (handler) answer = handler(request);
      state->Deliver(id, std::move(answer));
    };
    if (m_dispatcher) {
      m_dispatcher(std::move(job));
    } else {
      job();
    }
  };

  while (runtime->running) {
    ++runtime->turns;
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    // Slots 0 and 1 are fixed; clients start at 2, so fds[i] belongs to ids[i - 2].
    fds.push_back({runtime->listenFd, POLLIN, 0});
    fds.push_back({runtime->wakeRead, POLLIN, 0});
    SocketClock::time_point nearest = SocketClock::now() + std::chrono::seconds(1);
    // New connections wait in the backlog while the server holds as many as
    // it takes, or while it has no descriptor for them (then it tries again
    // after a pause instead of turning on the readable listening socket).
    const bool acceptPaused = SocketClock::now() < acceptPausedUntil;
    // poll skips a negative descriptor and reports no events for it, which keeps the slot and the
    // numbering of those after it.
    if (acceptPaused || clients.size() >= m_maxConnections) fds[0].fd = -1;
    if (acceptPaused && acceptPausedUntil < nearest) nearest = acceptPausedUntil;
    for (auto& [id, client] : clients) {
      // A client whose command waits to run is not polled: it has nothing
      // to send, and one that hung up would make every poll return at once.
      // Its answer comes through the wake pipe.
      if (client.waiting) continue;
      const short events = client.output.empty() ? POLLIN : POLLOUT;
      fds.push_back({client.fd, events, 0});
      ids.push_back(id);
      if (client.deadline < nearest) nearest = client.deadline;
    }
    // Rounded up: a wait cut to 0 ms would turn the loop until the moment comes.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nearest - SocketClock::now()).count();
    // A deadline already past gives a negative wait, which poll would take as waiting without end;
    // hence the 0.
    const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));
    if (ready < 0 && errno != EINTR) break;
    if (!runtime->running) break;

    if (fds[1].revents & POLLIN) {
      char drain[64];
      // Emptied before the answers are read: one delivered after this leaves its byte in the pipe
      // and wakes the next poll, so none is overlooked.
      while (::read(runtime->wakeRead, drain, sizeof drain) > 0) {
      }
    }
    // Answers that arrived: written from now on.
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      for (auto& [id, answer] : state->answers) {
        auto it = clients.find(id);
        if (it == clients.end()) continue;
        it->second.waiting = false;
        it->second.output = EncodeCommandAnswer(answer);
        // The time the command took does not count against the client; it gets a full time-out to
        // read its answer.
        it->second.deadline = SocketClock::now() + m_timeout;
      }
      state->answers.clear();
    }

    for (size_t i = 2; i < fds.size(); ++i) {
      auto it = clients.find(ids[i - 2]);
      if (it == clients.end()) continue;
      ServerClient& client = it->second;
      bool drop = false;
      if (fds[i].revents & (POLLERR | POLLNVAL)) drop = !client.waiting;
      if (!drop && (fds[i].revents & (POLLIN | POLLHUP)) && !client.waiting && client.output.empty()) {
        char buffer[16384];
        const ssize_t got = ::read(client.fd, buffer, sizeof buffer);
        if (got <= 0) {
          // A read of 0 means the client closed its side before its request was complete.
          drop = !(got < 0 && (errno == EAGAIN || errno == EINTR));
        } else {
          const auto status = client.reader.Feed(buffer, static_cast<size_t>(got));
          // A bad frame is dropped without a word, while a text that is too long or not UTF-8
          // still goes to the handler, which finds the reason in the request's problem.
          if (status == CommandFrameReader::Status::kBadFrame) {
            drop = true;
          } else if (status != CommandFrameReader::Status::kNeedMore) {
            client.waiting = true;
            dispatch(it->first, client.fd, client.reader.GetRequest());
          }
        }
      }
      if (!drop && (fds[i].revents & POLLOUT) && !client.output.empty()) {
        // Without MSG_NOSIGNAL, a client that has gone away would raise SIGPIPE, which by default
        // ends the whole program.
        const ssize_t sent = ::send(client.fd, client.output.data() + client.written,
                                    client.output.size() - client.written, MSG_NOSIGNAL);
        if (sent > 0) {
          client.written += static_cast<size_t>(sent);
          // Every bit of progress renews the deadline, so a long answer may take longer than the
          // time-out as long as the client keeps reading.
          client.deadline = SocketClock::now() + m_timeout;
          if (client.written == client.output.size()) drop = true;  // answered
        } else if (!(sent < 0 && (errno == EAGAIN || errno == EINTR))) {
          drop = true;
        }
      }
      if (!drop && !client.waiting && SocketClock::now() >= client.deadline) {
        ++runtime->timedOut;
        drop = true;
      }
      if (drop) {
        ::close(client.fd);
        clients.erase(it);
      }
    }

    if (fds[0].revents & POLLIN) {
      while (clients.size() < m_maxConnections) {
        const int fd = ::accept4(runtime->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors or memory: a pause growing to a second.
            acceptPause = std::clamp(acceptPause * 2, std::chrono::milliseconds(50), std::chrono::milliseconds(1000));
            acceptPausedUntil = SocketClock::now() + acceptPause;
          }
          break;
        }
        acceptPause = std::chrono::milliseconds(0);
        uid_t uid = 0;
        if (!m_peerUid(fd, uid) || uid != self) {
          ++runtime->refused;
          ::close(fd);
          continue;
        }
        ServerClient client;
        client.fd = fd;
        client.deadline = SocketClock::now() + m_timeout;
        clients.emplace(nextClient++, std::move(client));
        if (clients.size() > runtime->peakConnections) runtime->peakConnections = clients.size();
      }
    }
  }
  // Jobs still waiting learn that the server stopped before their
  // connection's descriptor is closed (and may be reused).
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->stopped = true;
  }
  for (auto& [id, client] : clients) ::close(client.fd);
}

// --- Client ---

bool SendCommandRequest(const std::string& socketPath, const CommandRequest& request, CommandAnswer& answer,
                        std::chrono::milliseconds timeout, const std::function<bool()>& stillWaiting) {
  sockaddr_un address {};
  if (!FillAddress(socketPath, address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  timeval limit {};
  limit.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  // A time-out of 1500 ms becomes 1 s and 500000 µs.
  limit.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  auto fail = [fd] {
    // close may change errno, and the caller is to see the error that made the request fail.
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  };
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return fail();
  const std::string frame = EncodeCommandRequest(request);
  size_t sent = 0;
  while (sent < frame.size()) {
    const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      // A refused request text is not read whole: the answer may still come.
      if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) break;
      return fail();
    }
    sent += static_cast<size_t>(n);
  }
  // The program that serves the socket: while it runs and holds the
  // connection, a command that takes longer than the time-out (a large
  // import) is still being worked on.
  ucred server {};
  socklen_t serverSize = sizeof server;
  // On the connecting side the credentials are those of the process that listens on the socket.
  const bool serverKnown = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &server, &serverSize) == 0 && server.pid > 0;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    // At least 10 ms, so that a time-out of 0 does not spin and a negative one does not wait for
    // ever.
    const int polled = ::poll(&ready, 1, static_cast<int>(std::clamp<long long>(timeout.count(), 10, INT_MAX)));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return fail();
    if (polled == 0) {
      if (!serverKnown || !IsProcessRunning(server.pid) || (stillWaiting && !stillWaiting())) {
        errno = ETIMEDOUT;
        return fail();
      }
      continue;
    }
    // Should the data poll announced not be there after all, this returns EAGAIN instead of
    // blocking past the checks above.
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0 && errno == ECONNRESET && bytes.empty()) break;  // closed unanswered
    if (n < 0) return fail();
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // Stops as soon as the announced length is there, without waiting for the server to close. The
    // length follows the magic and the status byte, at offset 5; an excessive one ends the reading
    // and fails with EPROTO below.
    if (bytes.size() >= cmdsock::kAnswerHeaderSize) {
      const uint32_t length = GetFrameLength(bytes.data() + 5);
      if (length > cmdsock::kMaxAnswerText) break;
      if (bytes.size() >= cmdsock::kAnswerHeaderSize + length) break;
    }
  }
  ::close(fd);
  if (bytes.empty()) {
    // The program ended the connection without an answer; a program that
    // runs for another user drops every connection of ours unanswered.
    errno = serverKnown && server.uid != ::geteuid() ? EACCES : ECONNRESET;
    return false;
  }
  if (bytes.size() < cmdsock::kAnswerHeaderSize || std::memcmp(bytes.data(), cmdsock::kAnswerMagic, 4) != 0) {
    errno = EPROTO;
    return false;
  }
  const uint32_t length = GetFrameLength(bytes.data() + 5);
  if (length > cmdsock::kMaxAnswerText || bytes.size() < cmdsock::kAnswerHeaderSize + length) {
    errno = EPROTO;
    return false;
  }
  const auto status = static_cast<uint8_t>(bytes[4]);
  // Reverses EncodeCommandAnswer: 1 is processed, 0 is unprocessed without a code, and 7 is
  // unprocessed with code 7. The caller's answer is untouched until here, so a failure leaves it
  // as it was.
  answer.processed = status == 1;
  answer.code = status >= 2 ? status : 0;
  answer.text.assign(bytes.data() + cmdsock::kAnswerHeaderSize, length);
  return true;
}

}  // namespace sys
