// CTimeClient: one TIME (RFC 868) query. It connects, takes the first 4 bytes
// the server sends, closes, and hands the value to its owner.
#pragma once
#include <cstdint>
#include <string>

#include "sockets.h"

class TimeClientOwner {
 public:
  virtual ~TimeClientOwner() = default;
  virtual void OnClientConnected(int error) = 0;
  // The reply's value; the owner may delete the client inside.
  virtual void OnClientReply(uint32_t reply) = 0;
  // The server closed without a whole reply; the owner may delete the client inside.
  virtual void OnClientClosed(int error) = 0;
  virtual void SetStatus(const std::string &text) = 0;
};

class CTimeClient : public CBufferedSocket {
 public:
  CTimeClient(TimeClientOwner *owner, int readSize, int writeSize);

  void OnConnect(int error) override;
  void OnClose(int error) override;
  void OnError() override;
  void OnError(int error) override;
  void OnError(const char *text) override;
  void OnDataArrived() override;
  void OnAllSent() override {}

 private:
  TimeClientOwner *owner_;
};
