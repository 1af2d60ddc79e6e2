// The query cycle: a pause, then one TIME query every Frequency minutes, with
// retries after failures and a time-out on queries that never finish. Timers,
// the client and the status line belong to the host (the dialog, or a test).
#pragma once
#include <string>

class QueryHost {
 public:
  virtual ~QueryHost() = default;
  virtual void StartQueryTimer(unsigned ms) = 0;   // (re)starts timer 1
  virtual void StopQueryTimer() = 0;
  virtual void StartTimeoutTimer(unsigned ms) = 0;
  virtual void StopTimeoutTimer() = 0;
  // Creates the client and starts its connect; false when that fails at once.
  virtual bool OpenClient(const std::string &server) = 0;
  // Deletes the current client, if any.
  virtual void CloseClient() = 0;
  virtual void ShowStatus(const std::string &text) = 0;
};

class QueryCycle {
 public:
  enum State { kIdle, kPausing, kConnecting, kRetrying, kGetting, kWaiting, kApplying, kEnded };

  static constexpr unsigned kRetryMs = 5000;
  static constexpr unsigned kMinuteMs = 60000;
  static constexpr unsigned kApplyMs = 100;
  static constexpr unsigned kTimeoutMs = 30000;

  explicit QueryCycle(QueryHost &host) : host_(host) {}

  void SetServer(const std::string &server) { server_ = server; }
  void SetFrequency(unsigned minutes) { frequency_ = minutes; }
  // How long a query may take (kTimeoutMs unless changed).
  void SetTimeout(unsigned ms) { timeoutMs_ = ms; }

  void Start(unsigned pauseSeconds);
  void OnQueryTimer();
  void OnTimeoutTimer();
  // The connect finished (error 0) or failed.
  void OnConnected(int error);
  // The reply was taken and the clock corrected; the client is done.
  void OnReplied();
  // The server closed before sending the 4 bytes of its reply.
  void OnClosedEarly(int error);
  // New settings applied (OK): drop the query, start a new one at once.
  void Apply();
  // The tool is ending: no further queries.
  void End();

  State state() const { return state_; }
  unsigned countdown() const { return countdown_; }

 private:
  void Retry();

  QueryHost &host_;
  std::string server_;
  unsigned frequency_ = 10;
  unsigned timeoutMs_ = kTimeoutMs;
  unsigned countdown_ = 0;
  State state_ = kIdle;
};
