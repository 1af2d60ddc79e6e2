// Lock-step round trip of one race frame over the TCP transport: a host and
// three clients on 127.0.0.1, each on a thread of its own as on its own
// machine. A frame: every client sends its car state (message 1, short), the
// host takes the three and broadcasts the car list (message 2, long), every
// client takes it. Prints the mean and the slowest percentile of the host's
// frame in milliseconds; exits 1 when the mean is 2 ms or more.
//   net_bench [frames] [port]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net_format.h"
#include "net_tcp.h"

using namespace netfmt;
using Clock = std::chrono::steady_clock;

namespace {

const int kClients = 3;
const double kBudgetMs = 2.0;
const int kPollSpacingUs = 50;

// The next message, waiting at most five seconds; false when none came.
bool Wait(KXNetTransport &t, Frame &f, u16 length) {
  auto limit = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < limit) {
    if (t.Receive(f.bytes, length) > 0) return true;
    // Polls spaced by a short spin on the clock: the four peers share one
    // process and so one Wine server, which four threads polling without a
    // pause keep so busy that the sockets' own traffic waits (a mean of 10
    // to 20 ms a frame instead of about 1.4).
    auto until = Clock::now() + std::chrono::microseconds(kPollSpacingUs);
    while (Clock::now() < until) {
    }
  }
  return false;
}

void ClientLoop(KXNetTransport &t, u16 car, int frames, std::atomic<bool> &failed) {
  Frame state, got;
  for (int i = 0; i < frames && !failed; ++i) {
    CarEntry e{0, i16(car * 100), i * 400, 12000, 7000, i * 400};
    PutCarMessage(state, CarMessage{car, e, kNoBump, 255});
    if (t.Send(KXNET_TO_SERVER, state.bytes, kShort) != 1 || !Wait(t, got, kLong) ||
        got.code() != MSG_CARLIST)
      failed = true;
  }
}

}  // namespace

int main(int argc, char **argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 5000;
  u16 port = u16(argc > 2 ? std::atoi(argv[2]) : 47390);
  if (frames < 10) frames = 10;

  std::unique_ptr<KXNetTransport> host(KXNetCreateTcpTransport(port));
  std::unique_ptr<KXNetTransport> clients[kClients];
  if (host->Init(4, 0) != 1 || host->Connect(KXNET_CREATE, "Bench", 0) != 0) {
    std::printf("net_bench: cannot host on port %u\n", unsigned(port));
    return 2;
  }
  // The host answers queries and joins while each client joins.
  std::atomic<bool> joining(true);
  std::thread answer([&] {
    while (joining) {
      host->EnumeratePlayers();
      Sleep(1);
    }
  });
  bool joined = true;
  for (int c = 0; c < kClients; ++c) {
    clients[c].reset(KXNetCreateTcpTransport(port));
    std::string name = "Client" + std::to_string(c + 1);
    joined = joined && clients[c]->Init(4, 0) == 1 && !clients[c]->Sessions().empty() &&
             clients[c]->Connect(KXNET_JOIN, name.c_str(), 0) == u32(c + 1);
  }
  joining = false;
  answer.join();
  if (!joined) {
    std::printf("net_bench: the clients could not join\n");
    return 2;
  }

  std::atomic<bool> failed(false);
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c)
    threads.emplace_back(ClientLoop, std::ref(*clients[c]), u16(c + 1), frames, std::ref(failed));
  std::vector<double> ms;
  Frame in, list;
  CarList cars = {};
  cars.bumps[0].speed = kNoBump;
  PutCarListMessage(list, cars);
  for (int i = 0; i < frames && !failed; ++i) {
    auto start = Clock::now();
    for (int got = 0; got < kClients && !failed; ++got)
      if (!Wait(*host, in, kShort) || in.code() != MSG_CARSTATE) failed = true;
    if (host->Send(KXNET_TO_OTHERS, list.bytes, kLong) != 1) failed = true;
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  for (std::thread &t : threads) t.join();
  if (failed) {
    std::printf("net_bench: the exchange failed\n");
    return 2;
  }
  // The host's frame, from the wait for the states to the broadcast, spans
  // one whole round trip of the clients.
  ms.erase(ms.begin(), ms.begin() + frames / 10);  // warm-up
  double sum = 0;
  for (double v : ms) sum += v;
  double mean = sum / double(ms.size());
  std::sort(ms.begin(), ms.end());
  double p99 = ms[size_t(double(ms.size() - 1) * 0.99)];
  std::printf("lock-step frame, host and %d clients on 127.0.0.1: mean %.3f ms, 99%% %.3f ms, %d frames\n",
              kClients, mean, p99, frames);
  std::printf("%s: budget %.1f ms\n", mean < kBudgetMs ? "PASS" : "FAIL", kBudgetMs);
  return mean < kBudgetMs ? 0 : 1;
}
