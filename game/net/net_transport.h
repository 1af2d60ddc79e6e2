// The session transport of network play: the KXNet operations the protocol
// calls, forwarded to the transport installed with KXNetSetTransport (none:
// KXNetworkInit fails). MemNetHub/MemNetTransport: sessions held in memory,
// one transport per machine, for tests and stand-ins.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kx_types.h"

const u16 KXNET_TO_SERVER = 2;
const u16 KXNET_TO_OTHERS = 3;
const u16 KXNET_CREATE = 2;
const u16 KXNET_JOIN = 1;
const u32 KXNET_FAILED = 65535;
const int KXNET_PROTOCOLS = 10;
const int KXNET_PROTOCOL_NAME = 255;

class KXNetTransport {
 public:
  virtual ~KXNetTransport() {}
  virtual u16 Init(u16 maxPlayers, u16 protocol) = 0;  // 1 when ready
  virtual std::vector<std::string> Protocols() = 0;
  virtual std::string HostName() = 0;
  virtual std::vector<std::string> Sessions() = 0;
  virtual u32 Connect(u16 mode, const char *player, u8 session) = 0;  // 65535 failed
  virtual i32 EnumeratePlayers() = 0;
  virtual u16 Send(u16 destination, const u8 *frame, u16 length) = 0;  // 1 sent
  // One whole message, at most `length` bytes copied; the bytes copied, or
  // -1 when nothing waits (the buffer is then unchanged).
  virtual int Receive(u8 *buffer, u16 length) = 0;
  // Sleeps until a message may wait or `ms` have passed; at once when the
  // transport cannot tell.
  virtual void Wait(u32 ms) { (void)ms; }
  // This machine's number in its session as the host counts it now, -1
  // when in none or unknown.
  virtual int Number() const { return -1; }
  virtual void DestroyPlayer(const char *player) = 0;
  virtual void SaveConfig(const char *file) = 0;
  virtual void Close() = 0;
};

// The installed transport (not owned); null removes it.
void KXNetSetTransport(KXNetTransport *transport);

u16 KXNetworkInit(u16 maxPlayers, u16 protocol);
extern u16 KXProtocolCount;
extern char KXProtocolEnum[KXNET_PROTOCOLS][KXNET_PROTOCOL_NAME];
void KXNetworkHostName(char *buffer, u32 size);
void KXNetEnumerate(i32 (*callback)(u16 session, const char *name));
u32 KXNetworkConnect(u16 mode, const char *player, u8 session);
i32 KXNetEnumeratePlayer();
u16 KXNetworkSend(u16 destination, const void *frame, u16 length);
// The bytes of the message copied, -1 when none waited.
i32 KXNetworkReceive(void *buffer, u16 flag, u16 length);
// Sleeps until a message may wait or `ms` have passed.
void KXNetworkWait(u32 ms);
// This machine's player number as the transport knows it, -1 when unknown.
i32 KXNetPlayerNumber();
void KXNetDestroyPlayer(const char *player);
void KXNetSaveConfig(const char *file);
void KXNetworkClose();

// Sessions in memory. A session's players are kept in joining order; that
// order is the player number. A client who leaves stays listed until the
// host removes him (DestroyPlayer), so that the host's numbers and the
// list's agree; the host receives message 65535 naming him, unless it has
// removed him first. The host's leaving ends the session: every client
// receives 65535 naming player 0.
class MemNetHub {
 public:
  struct Member;
  struct Message {
    std::vector<u8> bytes;
    std::shared_ptr<Member> left;  // a leave notice, numbered when delivered
  };
  struct Member {
    std::string name;
    std::deque<Message> inbox;
    bool open = true;
  };
  struct Session {
    std::string name;
    std::vector<std::shared_ptr<Member>> members;  // 0 the host
    bool open = true;  // false once the host has gone
  };
  std::vector<std::shared_ptr<Session>> sessions;
  void Leave(const std::shared_ptr<Session> &s, const std::shared_ptr<Member> &m);
  void Remove(const std::shared_ptr<Session> &s, const std::shared_ptr<Member> &m);
};

class MemNetTransport : public KXNetTransport {
 public:
  MemNetTransport(MemNetHub &hub, const std::string &host) : hub_(hub), host_(host) {}
  ~MemNetTransport() override { Close(); }
  bool ready = true;  // false: Init fails, like a machine without a network
  u16 Init(u16 maxPlayers, u16 protocol) override;
  std::vector<std::string> Protocols() override;
  std::string HostName() override { return host_; }
  std::vector<std::string> Sessions() override;
  u32 Connect(u16 mode, const char *player, u8 session) override;
  i32 EnumeratePlayers() override;
  u16 Send(u16 destination, const u8 *frame, u16 length) override;
  int Receive(u8 *buffer, u16 length) override;
  void DestroyPlayer(const char *player) override;
  void SaveConfig(const char *) override {}
  void Close() override;
  int Number() const override;

 private:
  MemNetHub &hub_;
  std::string host_;
  u16 maxPlayers_ = 4;
  std::shared_ptr<MemNetHub::Session> session_;
  std::shared_ptr<MemNetHub::Member> me_;
};
