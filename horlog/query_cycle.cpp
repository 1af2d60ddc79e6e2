#include "query_cycle.h"

#include "error_text.h"
#include "strformat.h"

void QueryCycle::Start(unsigned pauseSeconds) {
  countdown_ = 0;
  state_ = kPausing;
  host_.StartQueryTimer(pauseSeconds * 1000 + 10);
}

void QueryCycle::OnQueryTimer() {
  if (state_ == kEnded) return;
  if (server_.empty()) {
    host_.ShowStatus("No server name entered");
    return;
  }
  if (countdown_ > 1) {
    --countdown_;
    host_.ShowStatus(StrFormat("Waiting for %u minute%s", countdown_, PluralEnding(countdown_)));
    return;
  }
  host_.StopQueryTimer();
  countdown_ = frequency_;
  state_ = kConnecting;
  host_.ShowStatus("Connecting to " + server_);
  if (!host_.OpenClient(server_)) {
    host_.ShowStatus("Connect Returned Error ");
    Retry();
    return;
  }
  host_.StartTimeoutTimer(timeoutMs_);
}

void QueryCycle::OnTimeoutTimer() {
  host_.StopTimeoutTimer();
  if (state_ != kConnecting && state_ != kGetting) return;
  host_.ShowStatus(StrFormat("No answer from the server in %u seconds", timeoutMs_ / 1000));
  Retry();
}

void QueryCycle::OnConnected(int error) {
  if (state_ != kConnecting) return;
  if (error != 0) {
    host_.ShowStatus(ErrorText(error));
    Retry();
    return;
  }
  state_ = kGetting;
  host_.ShowStatus("Getting the time");
}

void QueryCycle::OnReplied() {
  host_.StopTimeoutTimer();
  host_.CloseClient();
  if (state_ == kEnded) return;
  state_ = kWaiting;
  host_.StartQueryTimer(kMinuteMs);
}

void QueryCycle::OnClosedEarly(int error) {
  if (state_ != kConnecting && state_ != kGetting) return;
  std::string text = "The server closed the connection without sending the time";
  if (error != 0) text += ": " + ErrorText(error);
  host_.ShowStatus(text);
  Retry();
}

void QueryCycle::Apply() {
  if (state_ == kEnded) return;
  host_.StopTimeoutTimer();
  host_.CloseClient();
  countdown_ = 0;
  state_ = kApplying;
  host_.StartQueryTimer(kApplyMs);
}

void QueryCycle::End() {
  state_ = kEnded;
  host_.StopTimeoutTimer();
  host_.StopQueryTimer();
}

void QueryCycle::Retry() {
  host_.StopTimeoutTimer();
  host_.CloseClient();
  countdown_ = 0;
  state_ = kRetrying;
  host_.StartQueryTimer(kRetryMs);
}
