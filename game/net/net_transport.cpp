// The KXNet operations over the installed transport, and the sessions in
// memory.
#include "net_transport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net_format.h"

// Forwards each KXNet call to the one installed transport, with a fixed fallback result when none
// is installed, and implements a transport whose sessions live in a shared MemNetHub. There,
// Connect puts a Member into a session's list, Send appends copies of the frame to other members'
// inboxes, and Receive takes from the caller's own inbox. A player's number is his index in that
// list, so removing one moves those behind him down.
static KXNetTransport *g_transport = nullptr;

u16 KXProtocolCount;
char KXProtocolEnum[KXNET_PROTOCOLS][KXNET_PROTOCOL_NAME];

void KXNetSetTransport(KXNetTransport *transport) { g_transport = transport; }

// Cuts src to size - 1 bytes and ends it with a zero: a 300-character name in a 255-byte field
// keeps 254. Size 0 must return first, because size - 1 would wrap.
static void CopyText(char *dst, u32 size, const std::string &src) {
  if (size == 0) return;
  u32 n = std::min<u32>(size - 1, u32(src.size()));
  std::memcpy(dst, src.data(), n);
  dst[n] = 0;
}

u16 KXNetworkInit(u16 maxPlayers, u16 protocol) {
  // Reset before anything can fail, so a failed start leaves no protocols listed.
  KXProtocolCount = 0;
  if (!g_transport) return 0;
  u16 r = g_transport->Init(maxPlayers, protocol);
  if (r != 1) return r;
  std::vector<std::string> names = g_transport->Protocols();
  for (const std::string &n : names) {
    if (KXProtocolCount >= KXNET_PROTOCOLS) break;
    CopyText(KXProtocolEnum[KXProtocolCount++], KXNET_PROTOCOL_NAME, n);
  }
  return 1;
}

void KXNetworkHostName(char *buffer, u32 size) {
  CopyText(buffer, size, g_transport ? g_transport->HostName() : std::string());
}

// The index given to the callback is the session number KXNetworkConnect takes. A callback result
// of 0 stops the listing; the name pointer is good only during the enumeration.
void KXNetEnumerate(i32 (*callback)(u16 session, const char *name)) {
  if (!g_transport || !callback) return;
  std::vector<std::string> names = g_transport->Sessions();
  for (size_t i = 0; i < names.size(); ++i)
    if (callback(u16(i), names[i].c_str()) == 0) break;
}

u32 KXNetworkConnect(u16 mode, const char *player, u8 session) {
  return g_transport ? g_transport->Connect(mode, player, session) : KXNET_FAILED;
}

i32 KXNetEnumeratePlayer() { return g_transport ? g_transport->EnumeratePlayers() : 0; }

u16 KXNetworkSend(u16 destination, const void *frame, u16 length) {
  if (!g_transport) return 0;
  return g_transport->Send(destination, static_cast<const u8 *>(frame), length);
}

i32 KXNetworkReceive(void *buffer, u16, u16 length) {
  if (!g_transport || !buffer) return -1;
  return g_transport->Receive(static_cast<u8 *>(buffer), length);
}

void KXNetworkWait(u32 ms) {
  if (g_transport) g_transport->Wait(ms);
}

i32 KXNetPlayerNumber() { return g_transport ? g_transport->Number() : -1; }

void KXNetDestroyPlayer(const char *player) {
  if (g_transport && player) g_transport->DestroyPlayer(player);
}

void KXNetSaveConfig(const char *file) {
  if (g_transport && file) g_transport->SaveConfig(file);
}

void KXNetworkClose() {
  if (g_transport) g_transport->Close();
}

// Sessions in memory.

static std::vector<u8> LeftFrame(i32 number) {
  netfmt::Frame left(netfmt::MSG_PLAYERLEFT);
  netfmt::PutNumbers(left, netfmt::kLong, number);
  return std::vector<u8>(left.bytes, left.bytes + netfmt::kLong);
}

// A client is only marked closed and keeps his place. The host's notice holds the Member, not a
// number, since numbers can shift before it is read: if players 1 and 2 leave and the host removes
// 1 after the first notice, the second also reads 1.
void MemNetHub::Leave(const std::shared_ptr<Session> &s, const std::shared_ptr<Member> &m) {
  auto &ms = s->members;
  auto it = std::find(ms.begin(), ms.end(), m);
  if (it == ms.end()) return;
  m->open = false;
  if (it != ms.begin()) {
    ms[0]->inbox.push_back(Message{{}, m});
    return;
  }
  s->open = false;
  for (auto &other : ms)
    if (other != m) other->inbox.push_back(Message{LeftFrame(0), nullptr});
  ms.clear();
  // Sessions behind this one move down an index, so numbers from an earlier listing no longer
  // hold.
  sessions.erase(std::remove(sessions.begin(), sessions.end(), s), sessions.end());
}

void MemNetHub::Remove(const std::shared_ptr<Session> &s, const std::shared_ptr<Member> &m) {
  auto &ms = s->members;
  auto it = std::find(ms.begin(), ms.end(), m);
  // Index 0, the host, is refused here; he goes only through Leave. The same test covers an empty
  // list.
  if (it == ms.begin() || it == ms.end()) return;
  ms.erase(it);
  if (m->open) m->inbox.push_back(Message{LeftFrame(0), nullptr});
  m->open = false;
}

u16 MemNetTransport::Init(u16 maxPlayers, u16) {
  if (!ready) return 0;
  maxPlayers_ = maxPlayers;
  return 1;
}

std::vector<std::string> MemNetTransport::Protocols() { return {"Memory"}; }

std::vector<std::string> MemNetTransport::Sessions() {
  std::vector<std::string> names;
  for (auto &s : hub_.sessions) names.push_back(s->name);
  return names;
}

u32 MemNetTransport::Connect(u16 mode, const char *player, u8 session) {
  // Leaving comes before the session index is checked, as closing a hosted session changes the
  // hub's list. A failed connect therefore also leaves this machine in no session.
  Close();
  auto me = std::make_shared<MemNetHub::Member>();
  me->name = player ? player : "";
  if (mode == KXNET_CREATE) {
    auto s = std::make_shared<MemNetHub::Session>();
    s->name = me->name;
    s->members.push_back(me);
    hub_.sessions.push_back(s);
    session_ = s;
  } else if (mode == KXNET_JOIN) {
    if (session >= hub_.sessions.size()) return KXNET_FAILED;
    auto &s = hub_.sessions[session];
    // Clients who left but are not yet removed still count: with a limit of 4, four entries refuse
    // the next player.
    if (s->members.size() >= maxPlayers_) return KXNET_FAILED;
    s->members.push_back(me);
    session_ = s;
  } else {
    return KXNET_FAILED;
  }
  me_ = me;
  return u32(Number());
}

i32 MemNetTransport::EnumeratePlayers() { return session_ ? i32(session_->members.size()) : 0; }

// Gives -1 once the host has gone or has removed this member, which also makes Send return 0.
int MemNetTransport::Number() const {
  if (!session_ || !me_ || !session_->open) return -1;
  auto &ms = session_->members;
  auto it = std::find(ms.begin(), ms.end(), me_);
  return it == ms.end() ? -1 : int(it - ms.begin());
}

u16 MemNetTransport::Send(u16 destination, const u8 *frame, u16 length) {
  int n = Number();
  if (n < 0 || (!frame && length)) return 0;
  auto &ms = session_->members;
  std::vector<u8> bytes(frame, frame + (frame ? length : 0));
  if (destination == KXNET_TO_SERVER) {
    if (n == 0) return 0;
    ms[0]->inbox.push_back(MemNetHub::Message{bytes, nullptr});
    return 1;
  }
  if (destination != KXNET_TO_OTHERS) return 0;
  // A client's frame for the others goes to every other open member directly, not just to the
  // host.
  for (auto &m : ms)
    if (m != me_ && m->open) m->inbox.push_back(MemNetHub::Message{bytes, nullptr});
  return 1;
}

// Works without an open session, so a client can still read the notice that ended it. A message
// longer than length loses its tail, as it has already left the inbox; an empty one returns 0, not
// -1.
int MemNetTransport::Receive(u8 *buffer, u16 length) {
  while (me_ && !me_->inbox.empty()) {
    MemNetHub::Message m = me_->inbox.front();
    me_->inbox.pop_front();
    if (m.left) {
      // A player the host has already removed is not announced again.
      if (!session_) continue;
      auto &ms = session_->members;
      auto it = std::find(ms.begin(), ms.end(), m.left);
      if (it == ms.end()) continue;
      m.bytes = LeftFrame(i32(it - ms.begin()));
    }
    size_t n = std::min<size_t>(length, m.bytes.size());
    // An empty message has no bytes to copy from.
    if (n) std::memcpy(buffer, m.bytes.data(), n);
    return int(n);
  }
  return -1;
}

void MemNetTransport::DestroyPlayer(const char *player) {
  if (Number() != 0) return;
  for (auto &m : session_->members)
    if (m != me_ && m->name == player) {
      // Passes a copy of the pointer, because m refers to the list element that Remove erases and
      // then still uses.
      hub_.Remove(session_, std::shared_ptr<MemNetHub::Member>(m));
      return;
    }
}

// Leave needs both pointers, so they are dropped after it; a second call does nothing.
void MemNetTransport::Close() {
  if (session_ && me_) hub_.Leave(session_, me_);
  session_.reset();
  me_.reset();
}
