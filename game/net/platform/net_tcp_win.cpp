// TCP session transport: a star of connections around the host, on the
// port of the initialisation file; every message travels as a frame
//
//   +0 u16 length (little-endian, 0 to 182)   +2 the message's bytes
//
// The first frame each way is the handshake: the client sends its player
// name (at most 99 bytes), the host answers one byte, the client's number
// (1 to 3) or 255 when the session is full. A later one-byte frame from the
// host is the client's new number, once a player before it has been removed. Sessions are found by a UDP
// query "KXNET?" to the same port number; a host answers "KXNET!" and its
// session's name. The host keeps its players in joining order (0 itself);
// a client whose connection ends stays listed until DestroyPlayer, so that
// the number in its leave notice (message 65535) follows the game's list.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net_format.h"
#include "net_tcp.h"

namespace {

const char kQuery[] = "KXNET?";
const char kReply[] = "KXNET!";
const int kMagic = 6;
const int kMaxName = 99;
const u8 kRefused = 255;
const DWORD kJoinWaitMs = 2000;
const DWORD kQueryWaitMs = 300;
const DWORD kCloseWaitMs = 2000;
// A peer that reads nothing while this much waits for it is gone.
const size_t kMaxPending = 64 * 1024;

std::vector<u8> LeftFrame(i32 number) {
  netfmt::Frame f(netfmt::MSG_PLAYERLEFT);
  netfmt::PutNumbers(f, netfmt::kLong, number);
  return std::vector<u8>(f.bytes, f.bytes + netfmt::kLong);
}

sockaddr_in Addr(u32 netAddr, u16 port) {
  sockaddr_in a;
  std::memset(&a, 0, sizeof a);
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = netAddr;
  a.sin_port = htons(port);
  return a;
}

bool NonBlocking(SOCKET s) {
  u_long on = 1;
  return ioctlsocket(s, FIONBIO, &on) == 0;
}

bool WouldBlock() {
  int e = WSAGetLastError();
  return e == WSAEWOULDBLOCK || e == WSAEINPROGRESS;
}

// One TCP connection with its partial frames in and out.
struct Conn {
  SOCKET sock = INVALID_SOCKET;
  std::vector<u8> in, out;
  bool open = true;      // false once closed, reset or failed
  bool greeted = false;  // the handshake frame has come
  std::string name;

  ~Conn() {
    if (sock != INVALID_SOCKET) closesocket(sock);
  }

  // Sends what it can; false when the connection failed.
  bool Flush() {
    while (open && !out.empty()) {
      int n = send(sock, reinterpret_cast<const char *>(out.data()), int(out.size()), 0);
      if (n == SOCKET_ERROR) {
        if (WouldBlock()) break;
        open = false;
      } else {
        out.erase(out.begin(), out.begin() + n);
      }
    }
    if (out.size() > kMaxPending) open = false;
    return open;
  }

  bool Put(const u8 *bytes, u16 length) {
    if (!open) return false;
    u8 head[2];
    netfmt::Put16(head, length);
    out.insert(out.end(), head, head + 2);
    if (length) out.insert(out.end(), bytes, bytes + length);
    return Flush();
  }

  // One read of what waits (the rest comes on the next); false when the
  // connection ended.
  bool Read() {
    char buf[2048];
    if (!open) return false;
    int n = recv(sock, buf, sizeof buf, 0);
    if (n == SOCKET_ERROR && WouldBlock()) return true;
    if (n <= 0)
      open = false;
    else
      in.insert(in.end(), buf, buf + n);
    return open;
  }

  // The next whole frame's bytes; false when none is complete. A length
  // beyond the longest message ends the connection.
  bool Take(std::vector<u8> &frame, u16 limit) {
    if (in.size() < 2) return false;
    u16 length = netfmt::Get16(in.data());
    if (length > limit) {
      open = false;
      in.clear();
      return false;
    }
    if (in.size() < size_t(2 + length)) return false;
    frame.assign(in.begin() + 2, in.begin() + 2 + length);
    in.erase(in.begin(), in.begin() + 2 + length);
    return true;
  }

  // Sends what is queued, then closes; unread input is drained first so that
  // the close is not turned into a reset.
  void Close() {
    if (sock == INVALID_SOCKET) return;
    DWORD start = GetTickCount();
    while (open && !out.empty() && GetTickCount() - start < kCloseWaitMs) {
      if (!Flush()) break;
      if (out.empty()) break;
      fd_set w;
      FD_ZERO(&w);
      FD_SET(sock, &w);
      timeval tv = {0, 50000};
      select(0, nullptr, &w, nullptr, &tv);
    }
    shutdown(sock, SD_SEND);
    char buf[512];
    while (recv(sock, buf, sizeof buf, 0) > 0) {
    }
    closesocket(sock);
    sock = INVALID_SOCKET;
    open = false;
  }
};

struct Session {
  sockaddr_in host;
  std::string name;
};

class TcpTransport : public KXNetTransport {
 public:
  TcpTransport(u16 port, u32 lanAddress) : port_(port ? port : KXNET_PORT), lan_(lanAddress) {}
  ~TcpTransport() override {
    Close();
    if (started_) WSACleanup();
  }

  u16 Init(u16 maxPlayers, u16 protocol) override {
    if (protocol > 1) return 0;
    if (!started_) {
      WSADATA data;
      if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 0;
      started_ = true;
    }
    maxPlayers_ = std::max<u16>(1, maxPlayers);
    protocol_ = protocol;
    return 1;
  }

  std::vector<std::string> Protocols() override { return {"loopback", "LAN"}; }

  std::string HostName() override {
    char name[256];
    if (!started_ || gethostname(name, sizeof name) != 0) return std::string();
    name[sizeof name - 1] = 0;
    return std::string(name).substr(0, netfmt::kNameField - 1);
  }

  std::vector<std::string> Sessions() override {
    found_.clear();
    std::vector<std::string> names;
    if (!started_) return names;
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return names;
    sockaddr_in local = Addr(htonl(protocol_ == 0 ? INADDR_LOOPBACK : INADDR_ANY), 0);
    BOOL on = TRUE;
    bool ready = bind(s, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0 && NonBlocking(s);
    if (ready && protocol_ == 1)
      ready = setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on), sizeof on) == 0;
    if (ready) {
      sockaddr_in to = Addr(protocol_ == 0 ? htonl(INADDR_LOOPBACK) : lan_, port_);
      sendto(s, kQuery, kMagic, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
      DWORD start = GetTickCount();
      while (GetTickCount() - start < kQueryWaitMs) {
        char buf[kMagic + kMaxName];
        sockaddr_in from;
        int size = sizeof from;
        int n = recvfrom(s, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &size);
        if (n == SOCKET_ERROR) {
          Sleep(5);
          continue;
        }
        if (n < kMagic || std::memcmp(buf, kReply, kMagic) != 0) continue;
        std::string name(buf + kMagic, size_t(n - kMagic));
        name = name.substr(0, name.find('\0'));
        bool seen = false;
        for (const Session &f : found_)
          if (f.host.sin_addr.s_addr == from.sin_addr.s_addr) seen = true;
        if (seen) continue;
        found_.push_back(Session{Addr(from.sin_addr.s_addr, port_), name});
        names.push_back(name);
      }
    }
    closesocket(s);
    return names;
  }

  u32 Connect(u16 mode, const char *player, u8 session) override {
    Close();
    if (!started_) return KXNET_FAILED;
    name_ = player ? std::string(player).substr(0, kMaxName) : std::string();
    if (mode == KXNET_CREATE) return Host() ? 0 : KXNET_FAILED;
    if (mode != KXNET_JOIN || session >= found_.size()) return KXNET_FAILED;
    u32 number = Join(found_[session].host);
    if (number == KXNET_FAILED) Close();
    return number;
  }

  void Wait(u32 ms) override {
    if (!inbox_.empty()) return;
    fd_set r;
    if (!Watch(r) || !inbox_.empty()) return;
    timeval tv = {long(ms / 1000), long(ms % 1000) * 1000};
    select(0, &r, nullptr, nullptr, &tv);
  }

  int Number() const override {
    if (host_) return 0;
    return server_ ? number_ : -1;
  }

  i32 EnumeratePlayers() override {
    Pump();
    return host_ ? i32(members_.size()) : (server_ ? 1 : 0);
  }

  u16 Send(u16 destination, const u8 *frame, u16 length) override {
    if (length > netfmt::kLong || (!frame && length)) return 0;
    if (server_) {
      // A client reaches the others only through the host.
      bool sent = server_->Put(frame, length);
      if (!sent) ServerGone();
      return sent ? 1 : 0;
    }
    if (!host_ || destination != KXNET_TO_OTHERS) return 0;
    bool ok = true;
    for (size_t i = 1; i < members_.size(); ++i) {
      Conn &c = *members_[i];
      if (!c.open) continue;
      if (!c.Put(frame, length)) {
        Departed(members_[i]);
        ok = false;
      }
    }
    return ok ? 1 : 0;
  }

  int Receive(u8 *buffer, u16 length) override {
    if (inbox_.empty()) Pump();
    while (!inbox_.empty()) {
      Message m = inbox_.front();
      inbox_.pop_front();
      if (m.left) {
        // A player the host has removed is not announced.
        int number = Number(m.left);
        if (number < 0) continue;
        m.bytes = LeftFrame(number);
      }
      size_t n = std::min<size_t>(length, m.bytes.size());
      if (n) std::memcpy(buffer, m.bytes.data(), n);
      return int(n);
    }
    return -1;
  }

  void DestroyPlayer(const char *player) override {
    if (!host_ || !player) return;
    // A player who closed just after its last message is seen gone first.
    Pump();
    // Of players with that name, one already gone is the one meant.
    size_t pick = 0;
    for (size_t i = 1; i < members_.size() && !pick; ++i)
      if (members_[i]->name == player && !members_[i]->open) pick = i;
    for (size_t i = 1; i < members_.size() && !pick; ++i)
      if (members_[i]->name == player) pick = i;
    if (pick == 0) return;
    std::shared_ptr<Conn> gone = members_[pick];
    members_.erase(members_.begin() + long(pick));
    // Silently: the connection just ends.
    gone->Close();
    // The players after it move down one number, and are told.
    for (size_t i = pick; i < members_.size(); ++i) {
      u8 number = u8(i);
      if (members_[i]->open && !members_[i]->Put(&number, 1)) Departed(members_[i]);
    }
  }

  void SaveConfig(const char *file) override {
    if (!file) return;
    // A bare relative name would land in the Windows directory.
    std::string path = std::string(".\\") + file;
    char value[16];
    wsprintfA(value, "%u", unsigned(protocol_));
    WritePrivateProfileStringA("Network", "Protocol", value, path.c_str());
  }

  void Close() override {
    for (size_t i = 1; i < members_.size(); ++i) members_[i]->Close();
    for (auto &c : pending_) c->Close();
    if (server_) server_->Close();
    if (listen_ != INVALID_SOCKET) closesocket(listen_);
    if (query_ != INVALID_SOCKET) closesocket(query_);
    listen_ = query_ = INVALID_SOCKET;
    host_ = false;
    server_.reset();
    number_ = -1;
    members_.clear();
    pending_.clear();
    inbox_.clear();
  }

 private:
  struct Message {
    std::vector<u8> bytes;
    std::shared_ptr<Conn> left;  // a leave notice, numbered when delivered
  };

  u32 BindAddress() const { return htonl(protocol_ == 0 ? INADDR_LOOPBACK : INADDR_ANY); }

  bool Host() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    query_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local = Addr(BindAddress(), port_);
    bool ok = listen_ != INVALID_SOCKET && query_ != INVALID_SOCKET &&
              bind(listen_, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0 &&
              listen(listen_, 4) == 0 && NonBlocking(listen_) &&
              bind(query_, reinterpret_cast<const sockaddr *>(&local), sizeof local) == 0 &&
              NonBlocking(query_);
    if (!ok) {
      Close();
      return false;
    }
    host_ = true;
    members_.assign(1, std::make_shared<Conn>());
    members_[0]->name = name_;
    return true;
  }

  static void NoDelay(SOCKET s) {
    BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&on), sizeof on);
  }

  u32 Join(const sockaddr_in &to) {
    auto c = std::make_shared<Conn>();
    c->sock = socket(AF_INET, SOCK_STREAM, 0);
    if (c->sock == INVALID_SOCKET || !NonBlocking(c->sock)) return KXNET_FAILED;
    NoDelay(c->sock);
    if (connect(c->sock, reinterpret_cast<const sockaddr *>(&to), sizeof to) == SOCKET_ERROR &&
        !WouldBlock())
      return KXNET_FAILED;
    fd_set w, e;
    FD_ZERO(&w);
    FD_ZERO(&e);
    FD_SET(c->sock, &w);
    FD_SET(c->sock, &e);
    timeval tv = {long(kJoinWaitMs / 1000), 0};
    if (select(0, nullptr, &w, &e, &tv) != 1 || FD_ISSET(c->sock, &e)) return KXNET_FAILED;
    if (!c->Put(reinterpret_cast<const u8 *>(name_.data()), u16(name_.size()))) return KXNET_FAILED;
    DWORD start = GetTickCount();
    std::vector<u8> reply;
    while (GetTickCount() - start < kJoinWaitMs) {
      c->Flush();
      bool alive = c->Read();
      if (c->Take(reply, 1)) break;
      if (!alive) return KXNET_FAILED;
      Sleep(5);
    }
    if (reply.size() != 1 || reply[0] == kRefused || reply[0] == 0) return KXNET_FAILED;
    c->greeted = true;
    server_ = c;
    number_ = reply[0];
    return reply[0];
  }

  int Number(const std::shared_ptr<Conn> &c) const {
    if (!host_) return server_ ? 0 : -1;
    for (size_t i = 1; i < members_.size(); ++i)
      if (members_[i] == c) return int(i);
    return -1;
  }

  void Departed(const std::shared_ptr<Conn> &c) {
    if (c->sock != INVALID_SOCKET) {
      closesocket(c->sock);
      c->sock = INVALID_SOCKET;
    }
    if (c->greeted) inbox_.push_back(Message{{}, c});
    c->greeted = false;
    c->open = false;
  }

  void ServerGone() {
    if (!server_) return;
    server_.reset();
    inbox_.push_back(Message{LeftFrame(0), nullptr});
  }

  // The sockets to read into `r`, after sending what waits; false when there
  // is none.
  bool Watch(fd_set &r) {
    FD_ZERO(&r);
    if (host_) {
      FD_SET(listen_, &r);
      FD_SET(query_, &r);
      for (auto &c : pending_) FD_SET(c->sock, &r);
      for (size_t i = 1; i < members_.size(); ++i) {
        Conn &c = *members_[i];
        if (!c.open) continue;
        if (!c.out.empty() && !c.Flush()) {
          Departed(members_[i]);
          continue;
        }
        FD_SET(c.sock, &r);
      }
    } else if (server_) {
      if (!server_->out.empty()) server_->Flush();
      if (!server_->open) {
        ServerGone();
        return false;
      }
      FD_SET(server_->sock, &r);
    } else {
      return false;
    }
    return true;
  }

  // Reads only the sockets that have something: one call when none has.
  void Pump() {
    fd_set r;
    if (!Watch(r)) return;
    timeval now = {0, 0};
    if (select(0, &r, nullptr, nullptr, &now) <= 0) return;
    if (!host_) {
      bool alive = server_->Read();
      std::vector<u8> frame;
      while (server_->Take(frame, netfmt::kLong)) {
        if (frame.size() == 1)
          number_ = frame[0];
        else
          inbox_.push_back(Message{frame, nullptr});
      }
      if (!alive || !server_->open) ServerGone();
      return;
    }
    if (FD_ISSET(query_, &r)) Answer();
    if (FD_ISSET(listen_, &r)) Accept();
    ReadPending(r);
    for (size_t i = 1; i < members_.size(); ++i)
      if (members_[i]->open && FD_ISSET(members_[i]->sock, &r)) ReadMember(members_[i]);
  }

  void Answer() {
    char buf[64];
    sockaddr_in from;
    int size = sizeof from;
    int n;
    while ((n = recvfrom(query_, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &size)) !=
           SOCKET_ERROR) {
      size = sizeof from;
      if (n != kMagic || std::memcmp(buf, kQuery, kMagic) != 0) continue;
      std::string reply = std::string(kReply, kMagic) + name_;
      sendto(query_, reply.data(), int(reply.size()), 0, reinterpret_cast<const sockaddr *>(&from),
             sizeof from);
    }
  }

  void Accept() {
    SOCKET s;
    while ((s = accept(listen_, nullptr, nullptr)) != INVALID_SOCKET) {
      auto c = std::make_shared<Conn>();
      c->sock = s;
      if (!NonBlocking(s)) continue;
      NoDelay(s);
      pending_.push_back(c);
    }
  }

  // Connections that have not yet said who they are.
  void ReadPending(const fd_set &ready) {
    for (size_t i = 0; i < pending_.size();) {
      std::shared_ptr<Conn> c = pending_[i];
      if (!FD_ISSET(c->sock, &ready)) {
        ++i;
        continue;
      }
      bool alive = c->Read();
      std::vector<u8> hello;
      if (c->Take(hello, kMaxName)) {
        pending_.erase(pending_.begin() + long(i));
        if (members_.size() >= maxPlayers_) {
          c->Put(&kRefused, 1);
          c->Close();
          continue;
        }
        c->name.assign(hello.begin(), hello.end());
        c->name = c->name.substr(0, c->name.find('\0'));
        c->greeted = true;
        members_.push_back(c);
        u8 number = u8(members_.size() - 1);
        if (!c->Put(&number, 1)) Departed(c);
        // Frames that came with the name wait in its buffer.
        TakeFrames(c);
        continue;
      }
      if (!alive || !c->open) {
        pending_.erase(pending_.begin() + long(i));
        continue;
      }
      ++i;
    }
  }

  void TakeFrames(const std::shared_ptr<Conn> &c) {
    std::vector<u8> frame;
    while (c->Take(frame, netfmt::kLong)) inbox_.push_back(Message{frame, nullptr});
    if (!c->open) Departed(c);
  }

  void ReadMember(const std::shared_ptr<Conn> &c) {
    c->Read();
    TakeFrames(c);
  }

  u16 port_;
  u32 lan_;
  bool started_ = false;
  u16 maxPlayers_ = 4;
  u16 protocol_ = 0;
  std::string name_;
  bool host_ = false;
  SOCKET listen_ = INVALID_SOCKET, query_ = INVALID_SOCKET;
  std::vector<std::shared_ptr<Conn>> members_;  // 0 the host itself
  std::vector<std::shared_ptr<Conn>> pending_;
  std::shared_ptr<Conn> server_;  // a client's connection to its host
  int number_ = -1;               // a client's number, as the host last said
  std::vector<Session> found_;
  std::deque<Message> inbox_;
};

}  // namespace

KXNetTransport *KXNetCreateTcpTransport(u16 port, const char *lanAddress) {
  u32 lan = htonl(INADDR_BROADCAST);
  if (lanAddress) {
    u32 a = inet_addr(lanAddress);
    if (a != INADDR_NONE || std::strcmp(lanAddress, "255.255.255.255") == 0) lan = a;
  }
  return new TcpTransport(port, lan);
}
