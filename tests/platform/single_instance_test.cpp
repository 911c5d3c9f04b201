/*
 * Checks that one process at a time owns a place (a folder plus a display key) and that later
 * starts can hand it a message over a Unix socket. The lock tests fork, because ownership has to
 * be seen from another process. The socket tests start a HandoverServer and poll it with
 * ReadPendingHandovers while a thread or a forked child plays the client, since a sender waits for
 * an answer that comes only while the server is being read. The rest covers bad, silent and
 * foreign clients, leftover socket files and the key that keeps displays apart.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "support/temp_folder.h"

namespace glanc {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary folder, so locks and sockets of different tests cannot meet
// although they share the key test-0.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = temp_.path();
    place_ = {folder_, "test-0"};
  }
  std::string SocketPath() const { return place_.SocketPath(); }

  // Sends message from a thread while the test serves, so the server side can answer.
  bool SendServed(HandoverServer& server, const std::string& message,
                  std::vector<std::string>& received) {
    bool answered = false;
    std::thread sender([&] { answered = SendHandover(place_, message, 1000, 5000); });
    // A read with nothing waiting returns at once, so the loop pauses 10 ms between tries. It
    // gives up after 200 rounds, which lets a broken sender fail the test instead of hanging it.
    for (int i = 0; i < 200 && received.empty(); i++) {
      received = ReadPendingHandovers(server, 500);
      if (received.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // answered is a plain bool written by the sender thread; the join makes it valid to read
    // afterwards.
    sender.join();
    return answered;
  }

  // Declared first and therefore destroyed last, after the members that hold its path.
  test::TempFolder temp_{"si"};
  std::string folder_;
  InstancePlace place_;
};

// Runs fn in a child process and returns its exit code.
template <class Fn>
int InChild(Fn fn) {
  pid_t pid = ::fork();
  // _exit skips the exit handlers and the destructors of the fixture copied by fork, so the child
  // cannot delete the temporary folder that the parent still uses.
  if (pid == 0) _exit(fn());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which no exit code can equal because those are 0 to 255.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SingleInstanceTest, LockIsHeldUntilReleasedOrTheOwnerDies) {
  InstanceLock lock;
  ASSERT_EQ(TakeInstanceLock(place_, lock), LockState::Owned);
  // flock is per open file: another process sees the lock held.
  EXPECT_EQ(InChild([&] {
              InstanceLock other;
              return static_cast<int>(TakeInstanceLock(place_, other));
            }),
            static_cast<int>(LockState::HeldElsewhere));
  // The same lock object is taken again further down, so Release has to leave it reusable.
  lock.Release();
  EXPECT_EQ(InChild([&] {
              InstanceLock other;
              return static_cast<int>(TakeInstanceLock(place_, other));
            }),
            static_cast<int>(LockState::Owned));

  // A child that holds the lock and is killed leaves it free.
  int ready[2];
  // The pipe lets the parent wait until the child has tried for the lock; without it the parent
  // might try first and win.
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    InstanceLock held;
    char c = TakeInstanceLock(place_, held) == LockState::Owned ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    // Keeps the lock held until SIGKILL, which runs no destructor, so the kernel alone frees the
    // lock.
    for (;;) ::pause();
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(TakeInstanceLock(place_, lock), LockState::HeldElsewhere);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // waitpid has returned, so the child is gone and its descriptors are closed; trying right after
  // the kill could still find the lock held.
  EXPECT_EQ(TakeInstanceLock(place_, lock), LockState::Owned);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(SingleInstanceTest, LockIsNotInheritedByStartedPrograms) {
  InstanceLock lock;
  ASSERT_EQ(TakeInstanceLock(place_, lock), LockState::Owned);
  // An flock lives as long as some descriptor of its open file. Close-on-exec keeps a started
  // program from holding the lock after the owner has ended.
  int flags = ::fcntl(lock.fd, F_GETFD);
  EXPECT_TRUE(flags & FD_CLOEXEC);
}

TEST_F(SingleInstanceTest, LockRefusesAMissingFolderOrALinkedLockFile) {
  InstanceLock lock;
  EXPECT_EQ(TakeInstanceLock(InstancePlace{folder_ + "/missing", "test-0"}, lock),
            LockState::Unavailable);
  // The link's target does not exist, so an open that followed the link could create it; the last
  // check shows that nothing was made there.
  fs::create_symlink("/tmp/elsewhere-glanc-lock", place_.LockPath());
  EXPECT_EQ(TakeInstanceLock(place_, lock), LockState::Unavailable);
  EXPECT_FALSE(fs::exists("/tmp/elsewhere-glanc-lock"));
}

TEST_F(SingleInstanceTest, MessagesAreHandedOverAndAnswered) {
  HandoverServer server;
  std::string error;
  ASSERT_TRUE(StartHandoverServer(place_, server, error)) << error;
  struct stat st;
  ASSERT_EQ(::stat(SocketPath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // The mask 077 picks the permission bits of group and others, all of which must be off.
  EXPECT_EQ(st.st_mode & 077, 0u);

  // The three messages are a path with a space, the empty message, which is valid too, and the
  // longest one allowed: a slash plus kMaxHandoverLength - 1 letters.
  for (std::string message : {std::string("/pics/a b.png"), std::string(),
                              "/" + std::string(kMaxHandoverLength - 1, 'x')}) {
    std::vector<std::string> received;
    EXPECT_TRUE(SendServed(server, message, received));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], message);
  }
  // Nothing waits: the call returns at once with nothing.
  EXPECT_TRUE(ReadPendingHandovers(server).empty());
}

TEST_F(SingleInstanceTest, BadMessagesAreDroppedUnanswered) {
  HandoverServer server;
  std::string error;
  // One server takes all the cases, so a dropped message must also leave it able to deal with the
  // next client.
  ASSERT_TRUE(StartHandoverServer(place_, server, error)) << error;

  struct Case {
    const char* what;
    // A std::string, because the third case has a NUL inside that would end a C string after two
    // bytes; its explicit length of 4 keeps the rest. The second case is one byte over the limit.
    std::string bytes;
  };
  const Case cases[] = {
      {"relative path", "pics/a.png"},
      {"too long", "/" + std::string(kMaxHandoverLength, 'x')},
      {"NUL inside", std::string("/a\0b", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(IsValidHandover(c.bytes));
    EXPECT_FALSE(SendHandover(place_, c.bytes));  // the sender refuses it already
    // A raw client sending it anyway gets no answer and the server takes nothing.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, SocketPath().c_str());
    // The kernel completes the connection from the listen queue, so this thread can connect before
    // it starts reading as the server.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Sends from its own thread because a long message can fill the socket buffer and block until
    // the server reads. The shutdown marks the end of the message, and MSG_NOSIGNAL turns a server
    // that has already hung up into an error instead of a SIGPIPE.
    std::thread writer([&] {
      (void)!::send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL);
      ::shutdown(fd, SHUT_WR);
    });
    std::vector<std::string> got = ReadPendingHandovers(server, 1000);
    writer.join();
    EXPECT_TRUE(got.empty());
    char answer = 0;
    // End of file (0) and a reset connection (-1) both mean that no answer came.
    EXPECT_LE(::read(fd, &answer, 1), 0);
    ::close(fd);
  }
}

TEST_F(SingleInstanceTest, ASilentPeerDoesNotHoldTheServer) {
  HandoverServer server;
  std::string error;
  ASSERT_TRUE(StartHandoverServer(place_, server, error)) << error;
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, SocketPath().c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  (void)!::write(fd, "/half", 5);  // never ends its message
  // The client neither closes nor shuts down its side, so no end of message arrives; the read must
  // give up by itself and not return the half message.
  EXPECT_TRUE(ReadPendingHandovers(server, 50).empty());
  ::close(fd);
}

TEST_F(SingleInstanceTest, AStaleSocketIsReplacedByTheNewOwner) {
  // What a killed owner leaves behind: a socket file nobody listens on.
  {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, SocketPath().c_str());
    // bind creates the socket file, and closing the descriptor does not remove it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
  }
  ASSERT_TRUE(fs::exists(SocketPath()));
  // Nobody answers there: the sender gives up.
  EXPECT_FALSE(SendHandover(place_, "/x.png", 100, 100));

  HandoverServer server;
  std::string error;
  ASSERT_TRUE(StartHandoverServer(place_, server, error)) << error;
  std::vector<std::string> received;
  EXPECT_TRUE(SendServed(server, "/x.png", received));
  EXPECT_EQ(received, std::vector<std::string>{"/x.png"});

  // An orderly stop removes the socket file, unlike the killed owner imitated above.
  server.Stop();
  EXPECT_FALSE(fs::exists(SocketPath()));
}

TEST_F(SingleInstanceTest, ASenderWaitsForAnOwnerThatIsStillStarting) {
  HandoverServer server;
  bool answered = false;
  std::thread sender([&] { answered = SendHandover(place_, "/late.png", 3000, 5000); });
  // The pause lets the sender meet a place without a socket, so it succeeds only if it keeps
  // trying until the server is up.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string error;
  ASSERT_TRUE(StartHandoverServer(place_, server, error)) << error;
  std::vector<std::string> received;
  for (int i = 0; i < 500 && received.empty(); i++) {
    received = ReadPendingHandovers(server, 500);
    if (received.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sender.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(received, std::vector<std::string>{"/late.png"});
}

TEST_F(SingleInstanceTest, MessagesFromAnotherUserAreDropped) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  HandoverServer server;
  std::string error;
  ASSERT_TRUE(StartHandoverServer(place_, server, error)) << error;
  // Open the way on purpose, as a careless setup would: the peer check still holds.
  ::chmod(folder_.c_str(), 0755);
  ::chmod(SocketPath().c_str(), 0666);
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group goes first: once the user id is no longer root, the process may not change its
    // group.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(2);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, SocketPath().c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
    (void)!::write(fd, "/evil.png", 9);
    ::shutdown(fd, SHUT_WR);
    char answer = 0;
    // Exit code 4 means that one answer byte arrived; end of file or an error gives 0, the
    // expected result.
    _exit(::read(fd, &answer, 1) == 1 ? 4 : 0);
  }
  std::vector<std::string> got;
  // The child blocks in its read until the server deals with the connection, so the loop serves
  // and then checks for the child's end with WNOHANG instead of waiting for it.
  for (int i = 0; i < 100; i++) {
    auto batch = ReadPendingHandovers(server, 200);
    got.insert(got.end(), batch.begin(), batch.end());
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      EXPECT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0) << "2/3: setup failed, 4: the server answered";
      // Marks the child as already waited for, so the block after the loop does not signal a pid
      // that is no longer its own.
      pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (pid > 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ADD_FAILURE() << "the other user's client did not end";
  }
  EXPECT_TRUE(got.empty());
}

TEST_F(SingleInstanceTest, ATooLongSocketPathIsReported) {
  // The folder name of 120 letters alone exceeds the 108 bytes that Linux gives sun_path, yet it
  // is a valid name on disk.
  std::string deep = folder_ + "/" + std::string(120, 'd');
  fs::create_directories(deep);
  HandoverServer server;
  std::string error;
  InstancePlace place{deep, "test-0"};
  EXPECT_FALSE(StartHandoverServer(place, server, error));
  EXPECT_NE(error.find("too long"), std::string::npos);
  EXPECT_FALSE(SendHandover(place, "/a", 50, 50));
}

// An empty variable counts like an unset one. In the X11 name the screen number after the colon is
// dropped and the colon becomes an underscore, so localhost:10.0 gives localhost_10; slashes
// become underscores as well.
TEST(DisplayKeyTest, NamesOneDisplayInAFileName) {
  struct Case {
    const char* wayland;
    const char* x11;
    const char* key;
  } cases[] = {
      {nullptr, ":0", "_0"},
      {nullptr, ":0.1", "_0"},  // every screen of a display is the same display
      {nullptr, ":12", "_12"},
      {nullptr, "localhost:10.0", "localhost_10"},
      {nullptr, "host.example:1", "host.example_1"},  // a dot before the colon stays
      {"wayland-0", ":0", "wayland-0"},               // a Wayland session wins over XWayland
      {"", ":3", "_3"},
      {"/run/user/1000/wayland-1", nullptr, "_run_user_1000_wayland-1"},
      {nullptr, "../../x:1", ".._.._x_1"},  // never a folder separator
      {nullptr, nullptr, "none"},
      {"", "", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DisplayKey(c.wayland, c.x11), c.key)
        << (c.wayland ? c.wayland : "-") << " " << (c.x11 ? c.x11 : "-");
  }
  // A name of 300 letters is cut to the maximum length, which bounds the file names built from the
  // key.
  EXPECT_EQ(DisplayKey(nullptr, std::string(300, 'd').c_str()).size(), kMaxDisplayKeyLength);
}

TEST_F(SingleInstanceTest, EachDisplayHasItsOwnLockAndSocket) {
  // Same folder, different key: only the key keeps the two locks and sockets apart.
  InstancePlace other{folder_, "test-1"};
  InstanceLock lock;
  InstanceLock otherLock;
  ASSERT_EQ(TakeInstanceLock(place_, lock), LockState::Owned);
  EXPECT_EQ(TakeInstanceLock(other, otherLock), LockState::Owned);
  HandoverServer server;
  std::string error;
  ASSERT_TRUE(StartHandoverServer(place_, server, error)) << error;
  // Nobody listens for the other display: a start there gets no answer and runs its own.
  EXPECT_FALSE(SendHandover(other, "/x.png", 100, 100));
  EXPECT_TRUE(ReadPendingHandovers(server).empty());
  std::vector<std::string> received;
  EXPECT_TRUE(SendServed(server, "/y.png", received));
  EXPECT_EQ(received, std::vector<std::string>{"/y.png"});
}

}  // namespace
}  // namespace glanc
