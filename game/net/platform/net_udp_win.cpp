// UDP session transport. Datagrams: one kind byte, then its data.
//   'P'           probe, to the session port; a host answers 'S' + its name
//   'J' + name    join; the host answers 'A' + number, or 'R' when full
//   'M' + frame   one protocol message
//   'L'           leave
// The host keeps its players in joining order (0 itself); a client who
// leaves stays listed until DestroyPlayer, so that the numbers in its leave
// notice (message 65535) follow the game's list. Messages are taken only from
// the players of the session.
#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "net_format.h"
#include "net_udp.h"

namespace {

// Carries game frames over one non-blocking UDP socket, in the role of either host or client. Init
// must succeed before Connect, and a join needs an earlier Sessions call, because its session
// number is an index into found_. Nothing runs in the background: EnumeratePlayers and Receive
// call Pump, which empties the socket and passes datagrams to the handler of the current role. The
// handlers fill members_ and inbox_, and Receive hands out one queued message a call. Close ends
// either role and clears the members and the inbox but keeps found_.
const u16 kDefaultPort = 3452;
// The longest frame plus its kind byte. RecvFrom also reads at most this much, so a larger
// datagram is reported as WSAEMSGSIZE.
const int kDatagram = 1 + netfmt::kLong;
const DWORD kJoinWaitMs = 2000;
const DWORD kProbeWaitMs = 300;

// The port counts as well: two players on one machine share the address and differ only there.
bool SameAddr(const sockaddr_in &a, const sockaddr_in &b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

std::vector<u8> LeftFrame(i32 number) {
  netfmt::Frame f(netfmt::MSG_PLAYERLEFT);
  netfmt::PutNumbers(f, netfmt::kLong, number);
  return std::vector<u8>(f.bytes, f.bytes + netfmt::kLong);
}

class UdpTransport : public KXNetTransport {
 public:
  explicit UdpTransport(u16 port) : port_(port ? port : kDefaultPort) {}
  // Close comes first, as it may still send 'L' and needs Winsock running.
  ~UdpTransport() override {
    Close();
    if (started_) WSACleanup();
  }

  u16 Init(u16 maxPlayers, u16 protocol) override {
    if (protocol != 0) return 0;
    if (!started_) {
      WSADATA data;
      if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return 0;
      started_ = true;
    }
    maxPlayers_ = maxPlayers;
    protocol_ = protocol;
    return 1;
  }

  std::vector<std::string> Protocols() override { return {"UDP/IP"}; }

  std::string HostName() override {
    char name[256];
    if (!started_ || gethostname(name, sizeof name) != 0) return std::string();
    name[sizeof name - 1] = 0;
    return name;
  }

  std::vector<std::string> Sessions() override {
    found_.clear();
    std::vector<std::string> names;
    // Port 0 takes any free port, so sessions can be searched while a host on this machine holds
    // port_.
    SOCKET s = OpenSocket(0);
    if (s == INVALID_SOCKET) return names;
    BOOL on = TRUE;
    // Without broadcast only this machine's sessions are found.
    bool broadcast =
        setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on), sizeof on) == 0;
    const char probe = 'P';
    u32 targets[2] = {htonl(INADDR_LOOPBACK), htonl(INADDR_BROADCAST)};
    for (u32 t : targets) {
      if (t == htonl(INADDR_BROADCAST) && !broadcast) continue;
      sockaddr_in to = Addr(t, port_);
      sendto(s, &probe, 1, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
    }
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    while (GetTickCount() - start < kProbeWaitMs) {
      char buf[kDatagram];
      sockaddr_in from;
      int n = RecvFrom(s, buf, &from);
      if (n < 0) {
        Sleep(10);
        continue;
      }
      if (n < 1 || buf[0] != 'S') continue;
      std::string name(buf + 1, size_t(n - 1));
      name = name.substr(0, name.find('\0'));
      bool seen = false;
      // A host on this machine can answer both the loopback and the broadcast probe, from
      // different addresses, so an equal name also counts as seen. names and found_ grow together
      // and share their indices.
      for (size_t i = 0; i < found_.size(); ++i)
        if (SameAddr(found_[i], from) || names[i] == name) seen = true;
      if (seen) continue;
      found_.push_back(from);
      names.push_back(name);
    }
    closesocket(s);
    return names;
  }

  u32 Connect(u16 mode, const char *player, u8 session) override {
    Close();
    if (!started_) return KXNET_FAILED;
    name_ = player ? std::string(player).substr(0, 99) : std::string();
    if (mode == KXNET_CREATE) {
      sock_ = OpenSocket(port_);
      if (sock_ == INVALID_SOCKET) return KXNET_FAILED;
      host_ = true;
      // Entry 0 is the host and has no address; the loops that send or search start at 1 for that
      // reason.
      members_.assign(1, Member{});
      members_[0].name = name_;
      return 0;
    }
    if (mode != KXNET_JOIN || session >= found_.size()) return KXNET_FAILED;
    sock_ = OpenSocket(0);
    if (sock_ == INVALID_SOCKET) return KXNET_FAILED;
    server_ = found_[session];
    std::string join = "J" + name_;
    // The request goes out once. Without an answer the loop below runs for kJoinWaitMs and the
    // call fails.
    SendTo(server_, join.data(), int(join.size()));
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kJoinWaitMs) {
      char buf[kDatagram];
      sockaddr_in from;
      int n = RecvFrom(sock_, buf, &from);
      if (n < 0) {
        Sleep(10);
        continue;
      }
      if (!SameAddr(from, server_) || n < 1) continue;
      if (buf[0] == 'A' && n >= 2) {
        joined_ = true;
        // The cast keeps a number above 127 from turning negative where char is signed.
        return u8(buf[1]);
      }
      if (buf[0] == 'R') break;
    }
    Close();
    return KXNET_FAILED;
  }

  i32 EnumeratePlayers() override {
    Pump();
    return host_ ? i32(members_.size()) : (joined_ ? 1 : 0);
  }

  u16 Send(u16 destination, const u8 *frame, u16 length) override {
    if (sock_ == INVALID_SOCKET || !frame || length > netfmt::kLong) return 0;
    char buf[kDatagram];
    buf[0] = 'M';
    std::memcpy(buf + 1, frame, length);
    if (!host_) {
      // A client reaches the others only through the host.
      if (!joined_) return 0;
      return SendTo(server_, buf, length + 1) ? 1 : 0;
    }
    if (destination != KXNET_TO_OTHERS) return 0;
    // One failed send does not keep the frame from the other players; it only turns the result to
    // 0. With no open client the result is 1.
    bool ok = true;
    for (size_t i = 1; i < members_.size(); ++i)
      if (members_[i].open && !SendTo(members_[i].addr, buf, length + 1)) ok = false;
    return ok ? 1 : 0;
  }

  // Copies at most length bytes, so the buffer must hold that many. When length exceeds the
  // message, the rest of the buffer is left as it was.
  bool Receive(u8 *buffer, u16 length) override {
    Pump();
    while (!inbox_.empty()) {
      Message m = inbox_.front();
      inbox_.pop_front();
      // The number is looked up at delivery, since DestroyPlayer may have shifted the list in the
      // meantime. If players 1 and 3 leave and the game removes 1 first, the notice for the other
      // says 2. A leaver already removed gives no notice.
      if (m.left) {
        int number = Find(m.leftAddr);
        if (number < 0) continue;
        m.bytes = LeftFrame(number);
      }
      std::memcpy(buffer, m.bytes.data(), std::min<size_t>(length, m.bytes.size()));
      return true;
    }
    return false;
  }

  void DestroyPlayer(const char *player) override {
    if (!host_ || !player) return;
    for (size_t i = 1; i < members_.size(); ++i)
      if (members_[i].name == player) {
        if (members_[i].open) SendTo(members_[i].addr, "L", 1);
        // Later players move down by one number. Entry 0 is out of the loop's reach, so the host
        // cannot be removed.
        members_.erase(members_.begin() + long(i));
        return;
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

  // The notices need the open socket and the role flags, so both are cleared only afterwards.
  // Without a socket only the state is reset.
  void Close() override {
    if (sock_ != INVALID_SOCKET) {
      if (host_) {
        for (size_t i = 1; i < members_.size(); ++i)
          if (members_[i].open) SendTo(members_[i].addr, "L", 1);
      } else if (joined_) {
        SendTo(server_, "L", 1);
      }
      closesocket(sock_);
    }
    sock_ = INVALID_SOCKET;
    host_ = joined_ = false;
    members_.clear();
    inbox_.clear();
  }

 private:
  // open turns false when the player's 'L' arrives: the entry keeps its index, but gets no more
  // frames and its own are ignored.
  struct Member {
    sockaddr_in addr{};
    std::string name;
    bool open = true;
  };
  // Holds either finished bytes or, with left set, only the leaver's address, from which Receive
  // builds the bytes.
  struct Message {
    std::vector<u8> bytes;
    bool left = false;
    sockaddr_in leftAddr{};
  };

  static sockaddr_in Addr(u32 netAddr, u16 port) {
    sockaddr_in a;
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = netAddr;
    a.sin_port = htons(port);
    return a;
  }

  static SOCKET OpenSocket(u16 port) {
    SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in local = Addr(htonl(INADDR_ANY), port);
    // Pump reads until nothing waits, so a blocking socket would stall the game there.
    u_long nonBlocking = 1;
    if (bind(s, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0 ||
        ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
      closesocket(s);
      return INVALID_SOCKET;
    }
    return s;
  }

  // Bytes of the next datagram, -1 when none waits.
  static int RecvFrom(SOCKET s, char *buf, sockaddr_in *from) {
    int size = sizeof *from;
    int n = recvfrom(s, buf, kDatagram, 0, reinterpret_cast<sockaddr *>(from), &size);
    // An oversized datagram counts as empty, which callers skip while they go on reading; other
    // errors end the reading as if nothing waited.
    if (n == SOCKET_ERROR) return WSAGetLastError() == WSAEMSGSIZE ? 0 : -1;
    return n;
  }

  bool SendTo(const sockaddr_in &to, const char *data, int size) {
    return sendto(sock_, data, size, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) == size;
  }

  int Find(const sockaddr_in &a) const {
    for (size_t i = 1; i < members_.size(); ++i)
      if (SameAddr(members_[i].addr, a)) return int(i);
    return -1;
  }

  // Each message is brought to kLong bytes, a short frame being filled up with zeros.
  void Queue(const char *data, int size) {
    Message m;
    m.bytes.assign(netfmt::kLong, 0);
    std::memcpy(m.bytes.data(), data, size_t(std::min(size, int(netfmt::kLong))));
    inbox_.push_back(m);
  }

  void Pump() {
    if (sock_ == INVALID_SOCKET) return;
    char buf[kDatagram];
    sockaddr_in from;
    int n;
    while ((n = RecvFrom(sock_, buf, &from)) >= 0) {
      if (n < 1) continue;
      if (host_)
        HostDatagram(buf, n, from);
      else
        ClientDatagram(buf, n, from);
    }
  }

  void HostDatagram(const char *buf, int n, const sockaddr_in &from) {
    int member = Find(from);
    switch (buf[0]) {
      case 'P': {
        std::string reply = "S" + name_;
        SendTo(from, reply.data(), int(reply.size()));
        break;
      }
      case 'J': {
        // An address already listed gets its present number again instead of a second entry.
        if (member >= 0) {
          char accept[2] = {'A', char(member)};
          SendTo(from, accept, 2);
        } else if (members_.size() >= maxPlayers_) {
          SendTo(from, "R", 1);
        } else {
          Member m;
          m.addr = from;
          m.name = std::string(buf + 1, size_t(n - 1)).substr(0, 99);
          members_.push_back(m);
          // The number is taken after the push: with the host and one client listed, the newcomer
          // makes the size 3 and gets 2.
          char accept[2] = {'A', char(members_.size() - 1)};
          SendTo(from, accept, 2);
        }
        break;
      }
      case 'M':
        if (member >= 0 && members_[member].open) Queue(buf + 1, n - 1);
        break;
      case 'L':
        // The open test lets a repeated 'L' queue no second notice.
        if (member >= 0 && members_[member].open) {
          members_[member].open = false;
          Message m;
          m.left = true;
          m.leftAddr = from;
          inbox_.push_back(m);
        }
        break;
      default:
        break;
    }
  }

  void ClientDatagram(const char *buf, int n, const sockaddr_in &from) {
    if (!joined_ || !SameAddr(from, server_)) return;
    if (buf[0] == 'M') {
      Queue(buf + 1, n - 1);
    } else if (buf[0] == 'L') {
      // Cleared so that Send refuses further frames and Close sends no 'L' back; the notice
      // carries 0, the host's number.
      joined_ = false;
      Message m;
      m.bytes = LeftFrame(0);
      inbox_.push_back(m);
    }
  }

  u16 port_;
  bool started_ = false;
  u16 maxPlayers_ = 4;
  u16 protocol_ = 0;
  SOCKET sock_ = INVALID_SOCKET;
  bool host_ = false, joined_ = false;
  std::string name_;
  sockaddr_in server_{};
  std::vector<sockaddr_in> found_;
  std::vector<Member> members_;
  std::deque<Message> inbox_;
};

}  // namespace

KXNetTransport *KXNetCreateUdpTransport(u16 port) { return new UdpTransport(port); }
