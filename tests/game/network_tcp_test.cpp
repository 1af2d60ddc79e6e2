// The TCP transport on 127.0.0.1: a host and clients in one process, and raw
// sockets for the bytes on the wire. The host answers queries and joins from
// a thread of its own while a client waits.
#include <gtest/gtest.h>
#include <winsock2.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net_format.h"
#include "net_tcp.h"

using namespace netfmt;

namespace {

using Transport = std::unique_ptr<KXNetTransport>;

Transport Make(u16 port, u16 protocol = 0, u16 maxPlayers = 4) {
  Transport t(KXNetCreateTcpTransport(port, "127.255.255.255"));
  EXPECT_EQ(1, t->Init(maxPlayers, protocol));
  return t;
}

// Keeps the host answering while `work` runs on this thread.
template <class F>
void WhileHostAnswers(KXNetTransport &host, F work) {
  std::atomic<bool> done(false);
  std::thread t([&] {
    while (!done) {
      host.EnumeratePlayers();
      Sleep(2);
    }
  });
  work();
  done = true;
  t.join();
}

struct Got {
  int size = -1;
  Frame f;
};

// The next message within two seconds; size -1 when none came.
Got Next(KXNetTransport &t, u16 length = kLong) {
  Got g;
  for (int i = 0; i < 400 && g.size < 0; ++i) {
    g.size = t.Receive(g.f.bytes, length);
    if (g.size < 0) Sleep(5);
  }
  return g;
}

// Nothing arrives within a quarter of a second.
bool Quiet(KXNetTransport &t) {
  Frame f;
  for (int i = 0; i < 50; ++i) {
    if (t.Receive(f.bytes, kLong) >= 0) return false;
    Sleep(5);
  }
  return true;
}

bool IsLeft(const Got &g, i32 number) {
  return g.size == kLong && g.f.code() == MSG_PLAYERLEFT && GetNumber(g.f, kLong) == number;
}

u32 Join(KXNetTransport &host, KXNetTransport &client, const char *name, const char *session) {
  u32 r = KXNET_FAILED;
  WhileHostAnswers(host, [&] {
    std::vector<std::string> sessions = client.Sessions();
    for (size_t i = 0; i < sessions.size(); ++i)
      if (sessions[i] == session) r = client.Connect(KXNET_JOIN, name, u8(i));
  });
  return r;
}

// A raw socket to the host's port, for the bytes on the wire.
struct Raw {
  SOCKET s = INVALID_SOCKET;
  explicit Raw(u16 port) {
    s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    EXPECT_EQ(0, connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a));
    DWORD ms = 2000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char *>(&ms), sizeof ms);
  }
  ~Raw() {
    if (s != INVALID_SOCKET) closesocket(s);
  }
  void Write(const std::vector<u8> &bytes) {
    ASSERT_EQ(int(bytes.size()), send(s, reinterpret_cast<const char *>(bytes.data()), int(bytes.size()), 0));
  }
  std::vector<u8> Read(size_t n) {
    std::vector<u8> out;
    char buf[256];
    while (out.size() < n) {
      int got = recv(s, buf, int(std::min<size_t>(sizeof buf, n - out.size())), 0);
      if (got <= 0) break;
      out.insert(out.end(), buf, buf + got);
    }
    return out;
  }
  // Closes with a reset instead of a clean end.
  void Reset() {
    linger l = {1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&l), sizeof l);
    closesocket(s);
    s = INVALID_SOCKET;
  }
};

// Pumps the host until it lists that many players.
void Admit(KXNetTransport &host, int players) {
  for (int i = 0; i < 400 && host.EnumeratePlayers() < players; ++i) Sleep(5);
}

class NetTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
  }
  void TearDown() override { WSACleanup(); }
};

TEST_F(NetTcp, FramesCarALengthPrefixAndKeepTheirBoundaries) {
  const u16 port = 47321;
  Transport host = Make(port);
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  Raw raw(port);
  // Handshake: the name, then the number the host gives.
  raw.Write({3, 0, 'R', 'a', 'w'});
  Admit(*host, 2);
  EXPECT_EQ((std::vector<u8>{1, 0, 1}), raw.Read(3));

  Frame state(MSG_CARSTATE);
  Put16(state.bytes + 2, 7);
  ASSERT_EQ(1, host->Send(KXNET_TO_OTHERS, state.bytes, kShort));
  std::vector<u8> wire = raw.Read(2 + kShort);
  ASSERT_EQ(size_t(2 + kShort), wire.size());
  EXPECT_EQ((std::vector<u8>{0x32, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00}),
            std::vector<u8>(wire.begin(), wire.begin() + 7));
  EXPECT_EQ(std::vector<u8>(kShort - 4, 0), std::vector<u8>(wire.begin() + 6, wire.end()));
  ASSERT_EQ(1, host->Send(KXNET_TO_OTHERS, nullptr, 0));
  EXPECT_EQ((std::vector<u8>{0, 0}), raw.Read(2));

  // A message in two pieces and two messages in one piece each come whole;
  // an empty message comes as an empty one.
  std::vector<u8> first = {0xB6, 0x00, 0x0B, 0x00};
  first.resize(2 + 100, 0x5A);
  raw.Write(first);
  Sleep(20);
  EXPECT_EQ(-1, host->Receive(state.bytes, kLong));
  std::vector<u8> rest(82, 0x5A);
  const u8 more[] = {0x02, 0x00, 0x0C, 0x00, 0x00, 0x00};
  rest.insert(rest.end(), more, more + sizeof more);
  raw.Write(rest);
  Got a = Next(*host);
  EXPECT_EQ(kLong, a.size);
  EXPECT_EQ(MSG_SYNCHRO, a.f.code());
  EXPECT_EQ(0x5A, a.f.bytes[kLong - 1]);
  Got b = Next(*host);
  EXPECT_EQ(2, b.size);
  EXPECT_EQ(MSG_ENTERNET, b.f.code());
  Got empty = Next(*host);
  EXPECT_EQ(0, empty.size);

  // A length beyond the longest message ends that connection.
  raw.Write({0xB7, 0x00, 0x01, 0x00});
  EXPECT_TRUE(IsLeft(Next(*host), 1));
}

TEST_F(NetTcp, FindsSessionsOnLoopbackAndByBroadcast) {
  struct Case {
    u16 protocol;
    u16 port;
  } cases[] = {{0, 47322}, {1, 47323}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.protocol);
    Transport host = Make(c.port, c.protocol);
    Transport client = Make(c.port, c.protocol);
    EXPECT_EQ((std::vector<std::string>{"loopback", "LAN"}), host->Protocols());
    EXPECT_LE(host->HostName().size(), 14u);
    EXPECT_FALSE(host->HostName().empty());
    std::vector<std::string> none;
    WhileHostAnswers(*host, [&] { none = client->Sessions(); });
    EXPECT_TRUE(none.empty());
    ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
    EXPECT_EQ(1u, Join(*host, *client, "Me", "Boss"));
    EXPECT_EQ(2, host->EnumeratePlayers());

    Frame state(MSG_CARSTATE);
    Put16(state.bytes + 2, 1);
    ASSERT_EQ(1, client->Send(KXNET_TO_SERVER, state.bytes, kShort));
    Got got = Next(*host, kShort);
    EXPECT_EQ(kShort, got.size);
    EXPECT_EQ(MSG_CARSTATE, got.f.code());
    EXPECT_EQ(0, host->Send(KXNET_TO_SERVER, state.bytes, kShort));
  }
  Transport bad(KXNetCreateTcpTransport(47324));
  EXPECT_EQ(0, bad->Init(4, 2));
}

TEST_F(NetTcp, DeparturesBecomeLeaveNoticesOnlyOnce) {
  const u16 port = 47325;
  Transport host = Make(port);
  Transport a = Make(port), b = Make(port), c = Make(port);
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  EXPECT_EQ(KXNET_FAILED, Make(port)->Connect(KXNET_CREATE, "Other", 0));  // port taken
  EXPECT_EQ(KXNET_FAILED, a->Connect(KXNET_JOIN, "Me", 9));               // no such session
  ASSERT_EQ(1u, Join(*host, *a, "Me", "Boss"));
  ASSERT_EQ(2u, Join(*host, *b, "You", "Boss"));
  ASSERT_EQ(3u, Join(*host, *c, "Him", "Boss"));

  // A closes: the host hears of player 1 once, the other clients nothing.
  a->Close();
  EXPECT_TRUE(IsLeft(Next(*host), 1));
  EXPECT_TRUE(Quiet(*host));
  EXPECT_TRUE(Quiet(*b));
  host->DestroyPlayer("Me");
  EXPECT_EQ(3, host->EnumeratePlayers());

  // B's notice is waiting when the host removes B: it is never delivered.
  b->Close();
  Sleep(100);
  host->EnumeratePlayers();
  host->DestroyPlayer("You");
  EXPECT_TRUE(Quiet(*host));

  // The host removes C, still connected: C's session ends, silently for the host.
  host->DestroyPlayer("Him");
  EXPECT_TRUE(IsLeft(Next(*c), 0));
  EXPECT_EQ(0, c->Send(KXNET_TO_SERVER, Frame(MSG_SYNCHRO).bytes, kLong));
  EXPECT_TRUE(Quiet(*host));
  EXPECT_EQ(1, host->EnumeratePlayers());
}

TEST_F(NetTcp, ResetAndFailedSendAreDepartures) {
  const u16 port = 47326;
  Transport host = Make(port);
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  {
    Raw raw(port);
    raw.Write({1, 0, 'R'});
    Admit(*host, 2);
    EXPECT_EQ(3u, raw.Read(3).size());
    raw.Reset();
  }
  EXPECT_TRUE(IsLeft(Next(*host), 1));
  host->DestroyPlayer("R");

  Raw raw(port);
  raw.Write({1, 0, 'S'});
  Admit(*host, 2);
  EXPECT_EQ(3u, raw.Read(3).size());
  raw.Reset();
  Sleep(50);
  // The send meets the reset; the departure is reported once, whichever
  // of send and receive sees it first.
  host->Send(KXNET_TO_OTHERS, Frame(MSG_SYNCHRO).bytes, kLong);
  host->Send(KXNET_TO_OTHERS, Frame(MSG_SYNCHRO).bytes, kLong);
  EXPECT_TRUE(IsLeft(Next(*host), 1));
  EXPECT_TRUE(Quiet(*host));
}

TEST_F(NetTcp, CloseDeliversWhatWasSentThenTheHostsDeparture) {
  const u16 port = 47327;
  Transport host = Make(port);
  Transport a = Make(port);
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  ASSERT_EQ(1u, Join(*host, *a, "Me", "Boss"));
  for (u16 i = 0; i < 20; ++i) {
    Frame f(MSG_PAUSE);
    PutNumbers(f, kLong, i);
    ASSERT_EQ(1, host->Send(KXNET_TO_OTHERS, f.bytes, kLong));
  }
  host->Close();
  for (i32 i = 0; i < 20; ++i) {
    Got g = Next(*a);
    ASSERT_EQ(MSG_PAUSE, g.f.code());
    EXPECT_EQ(i, GetNumber(g.f, kLong));
  }
  EXPECT_TRUE(IsLeft(Next(*a), 0));
  EXPECT_TRUE(Quiet(*a));
}

TEST_F(NetTcp, FullSessionRefusesAnotherPlayer) {
  const u16 port = 47328;
  Transport host = Make(port, 0, 2);
  Transport a = Make(port), b = Make(port);
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  EXPECT_EQ(1u, Join(*host, *a, "Me", "Boss"));
  EXPECT_EQ(KXNET_FAILED, Join(*host, *b, "You", "Boss"));
  EXPECT_EQ(2, host->EnumeratePlayers());
  EXPECT_TRUE(Quiet(*host));
}

// Two players of one name: numbers of their own, which follow the host's list
// when a player before them is removed; the notice of the new number is no
// message.
TEST_F(NetTcp, TwinsKeepNumbersOfTheirOwnThroughARemoval) {
  const u16 port = 47329;
  Transport host = Make(port);
  Transport a = Make(port), b = Make(port), c = Make(port);
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  EXPECT_EQ(0, host->Number());
  EXPECT_EQ(-1, a->Number());
  ASSERT_EQ(1u, Join(*host, *a, "Other", "Boss"));
  ASSERT_EQ(2u, Join(*host, *b, "TWIN", "Boss"));
  ASSERT_EQ(3u, Join(*host, *c, "TWIN", "Boss"));
  EXPECT_EQ(2, b->Number());
  EXPECT_EQ(3, c->Number());

  host->DestroyPlayer("Other");
  EXPECT_TRUE(IsLeft(Next(*a), 0));
  Frame list(MSG_PLAYERLIST);
  ASSERT_EQ(1, host->Send(KXNET_TO_OTHERS, list.bytes, kLong));
  for (KXNetTransport *t : {b.get(), c.get()}) {
    Got g = Next(*t);
    EXPECT_EQ(kLong, g.size);
    EXPECT_EQ(MSG_PLAYERLIST, g.f.code());
  }
  EXPECT_EQ(1, b->Number());
  EXPECT_EQ(2, c->Number());

  // A twin that sent its close and went is the one removed, not the other.
  Frame close(MSG_CLOSE);
  PutNumbers(close, kLong, 2);
  ASSERT_EQ(1, c->Send(KXNET_TO_SERVER, close.bytes, kLong));
  c->Close();
  Got g = Next(*host);
  EXPECT_EQ(MSG_CLOSE, g.f.code());
  host->DestroyPlayer("TWIN");
  EXPECT_TRUE(Quiet(*b));
  EXPECT_EQ(1, b->Number());
  EXPECT_EQ(2, host->EnumeratePlayers());
}

// A wait sleeps while nothing comes and wakes when a message does.
TEST_F(NetTcp, WaitSleepsUntilAMessageComes) {
  const u16 port = 47330;
  Transport host = Make(port);
  Transport a = Make(port);
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  ASSERT_EQ(1u, Join(*host, *a, "Me", "Boss"));
  Admit(*host, 2);
  DWORD t0 = GetTickCount();
  a->Wait(300);
  EXPECT_GE(GetTickCount() - t0, 250u);  // nothing came: the whole time

  std::thread later([&] {
    Sleep(100);
    host->Send(KXNET_TO_OTHERS, Frame(MSG_SYNCHRO).bytes, kLong);
  });
  t0 = GetTickCount();
  Frame f;
  int got = -1;
  while (got < 0 && GetTickCount() - t0 < 5000) {
    a->Wait(5000);
    got = a->Receive(f.bytes, kLong);
  }
  later.join();
  EXPECT_EQ(kLong, got);
  EXPECT_LT(GetTickCount() - t0, 2500u);  // woken by the message, not the time

  // The host wakes for a client's message too; with one waiting, at once.
  ASSERT_EQ(1, a->Send(KXNET_TO_SERVER, Frame(MSG_SYNCHRO).bytes, kLong));
  t0 = GetTickCount();
  host->Wait(5000);
  EXPECT_LT(GetTickCount() - t0, 2500u);
  EXPECT_EQ(kLong, host->Receive(f.bytes, kLong));
}

}  // namespace
