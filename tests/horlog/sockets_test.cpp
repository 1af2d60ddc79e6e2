// The socket layer and the TIME client under Wine, over loopback on a port
// the system picks: connects by address and by name, error paths, buffered
// reads and writes, and deleting sockets inside their own notifications.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "error_text.h"
#include "sockets.h"
#include "time_client.h"

namespace {

// Runs real sockets against a listener on the loopback address, all on one thread. Socket
// notifications arrive as window messages, so a test starts an operation, pumps messages until the
// recorded hooks show the result, and then checks it. SocketsTest gives each test a new Listener
// and port; Probe records what a client socket is told, and Owner does the same for CTimeClient.
// The socket window class has to be registered before the first socket is made, which the global
// environment does once for the whole run.
class SocketClass : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_EQ(0, RegisterSocketWindowClass(nullptr, "sock", nullptr, false)); }
  void TearDown() override { ReleaseSocketWindowClass(); }
};
// Registered during static initialisation, before the tests run; the framework takes ownership and
// deletes the object.
const auto *gEnv = ::testing::AddGlobalTestEnvironment(new SocketClass);

// Pumps this thread's messages until done() or the time limit.
bool PumpUntil(const std::function<bool()> &done, DWORD ms = 5000) {
  const DWORD start = GetTickCount();
  // The condition is tested before the time limit, so a result that arrives during the last round
  // still counts.
  while (!done()) {
    // Unsigned subtraction stays right when the tick count wraps: a start of 0xFFFFFFF0 and a
    // current count of 0x10 give 32 ms.
    if (GetTickCount() - start > ms) return false;
    MSG msg;
    // The queue is emptied before the wait below, which wakes for new input and not for messages
    // already seen there.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // The 10 ms limit makes done() run again even without messages, which conditions that poll a
    // socket depend on.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// The condition never holds, so this runs for the whole time; it serves to show that something
// does not happen.
void Pump(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// A listener that keeps every accepted connection and can send on it.
class Listener : public CNotifySocket {
 public:
  Listener() : CNotifySocket(SOCK_STREAM) {}
  ~Listener() override {
    // The listener owns the accepted sockets, so tests may close them but must not delete them.
    for (CNotifySocket *s : accepted) delete s;
  }
  void OnAccept(int) override {
    if (CNotifySocket *s = Accept()) accepted.push_back(s);
  }
  std::vector<CNotifySocket *> accepted;
};

// Records every hook; an optional action runs inside a chosen hook.
class Probe : public CBufferedSocket {
 public:
  Probe(int readSize = 1024, int writeSize = 1024) : CBufferedSocket(readSize, writeSize) {}
  void OnConnect(int error) override {
    // Recorded before the action runs, because the action may delete this probe; no member may be
    // used after it.
    connects.push_back(error);
    if (onConnect) onConnect();
  }
  void OnClose(int error) override {
    closes.push_back(error);
    if (onClose) onClose();
  }
  // The three forms of OnError feed one list, so a test can count the reports whichever form the
  // socket used.
  void OnError() override { texts.push_back(LastErrorText()); }
  void OnError(int error) override { texts.push_back(ErrorText(error)); }
  void OnError(const char *text) override { texts.push_back(text); }
  void OnDataArrived() override { ++arrivals; }
  void OnAllSent() override { ++allSent; }

  std::vector<int> connects, closes;
  std::vector<std::string> texts;
  int arrivals = 0;
  int allSent = 0;
  std::function<void()> onConnect, onClose;
};

class SocketsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener.reset(new Listener);
    // Port 0 lets the system choose a free port, which can be read back only once the socket is
    // listening.
    ASSERT_EQ(0, listener->Listen(0));
    port = listener->LocalPort();
    ASSERT_NE(0, port);
  }
  std::unique_ptr<Listener> listener;
  int port = 0;
};

TEST_F(SocketsTest, TimeServiceResolves) {
  const servent *sv = getservbyname("time", "tcp");
  ASSERT_NE(nullptr, sv);
  // The port comes in network byte order, so it is swapped before the comparison.
  EXPECT_EQ(37, ntohs(sv->s_port));
}

TEST_F(SocketsTest, DottedAddressConnectsWithoutLookup) {
  Probe p;
  ASSERT_EQ(0, p.ConnectHost("127.0.0.1", port));
  EXPECT_FALSE(p.LookupPending());
  // The client's connect and the listener's accept are separate notifications in no fixed order,
  // so both are awaited.
  ASSERT_TRUE(PumpUntil([&] { return !p.connects.empty() && !listener->accepted.empty(); }));
  EXPECT_EQ(0, p.connects[0]);
}

TEST_F(SocketsTest, LocalhostIsLookedUpThenConnects) {
  Probe p;
  ASSERT_EQ(0, p.ConnectHost("localhost", port));
  EXPECT_TRUE(p.LookupPending());
  ASSERT_TRUE(PumpUntil([&] { return !p.connects.empty(); }));
  EXPECT_EQ(0, p.connects[0]);
  EXPECT_FALSE(p.LookupPending());
}

TEST_F(SocketsTest, ZeroAddressIsRefused) {
  Probe p;
  EXPECT_EQ(-1, p.ConnectHost("0.0.0.0", port));
  EXPECT_EQ(WSAEINVAL, p.LastError());
  ASSERT_EQ(1u, p.texts.size());
  EXPECT_EQ("Invalid numeric IP address: 0.0.0.0", p.texts[0]);
}

TEST_F(SocketsTest, UnknownServiceGivesItsTextAndNoConnection) {
  Probe p;
  EXPECT_EQ(-1, p.Connect("127.0.0.1", "no-such-service", "tcp"));
  ASSERT_EQ(1u, p.texts.size());
  // Only the start is compared, because the rest of the text depends on the lookup error.
  EXPECT_EQ(0u, p.texts[0].find("Unable to find service name \"no-such-service\": ")) << p.texts[0];
  // Leaves time for an unwanted connection or a late OnConnect to show up before the lists are
  // checked.
  Pump(200);
  EXPECT_TRUE(listener->accepted.empty());
  EXPECT_TRUE(p.connects.empty());
}

TEST_F(SocketsTest, UnknownHostEndsInOnConnectWithTheLookupError) {
  Probe p;
  ASSERT_EQ(0, p.ConnectHost("no-such-host.invalid", port));
  // A name lookup may go out to a resolver, hence the longer limit; resolvers also differ in which
  // of the two errors they give for a missing name.
  ASSERT_TRUE(PumpUntil([&] { return !p.connects.empty(); }, 20000));
  EXPECT_TRUE(p.connects[0] == WSAHOST_NOT_FOUND || p.connects[0] == WSANO_DATA) << p.connects[0];
}

TEST_F(SocketsTest, RefusedConnectionReportsTheError) {
  const int closedPort = port;
  // Destroying the listener leaves nothing listening on the port. ConnectHost still returns 0, and
  // the refusal comes later through OnConnect.
  listener.reset();
  Probe p;
  ASSERT_EQ(0, p.ConnectHost("127.0.0.1", closedPort));
  ASSERT_TRUE(PumpUntil([&] { return !p.connects.empty(); }));
  EXPECT_EQ(WSAECONNREFUSED, p.connects[0]);
}

TEST_F(SocketsTest, DeletingDuringALookupIsSafe) {
  for (int i = 0; i < 5; ++i) {
    Probe *p = new Probe;
    // Even rounds use a name that does not exist and odd ones a name that does, so both failed and
    // successful lookups end without their socket.
    ASSERT_EQ(0, p->ConnectHost(i % 2 ? "localhost" : "no-such-host.invalid", port));
    delete p;
  }
  // The lookups finish after their sockets are gone.
  Pump(1500);
  Probe q;
  ASSERT_EQ(0, q.ConnectHost("localhost", port));
  ASSERT_TRUE(PumpUntil([&] { return !q.connects.empty(); }));
}

TEST_F(SocketsTest, DeletingInsideOnConnectAndOnCloseIsSafe) {
  Probe *a = new Probe;
  bool deleted = false;
  a->onConnect = [&] {
    delete a;
    deleted = true;
  };
  ASSERT_EQ(0, a->ConnectHost("127.0.0.1", port));
  ASSERT_TRUE(PumpUntil([&] { return deleted; }));

  Probe *b = new Probe;
  bool closed = false;
  b->onClose = [&] {
    delete b;
    closed = true;
  };
  ASSERT_EQ(0, b->ConnectHost("127.0.0.1", port));
  // The first probe's connection is in the list too, so the second entry is the one that belongs
  // to b.
  ASSERT_TRUE(PumpUntil([&] { return listener->accepted.size() >= 2; }));
  listener->accepted.back()->Close();
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  Pump(200);
}

TEST_F(SocketsTest, WriteOfTheFreeSpaceFitsAndOneMoreByteDoesNot) {
  Probe p(16, 8);
  // Write returns the free space left, not the bytes taken: 8 - 8 = 0 here, and 8 - 5 = 3 for
  // "hello" below, where -1 means the length up to the terminating zero.
  EXPECT_EQ(0, p.Write("12345678", 8));
  EXPECT_EQ(8, p.WriteCount());
  Probe q(16, 8);
  EXPECT_EQ(-1, q.Write("123456789", 9));
  EXPECT_EQ(WSAENOBUFS, q.LastError());
  // A write that does not fit is refused whole; none of the nine bytes is queued.
  EXPECT_EQ(0, q.WriteCount());
  EXPECT_EQ(3, q.Write("hello", -1));
}

TEST_F(SocketsTest, QueuedWritesAreSentFromTheMessageLoop) {
  Probe p;
  ASSERT_EQ(0, p.ConnectHost("127.0.0.1", port));
  ASSERT_TRUE(PumpUntil([&] { return !p.connects.empty() && !listener->accepted.empty(); }));
  // The call only queues the bytes; they leave while messages are pumped, and OnAllSent reports an
  // empty queue.
  p.Write("ping", -1);
  ASSERT_TRUE(PumpUntil([&] { return p.allSent > 0; }));
  EXPECT_EQ(0, p.WriteCount());
  char buf[8] = {};
  ASSERT_TRUE(PumpUntil([&] { return listener->accepted[0]->Read(buf, 4) == 4; }));
  EXPECT_EQ(std::string("ping"), std::string(buf, 4));
}

TEST_F(SocketsTest, FullReadBufferIsKeptAndReadingReArmsTheNotification) {
  Probe p(4, 16);
  ASSERT_EQ(0, p.ConnectHost("127.0.0.1", port));
  ASSERT_TRUE(PumpUntil([&] { return !p.connects.empty() && !listener->accepted.empty(); }));
  ASSERT_EQ(10, listener->accepted[0]->Write("abcdefghij", 10));
  // Four of the ten bytes fill the buffer and the other six wait in the system. The 300 ms of
  // pumping shows that nothing overwrites or extends the four.
  ASSERT_TRUE(PumpUntil([&] { return p.ReadCount() == 4; }));
  Pump(300);
  EXPECT_EQ(4, p.ReadCount());
  std::string got;
  char buf[4];
  ASSERT_TRUE(PumpUntil([&] {
    int n = p.Read(buf, sizeof buf);
    // An empty or failed read adds nothing and the pumping goes on. Full reads would bring 4, 4
    // and 2 bytes.
    got.append(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return got.size() >= 10;
  }));
  EXPECT_EQ("abcdefghij", got);
}

// ---- the TIME client over the same loopback ----

class Owner : public TimeClientOwner {
 public:
  void OnClientConnected(int error) override { connected.push_back(error); }
  void OnClientReply(uint32_t reply) override {
    replies.push_back(reply);
    // The owner deletes the client inside the client's own callback, so CTimeClient must not touch
    // its members after making this call.
    delete client;
    client = nullptr;
  }
  void OnClientClosed(int error) override {
    closed.push_back(error);
    delete client;
    client = nullptr;
  }
  void SetStatus(const std::string &text) override { statuses.push_back(text); }
  CTimeClient *client = nullptr;
  std::vector<int> connected, closed;
  std::vector<uint32_t> replies;
  std::vector<std::string> statuses;
};

class TimeClientTest : public SocketsTest {
 protected:
  void Connect() {
    owner.client = new CTimeClient(&owner, 1024, 1024);
    ASSERT_EQ(0, owner.client->ConnectHost("127.0.0.1", port));
    ASSERT_TRUE(PumpUntil([&] { return !owner.connected.empty() && !listener->accepted.empty(); }));
  }
  // Valid only after Connect, which waits until the listener has accepted the connection.
  CNotifySocket &Server() { return *listener->accepted[0]; }
  Owner owner;
};

TEST_F(TimeClientTest, TakesOneReplyFromEightBytes) {
  Connect();
  // The first four bytes are 2208988800 in big-endian order. The last four would make a second
  // reply of 1 if the client went on reading.
  const unsigned char bytes[8] = {0x83, 0xAA, 0x7E, 0x80, 0, 0, 0, 1};
  ASSERT_EQ(8, Server().Write(bytes, 8));
  ASSERT_TRUE(PumpUntil([&] { return !owner.replies.empty(); }));
  Pump(300);
  ASSERT_EQ(1u, owner.replies.size());
  EXPECT_EQ(2208988800u, owner.replies[0]);
  EXPECT_TRUE(owner.closed.empty());
}

TEST_F(TimeClientTest, ReplyInTwoPiecesIsTakenOnceWhole) {
  Connect();
  const unsigned char bytes[4] = {0x83, 0xAA, 0x7E, 0x81};
  ASSERT_EQ(3, Server().Write(bytes, 3));
  // Three bytes are not enough for a reply, so the client has to keep them until the fourth
  // arrives.
  Pump(300);
  EXPECT_TRUE(owner.replies.empty());
  ASSERT_EQ(1, Server().Write(bytes + 3, 1));
  ASSERT_TRUE(PumpUntil([&] { return !owner.replies.empty(); }));
  EXPECT_EQ(2208988801u, owner.replies[0]);
}

TEST_F(TimeClientTest, ReplyFollowedAtOnceByCloseIsStillTaken) {
  Connect();
  const unsigned char bytes[4] = {0, 0, 0, 0};
  ASSERT_EQ(4, Server().Write(bytes, 4));
  Server().Close();
  // Waiting for either outcome ends the pumping at once if the close is wrongly reported ahead of
  // the data.
  ASSERT_TRUE(PumpUntil([&] { return !owner.replies.empty() || !owner.closed.empty(); }));
  ASSERT_EQ(1u, owner.replies.size());
  // Zero is a valid reply value, so the number of replies, not the value, tells whether one came.
  EXPECT_EQ(0u, owner.replies[0]);
}

TEST_F(TimeClientTest, CloseWithoutFourBytesIsReported) {
  Connect();
  // Two of the four bytes arrive before the close, so the partial reply must be dropped and the
  // close passed to the owner.
  ASSERT_EQ(2, Server().Write("ab", 2));
  Server().Close();
  ASSERT_TRUE(PumpUntil([&] { return !owner.closed.empty(); }));
  EXPECT_TRUE(owner.replies.empty());
}

}  // namespace
