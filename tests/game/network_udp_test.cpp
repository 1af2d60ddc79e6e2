// The UDP transport on loopback: a host and clients in one process; the host
// answers probes and joins from a thread of its own while a client waits.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "net_format.h"
#include "net_udp.h"

using namespace netfmt;

namespace {

const u16 kPort = 47312;

// Keeps the host answering while `work` runs on this thread.
template <class F>
void WhileHostAnswers(KXNetTransport &host, F work) {
  std::atomic<bool> done(false);
  std::thread t([&] {
    while (!done) {
      host.EnumeratePlayers();
      Sleep(5);
    }
  });
  work();
  done = true;
  t.join();
}

// The next message within two seconds, code 0 when none came.
Frame Next(KXNetTransport &t) {
  Frame f;
  for (int i = 0; i < 200; ++i) {
    if (t.Receive(f.bytes, kLong)) return f;
    Sleep(10);
  }
  return Frame();
}

u32 Join(KXNetTransport &host, KXNetTransport &client, const char *name) {
  u32 r = KXNET_FAILED;
  WhileHostAnswers(host, [&] {
    std::vector<std::string> sessions = client.Sessions();
    for (size_t i = 0; i < sessions.size(); ++i)
      if (sessions[i] == "Boss") r = client.Connect(KXNET_JOIN, name, u8(i));
  });
  return r;
}

TEST(NetUdp, HostsJoinsExchangesAndLeaves) {
  std::unique_ptr<KXNetTransport> host(KXNetCreateUdpTransport(kPort));
  std::unique_ptr<KXNetTransport> a(KXNetCreateUdpTransport(kPort));
  std::unique_ptr<KXNetTransport> b(KXNetCreateUdpTransport(kPort));
  std::unique_ptr<KXNetTransport> second(KXNetCreateUdpTransport(kPort));
  EXPECT_EQ(0, host->Init(4, 1));  // one protocol only
  ASSERT_EQ(1, host->Init(4, 0));
  ASSERT_EQ(1, a->Init(4, 0));
  ASSERT_EQ(1, b->Init(4, 0));
  ASSERT_EQ(1, second->Init(4, 0));
  EXPECT_FALSE(host->HostName().empty());
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  EXPECT_EQ(KXNET_FAILED, second->Connect(KXNET_CREATE, "Other", 0));  // port taken
  EXPECT_EQ(KXNET_FAILED, a->Connect(KXNET_JOIN, "Me", 9));             // no such session

  EXPECT_EQ(1u, Join(*host, *a, "Me"));
  EXPECT_EQ(2u, Join(*host, *b, "You"));
  EXPECT_EQ(3, host->EnumeratePlayers());

  Frame state(MSG_CARSTATE);
  Put16(state.bytes + 2, 1);
  ASSERT_EQ(1, a->Send(KXNET_TO_SERVER, state.bytes, kShort));
  Frame got = Next(*host);
  EXPECT_EQ(MSG_CARSTATE, got.code());
  EXPECT_EQ(1, Get16(got.bytes + 2));

  Frame list(MSG_CARLIST);
  Put16(list.bytes + 148, kNoBump);
  ASSERT_EQ(1, host->Send(KXNET_TO_OTHERS, list.bytes, kLong));
  EXPECT_EQ(MSG_CARLIST, Next(*a).code());
  EXPECT_EQ(kNoBump, Get16(Next(*b).bytes + 148));

  // A leaves: the host hears of player 1 once; removed, B is player 1.
  a->Close();
  got = Next(*host);
  EXPECT_EQ(MSG_PLAYERLEFT, got.code());
  EXPECT_EQ(1, GetNumber(got, kLong));
  host->DestroyPlayer("Me");
  EXPECT_EQ(2, host->EnumeratePlayers());
  EXPECT_EQ(MSG_NONE, Next(*host).code());

  // The host removes B: B's session is over.
  host->DestroyPlayer("You");
  got = Next(*b);
  EXPECT_EQ(MSG_PLAYERLEFT, got.code());
  EXPECT_EQ(0, GetNumber(got, kLong));

  // A joins again and the host ends the session.
  EXPECT_EQ(1u, Join(*host, *a, "Me"));
  host->Close();
  got = Next(*a);
  EXPECT_EQ(MSG_PLAYERLEFT, got.code());
  EXPECT_EQ(0, GetNumber(got, kLong));
  EXPECT_EQ(0, a->Send(KXNET_TO_SERVER, state.bytes, kShort));
}

TEST(NetUdp, FullSessionRefusesAFifthPlayer) {
  std::unique_ptr<KXNetTransport> host(KXNetCreateUdpTransport(kPort));
  ASSERT_EQ(1, host->Init(2, 0));
  ASSERT_EQ(0u, host->Connect(KXNET_CREATE, "Boss", 0));
  std::unique_ptr<KXNetTransport> a(KXNetCreateUdpTransport(kPort));
  std::unique_ptr<KXNetTransport> b(KXNetCreateUdpTransport(kPort));
  ASSERT_EQ(1, a->Init(4, 0));
  ASSERT_EQ(1, b->Init(4, 0));
  EXPECT_EQ(1u, Join(*host, *a, "Me"));
  EXPECT_EQ(KXNET_FAILED, Join(*host, *b, "You"));
}

}  // namespace
