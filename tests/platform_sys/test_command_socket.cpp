// The inter-process command socket: the request frame read in pieces and
// refused when malformed, the folder and socket safety, peers of another
// user refused, a stalled client dropped while another is served, stale and
// live sockets.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../common/ScopedEnv.h"
#include "../common/TempFolder.h"
#include "platform/sys/CommandSocket.h"

namespace {

using sys::CommandAnswer;
using sys::CommandFrameReader;
using sys::CommandRequest;
using sys::CommandServer;
namespace cmdsock = sys::cmdsock;

std::string SockHeader(uint8_t kind, uint8_t topic, uint32_t length) {
  std::string out("QIC1");
  out.push_back(static_cast<char>(kind));
  out.push_back(static_cast<char>(topic));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((length >> shift) & 0xff));
  return out;
}

TEST(CommandFrameReader, ReadsFramesAndRefusesBadOnes) {
  struct Case {
    const char* name;
    std::string bytes;
    CommandFrameReader::Status status;
    std::string text;
  };
  const Case cases[] = {
      {"complete", SockHeader(1, 2, 5) + "hello", CommandFrameReader::Status::kComplete, "hello"},
      {"empty text", SockHeader(2, 1, 0), CommandFrameReader::Status::kComplete, ""},
      {"half a header", SockHeader(1, 2, 5).substr(0, 7), CommandFrameReader::Status::kNeedMore, ""},
      {"half a text", SockHeader(1, 2, 5) + "he", CommandFrameReader::Status::kNeedMore, ""},
      {"bad magic", "XIC1" + SockHeader(1, 2, 0).substr(4), CommandFrameReader::Status::kBadFrame, ""},
      {"bad kind", SockHeader(3, 2, 0), CommandFrameReader::Status::kBadFrame, ""},
      {"bad topic", SockHeader(1, 0, 0), CommandFrameReader::Status::kBadFrame, ""},
      {"over the bound", SockHeader(1, 2, cmdsock::kMaxRequestText + 1), CommandFrameReader::Status::kTooLong, ""},
      {"at the bound", SockHeader(1, 2, cmdsock::kMaxRequestText) + std::string(cmdsock::kMaxRequestText, 'x'),
       CommandFrameReader::Status::kComplete, std::string(cmdsock::kMaxRequestText, 'x')},
      {"utf-8 text", SockHeader(1, 2, 6) + "\xC3\xA9t\xE2\x82\xAC", CommandFrameReader::Status::kComplete,
       "\xC3\xA9t\xE2\x82\xAC"},
      {"overlong form", SockHeader(1, 2, 2) + "\xC0\xAF", CommandFrameReader::Status::kBadUtf8, ""},
      {"surrogate", SockHeader(1, 2, 3) + "\xED\xA0\x80", CommandFrameReader::Status::kBadUtf8, ""},
      {"cut sequence", SockHeader(1, 2, 2) + "\xE2\x82", CommandFrameReader::Status::kBadUtf8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, and one byte at a time: the same outcome.
    CommandFrameReader whole;
    EXPECT_EQ(whole.Feed(c.bytes.data(), c.bytes.size()), c.status);
    CommandFrameReader pieces;
    for (char byte : c.bytes) pieces.Feed(&byte, 1);
    EXPECT_EQ(pieces.GetStatus(), c.status);
    if (c.status == CommandFrameReader::Status::kComplete) {
      EXPECT_EQ(whole.GetRequest().text, c.text);
      EXPECT_EQ(pieces.GetRequest().text, c.text);
    }
  }
  CommandRequest request;
  request.kind = cmdsock::Kind::kRequest;
  request.topic = cmdsock::Topic::kSystem;
  request.text = "x y";
  EXPECT_EQ(sys::EncodeCommandRequest(request), SockHeader(2, 1, 3) + "x y");
  CommandAnswer answer;
  answer.processed = true;
  answer.text = "ok";
  EXPECT_EQ(sys::EncodeCommandAnswer(answer), std::string("QIA1\x01\0\0\0\x02ok", 11));
  // Not processed: the byte holds the command's code, for the client's exit
  // status; a code the byte cannot hold (or none) is 0.
  answer.processed = false;
  answer.code = 17;
  EXPECT_EQ(sys::EncodeCommandAnswer(answer), std::string("QIA1\x11\0\0\0\x02ok", 11));
  answer.code = 300;
  EXPECT_EQ(sys::EncodeCommandAnswer(answer), std::string("QIA1\x00\0\0\0\x02ok", 11));
}

// A server in a fresh runtime folder answering "kind/topic/text".
class CommandSocketServer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = temp.File("run/quillo");
    ::mkdir(temp.File("run").c_str(), 0700);
    socketPath = sys::CommandSocketPath(folder, "Quillo60");
    server.SetHandler([](const CommandRequest& request) {
      CommandAnswer answer;
      answer.processed = request.problem == CommandRequest::Problem::kNone;
      answer.text = std::to_string(static_cast<int>(request.kind)) + "/" +
                    std::to_string(static_cast<int>(request.topic)) + "/" + request.text;
      return answer;
    });
  }

  static CommandRequest Connect(const std::string& text) {
    CommandRequest request;
    request.kind = cmdsock::Kind::kRequest;
    request.topic = cmdsock::Topic::kConnect;
    request.text = text;
    return request;
  }

  int RawConnect() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  TempFolder temp;
  std::string folder;
  std::string socketPath;
  CommandServer server;
};

TEST_F(CommandSocketServer, AnswersRequestsAndKeepsFolderAndSocketPrivate) {
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat(socketPath.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CommandAnswer answer;
  ASSERT_TRUE(sys::SendCommandRequest(socketPath, Connect("cmd=get_cell"), answer));
  EXPECT_TRUE(answer.processed);
  EXPECT_EQ(answer.text, "2/2/cmd=get_cell");

  // Over the bound: refused unread, answered with the problem.
  CommandRequest big = Connect(std::string(cmdsock::kMaxRequestText + 10, 'a'));
  ASSERT_TRUE(sys::SendCommandRequest(socketPath, big, answer));
  EXPECT_FALSE(answer.processed);
  EXPECT_EQ(answer.text, "2/2/");

  server.Stop();
  EXPECT_NE(::access(socketPath.c_str(), F_OK), 0);
}

TEST_F(CommandSocketServer, RefusesUnsafeFoldersAndMissingRuntimeFolder) {
  ::mkdir(folder.c_str(), 0755);
  EXPECT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kUnsafeFolder);
  ::rmdir(folder.c_str());
  const std::string elsewhere = temp.File("elsewhere");
  ::mkdir(elsewhere.c_str(), 0700);
  ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
  EXPECT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kUnsafeFolder);
  EXPECT_FALSE(server.IsListening());

  ScopedEnv unset("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(sys::CommandSocketFolder(), "");
  EXPECT_EQ(server.Start(sys::CommandSocketFolder(), socketPath), CommandServer::StartStatus::kNoFolder);
  ScopedEnv relative("XDG_RUNTIME_DIR", "run");
  EXPECT_EQ(sys::CommandSocketFolder(), "");
  ScopedEnv set("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(sys::CommandSocketFolder(), "/run/user/1000/quillo");
}

TEST_F(CommandSocketServer, RefusesPeersOfAnotherUser) {
  server.SetPeerUid([](int, uid_t& uid) {
    uid = ::geteuid() + 1;
    return true;
  });
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  CommandAnswer answer;
  EXPECT_FALSE(sys::SendCommandRequest(socketPath, Connect("cmd=file_close"), answer,
                                       std::chrono::milliseconds(2000)));
  EXPECT_EQ(server.GetRefusedCount(), 1);

  // Credentials that cannot be read are refused too.
  CommandServer unknown;
  unknown.SetPeerUid([](int, uid_t&) { return false; });
  server.Stop();
  ASSERT_EQ(unknown.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  EXPECT_FALSE(sys::SendCommandRequest(socketPath, Connect("x"), answer, std::chrono::milliseconds(2000)));
  EXPECT_EQ(unknown.GetRefusedCount(), 1);
}

TEST_F(CommandSocketServer, DropsStalledClientWhileServingAnother) {
  server.SetClientTimeout(std::chrono::milliseconds(300));
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  // One client sends half a frame and stops; another sends nothing.
  const int stalled = RawConnect();
  const std::string half = SockHeader(1, 2, 10).substr(0, 6);
  ASSERT_EQ(::send(stalled, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));
  const int silent = RawConnect();

  const auto start = std::chrono::steady_clock::now();
  CommandAnswer answer;
  ASSERT_TRUE(sys::SendCommandRequest(socketPath, Connect("served"), answer));
  EXPECT_EQ(answer.text, "2/2/served");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

  // Both stalled connections are closed by the server, unanswered.
  char byte = 0;
  EXPECT_EQ(::recv(stalled, &byte, 1, 0), 0);
  EXPECT_EQ(::recv(silent, &byte, 1, 0), 0);
  ::close(stalled);
  ::close(silent);
  EXPECT_EQ(server.GetTimedOutCount(), 2);
}

TEST_F(CommandSocketServer, ReplacesStaleSocketAndLeavesLiveOne) {
  ::mkdir(folder.c_str(), 0700);
  // A socket file nobody listens on, as a crashed run leaves it.
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);

  CommandServer second;
  EXPECT_EQ(second.Start(folder, socketPath), CommandServer::StartStatus::kAnotherInstance);
  CommandAnswer answer;
  ASSERT_TRUE(sys::SendCommandRequest(socketPath, Connect("still here"), answer));
  EXPECT_EQ(answer.text, "2/2/still here");

  // A plain file in the socket's place is not removed.
  server.Stop();
  WriteFile(socketPath, "notes");
  EXPECT_EQ(second.Start(folder, socketPath), CommandServer::StartStatus::kPathTaken);
  EXPECT_EQ(ReadFile(socketPath), "notes");
}

TEST_F(CommandSocketServer, RunsJobsThroughTheDispatcherOneAtATime) {
  std::mutex mutex;
  std::deque<CommandServer::Job> jobs;
  server.SetDispatcher([&](CommandServer::Job job) {
    std::lock_guard<std::mutex> lock(mutex);
    jobs.push_back(std::move(job));
  });
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  auto first = std::async(std::launch::async, [&] {
    CommandAnswer answer;
    sys::SendCommandRequest(socketPath, Connect("one"), answer);
    return answer.text;
  });
  auto second = std::async(std::launch::async, [&] {
    CommandAnswer answer;
    sys::SendCommandRequest(socketPath, Connect("two"), answer);
    return answer.text;
  });
  // This thread plays the user-interface thread: it runs the jobs.
  int ran = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ran < 2 && std::chrono::steady_clock::now() < until) {
    CommandServer::Job job;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!jobs.empty()) {
        job = std::move(jobs.front());
        jobs.pop_front();
      }
    }
    if (job) {
      job();
      ++ran;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(first.get(), "2/2/one");
  EXPECT_EQ(second.get(), "2/2/two");
}

}  // namespace

namespace {

// Waits (at most 10 s) until the condition holds.
template <typename Condition>
bool SockEventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Jobs kept for the test to run when it likes, as a busy user-interface
// thread keeps them.
struct HeldJobs {
  std::mutex mutex;
  std::deque<CommandServer::Job> jobs;
  void Hold(CommandServer& server) {
    server.SetDispatcher([this](CommandServer::Job job) {
      std::lock_guard<std::mutex> lock(mutex);
      jobs.push_back(std::move(job));
    });
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(mutex);
    return jobs.size();
  }
  void RunAll() {
    std::deque<CommandServer::Job> now;
    {
      std::lock_guard<std::mutex> lock(mutex);
      now.swap(jobs);
    }
    for (CommandServer::Job& job : now) job();
  }
};

}  // namespace

// A client that hung up while its command waits to run costs the server
// nothing: its loop stays at rest until the answer comes, and goes on
// serving others afterwards.
TEST_F(CommandSocketServer, ClientThatHungUpWhileWaitingIsNotPolled) {
  HeldJobs held;
  held.Hold(server);
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  const int client = RawConnect();
  const std::string frame = sys::EncodeCommandRequest(Connect("long job"));
  ASSERT_EQ(::send(client, frame.data(), frame.size(), 0), static_cast<ssize_t>(frame.size()));
  ASSERT_TRUE(SockEventually([&] { return held.Count() == 1; }));
  ::close(client);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t before = server.GetLoopTurns();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(server.GetLoopTurns() - before, 10u);
  held.RunAll();

  auto next = std::async(std::launch::async, [&] {
    CommandAnswer answer;
    sys::SendCommandRequest(socketPath, Connect("next"), answer, std::chrono::milliseconds(5000));
    return answer.text;
  });
  ASSERT_TRUE(SockEventually([&] { return held.Count() == 1; }));
  held.RunAll();
  EXPECT_EQ(next.get(), "2/2/next");
}

// A command whose client went away before its turn came is not run: one
// that closed its socket, one that gave up waiting, and a client process
// killed while it waited. The command of a client still there runs.
TEST_F(CommandSocketServer, CommandOfAClientGoneAwayIsNotRun) {
  std::mutex mutex;
  std::vector<std::string> ran;
  server.SetHandler([&](const CommandRequest& request) {
    std::lock_guard<std::mutex> lock(mutex);
    ran.push_back(request.text);
    CommandAnswer answer;
    answer.processed = true;
    answer.text = "ran " + request.text;
    return answer;
  });
  HeldJobs held;
  held.Hold(server);
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);

  const int closed = RawConnect();
  const std::string closedFrame = sys::EncodeCommandRequest(Connect("deletelines closed"));
  ASSERT_EQ(::send(closed, closedFrame.data(), closedFrame.size(), 0), static_cast<ssize_t>(closedFrame.size()));
  ASSERT_TRUE(SockEventually([&] { return held.Count() == 1; }));
  ::close(closed);

  auto gaveUp = std::async(std::launch::async, [&] {
    CommandAnswer answer;
    return sys::SendCommandRequest(socketPath, Connect("deletelines gave up"), answer,
                                   std::chrono::milliseconds(100), [] { return false; });
  });
  ASSERT_TRUE(SockEventually([&] { return held.Count() == 2; }));
  EXPECT_FALSE(gaveUp.get());

  // A process of its own that sends its command and waits, killed.
  const std::string killedFrame = sys::EncodeCommandRequest(Connect("deletelines killed"));
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socketPath.c_str());
  const pid_t client = ::fork();
  ASSERT_GE(client, 0);
  if (client == 0) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
    if (::send(fd, killedFrame.data(), killedFrame.size(), 0) != static_cast<ssize_t>(killedFrame.size())) ::_exit(1);
    for (;;) ::pause();
  }
  const bool queued = SockEventually([&] { return held.Count() == 3; });
  ::kill(client, SIGKILL);
  int status = 0;
  ::waitpid(client, &status, 0);
  ASSERT_TRUE(queued);

  auto there = std::async(std::launch::async, [&] {
    CommandAnswer answer;
    sys::SendCommandRequest(socketPath, Connect("get_cell there"), answer, std::chrono::milliseconds(5000));
    return answer.text;
  });
  ASSERT_TRUE(SockEventually([&] { return held.Count() == 4; }));
  held.RunAll();
  EXPECT_EQ(there.get(), "ran get_cell there");
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(ran, std::vector<std::string>{"get_cell there"});
}

// While the program has no descriptor left for a new connection, the server
// waits a while before it tries again instead of turning at full speed, and
// serves the waiting connections once descriptors are free again.
TEST_F(CommandSocketServer, AcceptWithoutDescriptorsBacksOff) {
  server.SetClientTimeout(std::chrono::milliseconds(300));
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  const int waiting = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(waiting, 0);
  rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  const rlimit previous = limit;
  // Every descriptor number below the new limit taken.
  limit.rlim_cur = static_cast<rlim_t>(waiting) + 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  std::vector<int> filler;
  for (int fd = ::dup(waiting); fd >= 0; fd = ::dup(waiting)) filler.push_back(fd);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, socketPath.c_str());
  const int connected = ::connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t before = server.GetLoopTurns();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const uint64_t turns = server.GetLoopTurns() - before;
  for (int fd : filler) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &previous);
  ASSERT_EQ(connected, 0);
  EXPECT_LT(turns, 30u);

  // The connection that waited is taken (and dropped for sending nothing);
  // new ones are served.
  char byte = 0;
  EXPECT_EQ(::recv(waiting, &byte, 1, 0), 0);
  ::close(waiting);
  CommandAnswer answer;
  ASSERT_TRUE(sys::SendCommandRequest(socketPath, Connect("after"), answer));
  EXPECT_EQ(answer.text, "2/2/after");
}

// A command that runs longer than the client's time-out: the client goes on
// waiting while the program still holds the connection, and gets the answer.
TEST_F(CommandSocketServer, ClientWaitsForALongCommandWhileTheProgramWorks) {
  HeldJobs held;
  held.Hold(server);
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  auto answer = std::async(std::launch::async, [&] {
    CommandAnswer out;
    out.text = "no answer";
    sys::SendCommandRequest(socketPath, Connect("import"), out, std::chrono::milliseconds(200));
    return out.text;
  });
  ASSERT_TRUE(SockEventually([&] { return held.Count() == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  held.RunAll();
  EXPECT_EQ(answer.get(), "2/2/import");
}

// The client stops waiting when asked to, and when the program ends the
// connection without an answer; each says which.
TEST_F(CommandSocketServer, ClientStopsWaitingWhenToldOrWhenTheProgramLeaves) {
  HeldJobs held;
  held.Hold(server);
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  int asked = 0;
  CommandAnswer answer;
  EXPECT_FALSE(sys::SendCommandRequest(socketPath, Connect("slow"), answer, std::chrono::milliseconds(100),
                                       [&] { return ++asked < 3; }));
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_EQ(asked, 3);

  auto left = std::async(std::launch::async, [&] {
    CommandAnswer out;
    const bool answered = sys::SendCommandRequest(socketPath, Connect("never"), out, std::chrono::milliseconds(100));
    return answered ? 0 : errno;
  });
  ASSERT_TRUE(SockEventually([&] { return held.Count() == 2; }));
  server.Stop();
  EXPECT_EQ(left.get(), ECONNRESET);
}

// The server holds at most its number of connections; the next ones wait
// in the backlog and are served once places are free.
TEST_F(CommandSocketServer, HoldsAtMostItsNumberOfConnections) {
  server.SetMaxConnections(3);
  server.SetClientTimeout(std::chrono::milliseconds(300));
  ASSERT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kListening);
  std::vector<int> silent;
  for (int i = 0; i < 6; ++i) silent.push_back(RawConnect());
  CommandAnswer answer;
  ASSERT_TRUE(sys::SendCommandRequest(socketPath, Connect("served"), answer));
  EXPECT_EQ(answer.text, "2/2/served");
  EXPECT_EQ(server.GetPeakConnectionCount(), 3u);
  EXPECT_EQ(server.GetTimedOutCount(), 6);
  for (int fd : silent) ::close(fd);
}

// Something else planted at the socket's path (a symbolic link, a file) is
// left as it is and named as the reason there is no server.
TEST_F(CommandSocketServer, LeavesWhatIsPlantedAtTheSocketPath) {
  ::mkdir(folder.c_str(), 0700);
  const std::string target = temp.File("target");
  WriteFile(target, "kept");
  ASSERT_EQ(::symlink(target.c_str(), socketPath.c_str()), 0);
  EXPECT_EQ(server.Start(folder, socketPath), CommandServer::StartStatus::kPathTaken);
  EXPECT_EQ(ReadFile(target), "kept");
  struct stat info {};
  ASSERT_EQ(::lstat(socketPath.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_FALSE(server.IsListening());
}
