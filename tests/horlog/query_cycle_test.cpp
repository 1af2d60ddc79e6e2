// The query cycle as a state machine over fake timers: a simulated clock
// fires the periodic query timer and the one-shot time-out in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "query_cycle.h"

namespace {

// Drives QueryCycle without windows, sockets or real waiting. The cycle's calls into FakeHost set
// due times, an open flag, counters and a list of status texts, and Advance calls back into the
// cycle when a due time is reached. The tests play the network's part by calling OnConnected,
// OnReplied and OnClosedEarly themselves, then check the host's records and the cycle's state. The
// host holds a pointer back to its cycle, which has to be set before an Advance that fires a
// timer.
class FakeHost : public QueryHost {
 public:
  // Simulated time in milliseconds and the timers' next due times (0 = stopped).
  unsigned long long now = 0;
  // Kept beside the due time because Advance needs the period to arm the next tick.
  unsigned queryInterval = 0;
  unsigned long long queryDue = 0;
  unsigned long long timeoutDue = 0;
  bool clientOpen = false;
  bool failConnect = false;
  int opened = 0;
  int closed = 0;
  std::vector<std::string> statuses;
  QueryCycle *cycle = nullptr;

  void StartQueryTimer(unsigned ms) override {
    queryInterval = ms;
    queryDue = now + ms;
  }
  void StopQueryTimer() override { queryInterval = 0; queryDue = 0; }
  void StartTimeoutTimer(unsigned ms) override { timeoutDue = now + ms; }
  void StopTimeoutTimer() override { timeoutDue = 0; }
  // Marks the client open even when it reports failure, so the clientOpen checks catch a cycle
  // that skips CloseClient after a failed open.
  bool OpenClient(const std::string &) override {
    ++opened;
    clientOpen = true;
    return !failConnect;
  }
  void CloseClient() override {
    // A close with nothing open leaves the count alone, so closed counts only closes that ended an
    // open client.
    if (clientOpen) ++closed;
    clientOpen = false;
  }
  void ShowStatus(const std::string &text) override { statuses.push_back(text); }

  const std::string &Last() const { return statuses.back(); }

  // Runs the timers due up to now + ms; window timers repeat until stopped.
  void Advance(unsigned long long ms) {
    const unsigned long long end = now + ms;
    for (;;) {
      unsigned long long next = 0;
      bool timeout = false;
      if (queryDue && queryDue <= end) next = queryDue;
      // The strict comparison lets the query timer go first when both are due at the same moment.
      if (timeoutDue && timeoutDue <= end && (next == 0 || timeoutDue < next)) {
        next = timeoutDue;
        timeout = true;
      }
      if (next == 0) break;
      // The clock moves to the due time before the handler runs, so timers started inside it count
      // from that moment.
      now = next;
      if (timeout) {
        // The due time is not cleared here: the cycle has to stop or restart the time-out in its
        // handler, or the loop would pick the same moment again without end.
        cycle->OnTimeoutTimer();
      } else {
        // Armed before the call, so that a stop or a new interval set inside OnQueryTimer has the
        // last word.
        queryDue = now + queryInterval;
        cycle->OnQueryTimer();
      }
    }
    now = end;
  }
};

class QueryCycleTest : public ::testing::Test {
 protected:
  QueryCycleTest() : cycle(host) {
    host.cycle = &cycle;
    cycle.SetServer("time.example.org");
    cycle.SetFrequency(10);
  }
  FakeHost host;
  QueryCycle cycle;

  // Even a pause of 0 leaves a 10 ms timer, so the connection starts at simulated time 10.
  void StartAndConnect() {
    cycle.Start(0);
    host.Advance(10);
    ASSERT_EQ(QueryCycle::kConnecting, cycle.state());
  }
};

// The pause is in seconds, with 10 ms added: 15 gives 15 * 1000 + 10 = 15010, so nothing is open
// at 15009 and one more millisecond opens the client.
TEST_F(QueryCycleTest, FirstQueryAfterThePause) {
  cycle.Start(15);
  EXPECT_EQ(QueryCycle::kPausing, cycle.state());
  EXPECT_EQ(15010u, host.queryInterval);
  host.Advance(15009);
  EXPECT_EQ(0, host.opened);
  host.Advance(1);
  EXPECT_EQ(1, host.opened);
  EXPECT_EQ("Connecting to time.example.org", host.Last());
  EXPECT_EQ(0u, host.queryDue);  // stopped while connecting
  EXPECT_EQ(host.now + QueryCycle::kTimeoutMs, host.timeoutDue);
  EXPECT_EQ(10u, cycle.countdown());
}

// The countdown starts at 10 and each one-minute tick takes one off. Nine ticks show 9 down to 1;
// the tenth connects instead of showing a waiting text.
TEST_F(QueryCycleTest, SuccessThenWaitsFrequencyMinutes) {
  StartAndConnect();
  cycle.OnConnected(0);
  EXPECT_EQ("Getting the time", host.Last());
  cycle.OnReplied();
  EXPECT_EQ(1, host.closed);
  EXPECT_EQ(0u, host.timeoutDue);
  EXPECT_EQ(QueryCycle::kWaiting, cycle.state());
  EXPECT_EQ(60000u, host.queryInterval);
  host.statuses.clear();
  host.Advance(9 * 60000ull);
  const std::vector<std::string> waits = {
      "Waiting for 9 minutes", "Waiting for 8 minutes", "Waiting for 7 minutes",
      "Waiting for 6 minutes", "Waiting for 5 minutes", "Waiting for 4 minutes",
      "Waiting for 3 minutes", "Waiting for 2 minutes", "Waiting for 1 minute"};
  EXPECT_EQ(waits, host.statuses);
  EXPECT_EQ(1, host.opened);
  host.Advance(60000);
  EXPECT_EQ(2, host.opened);
  EXPECT_EQ("Connecting to time.example.org", host.Last());
}

// With a frequency of 1 the first tick already uses up the countdown, so no minute is spent on a
// waiting text.
TEST_F(QueryCycleTest, FrequencyOneQueriesAtTheFirstTick) {
  cycle.SetFrequency(1);
  StartAndConnect();
  cycle.OnConnected(0);
  cycle.OnReplied();
  host.Advance(60000);
  EXPECT_EQ(2, host.opened);
}

TEST_F(QueryCycleTest, ConnectErrorRetriesAfterFiveSeconds) {
  StartAndConnect();
  cycle.OnConnected(10061);
  EXPECT_EQ("WSAECONNREFUSED: Connection refused", host.Last());
  EXPECT_FALSE(host.clientOpen);
  EXPECT_EQ(QueryCycle::kRetrying, cycle.state());
  // A zero countdown makes the next tick query at once instead of counting minutes, so the 5 s
  // timer alone sets the retry delay.
  EXPECT_EQ(0u, cycle.countdown());
  EXPECT_EQ(0u, host.timeoutDue);
  host.Advance(4999);
  EXPECT_EQ(1, host.opened);
  host.Advance(1);
  EXPECT_EQ(2, host.opened);
}

// Here OpenClient itself returns false and no OnConnected follows, so the cycle has to close the
// client, stop the time-out and arm the retry from inside its own timer handler.
TEST_F(QueryCycleTest, ImmediateConnectFailureRetries) {
  host.failConnect = true;
  cycle.Start(0);
  host.Advance(10);
  EXPECT_EQ("Connect Returned Error ", host.Last());
  EXPECT_FALSE(host.clientOpen);
  EXPECT_EQ(0u, host.timeoutDue);
  EXPECT_EQ(5000u, host.queryInterval);
  host.failConnect = false;
  host.Advance(5000);
  EXPECT_EQ(2, host.opened);
  EXPECT_EQ(QueryCycle::kConnecting, cycle.state());
}

TEST(QueryCycleTimeOut, SilentServerTimesOutAndTheCycleGoesOn) {
  // The standard 30 seconds, and a shorter time-out set by the host.
  struct Case {
    // 0 means that SetTimeout is not called and kTimeoutMs applies.
    unsigned ms;
    const char *status;
  } cases[] = {{0, "No answer from the server in 30 seconds"},
               {2000, "No answer from the server in 2 seconds"}};
  for (const Case &c : cases) {
    FakeHost host;
    QueryCycle cycle(host);
    host.cycle = &cycle;
    cycle.SetServer("time.example.org");
    if (c.ms) cycle.SetTimeout(c.ms);
    const unsigned ms = c.ms ? c.ms : QueryCycle::kTimeoutMs;
    cycle.Start(0);
    host.Advance(10);
    cycle.OnConnected(0);
    host.Advance(ms - 1);
    EXPECT_TRUE(host.clientOpen) << ms;
    host.Advance(1);
    EXPECT_EQ(c.status, host.Last());
    EXPECT_FALSE(host.clientOpen) << ms;
    // The retry after 5 s keeps the same time-out.
    host.Advance(5000);
    EXPECT_EQ(2, host.opened) << ms;
    EXPECT_TRUE(host.clientOpen) << ms;
    // For 2000 ms: connect at 10, time-out at 2010, retry at 7010, so the new time-out is due at
    // 9010.
    EXPECT_EQ(host.now + ms, host.timeoutDue) << ms;
  }
}

TEST_F(QueryCycleTest, LookupThatNeverEndsTimesOut) {
  StartAndConnect();
  // OnConnected is never called. The time-out was armed at 10 and is due at 30010, exactly where
  // this Advance ends, and a timer due at the end still fires.
  host.Advance(30000);
  EXPECT_EQ("No answer from the server in 30 seconds", host.Last());
  EXPECT_EQ(QueryCycle::kRetrying, cycle.state());
}

TEST_F(QueryCycleTest, CloseWithoutReplyIsAnError) {
  StartAndConnect();
  cycle.OnConnected(0);
  // Error 0 gives the bare sentence; a nonzero error is appended after a colon, as the next test
  // shows.
  cycle.OnClosedEarly(0);
  EXPECT_EQ("The server closed the connection without sending the time", host.Last());
  EXPECT_EQ(QueryCycle::kRetrying, cycle.state());
  EXPECT_FALSE(host.clientOpen);
  cycle.OnClosedEarly(10054);  // a stray second notice changes nothing
  EXPECT_EQ(QueryCycle::kRetrying, cycle.state());
}

TEST_F(QueryCycleTest, CloseWithErrorShowsIt) {
  StartAndConnect();
  cycle.OnConnected(0);
  cycle.OnClosedEarly(10054);
  EXPECT_EQ("The server closed the connection without sending the time: "
            "WSAECONNRESET: Connection reset by peer",
            host.Last());
}

TEST_F(QueryCycleTest, NoServerNameRepeatsOnEveryTick) {
  cycle.SetServer("");
  cycle.Start(1);
  // Ticks fall at 1010, 2020 and 3030. Without a name the cycle leaves its first interval running,
  // so each tick repeats the text and opens nothing.
  host.Advance(1010 * 3);
  ASSERT_EQ(3u, host.statuses.size());
  for (const std::string &s : host.statuses) EXPECT_EQ("No server name entered", s);
  EXPECT_EQ(0, host.opened);
  EXPECT_EQ(1010u, host.queryInterval);
}

TEST_F(QueryCycleTest, ApplyDropsTheQueryAndStartsAnother) {
  StartAndConnect();
  cycle.OnConnected(0);
  cycle.SetServer("other.example.org");
  cycle.Apply();
  EXPECT_FALSE(host.clientOpen);
  EXPECT_EQ(0u, host.timeoutDue);
  // Apply does not connect directly: it arms a 100 ms timer, and the new name is used when that
  // fires.
  EXPECT_EQ(100u, host.queryInterval);
  host.Advance(100);
  EXPECT_EQ("Connecting to other.example.org", host.Last());
  EXPECT_EQ(2, host.opened);
}

TEST_F(QueryCycleTest, ApplyWhileWaitingQueriesAtOnce) {
  StartAndConnect();
  cycle.OnConnected(0);
  cycle.OnReplied();
  host.Advance(60000);
  // One of the ten minutes has passed, so the connection 100 ms after Apply cannot come from the
  // countdown.
  EXPECT_EQ(9u, cycle.countdown());
  cycle.Apply();
  host.Advance(100);
  EXPECT_EQ(2, host.opened);
}

TEST_F(QueryCycleTest, EndStopsEverything) {
  StartAndConnect();
  cycle.OnConnected(0);
  cycle.End();
  // A reply that arrives after End must not start the waiting timer again; the simulated hour
  // below would show it as a second open.
  cycle.OnReplied();
  EXPECT_FALSE(host.clientOpen);
  EXPECT_EQ(0u, host.queryDue);
  EXPECT_EQ(0u, host.timeoutDue);
  host.Advance(3600000);
  EXPECT_EQ(1, host.opened);
  EXPECT_EQ(QueryCycle::kEnded, cycle.state());
}

}  // namespace
