// A TIME (RFC 868) server for Horlog's tests, on loopback only. A control
// connection chooses how each connection on the time port is answered:
//
//   set <behaviour>    answer every following connection so
//   next <behaviour>   answer only the next connection so (queued, ahead of set)
//   refuse / listen    close / reopen the time port (connections are refused)
//   count              "count N": connections accepted so far
//   quit
//
// Behaviours: "offset N" (the time N seconds ahead), "split N D S1 S2 ..."
// (the same reply in pieces of S1, S2... bytes, D ms apart), "raw V..." (the
// given 32-bit values, e.g. "raw 0" or two values for 8 bytes), "silent"
// (never answer), "early K" (K bytes of the reply, then close).
//
// usage: timeserver [--port P] [--control P] [--ready FILE] [--lifetime S]
//                   [--offset N]   (the first behaviour "offset N")
// The ready file receives the control port once both ports listen.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kTimeEpochOffset = 2208988800ull;

double Now() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

double Monotonic() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Behaviour {
  std::string kind = "offset";
  long long offset = 0;
  int delayMs = 0;
  std::vector<int> pieces;
  std::vector<uint32_t> raw;
  int early = 0;
};

bool ParseBehaviour(std::istringstream &in, Behaviour *b) {
  Behaviour r;
  if (!(in >> r.kind)) return false;
  if (r.kind == "offset") {
    if (!(in >> r.offset)) return false;
  } else if (r.kind == "split") {
    if (!(in >> r.offset >> r.delayMs)) return false;
    int piece, total = 0;
    while (in >> piece) {
      if (piece <= 0) return false;
      r.pieces.push_back(piece);
      total += piece;
    }
    if (total != 4) return false;
  } else if (r.kind == "raw") {
    unsigned long long v;
    while (in >> v) r.raw.push_back(static_cast<uint32_t>(v));
    if (r.raw.empty()) return false;
  } else if (r.kind == "early") {
    if (!(in >> r.early) || r.early < 0 || r.early > 3) return false;
  } else if (r.kind != "silent") {
    return false;
  }
  *b = r;
  return true;
}

struct Piece {
  double due;         // monotonic seconds
  std::string bytes;  // empty with closeAfter: just close
  bool closeAfter;
};

struct Client {
  int fd;
  std::deque<Piece> pieces;
  // Offset replies take their value when the first piece goes out.
  bool timed = false;
  long long offset = 0;
  double lastPieceDelay = 0;
};

struct Control {
  int fd;
  std::string in;
};

std::string Be32(uint32_t v) {
  std::string s(4, '\0');
  s[0] = static_cast<char>(v >> 24);
  s[1] = static_cast<char>(v >> 16);
  s[2] = static_cast<char>(v >> 8);
  s[3] = static_cast<char>(v);
  return s;
}

int ListenOn(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa;
  memset(&sa, 0, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) < 0 || listen(fd, 16) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

int PortOf(int fd) {
  sockaddr_in sa;
  socklen_t len = sizeof sa;
  if (getsockname(fd, reinterpret_cast<sockaddr *>(&sa), &len) < 0) return -1;
  return ntohs(sa.sin_port);
}

class Server {
 public:
  Server(int timePort, int timeFd, int controlFd)
      : timePort_(timePort), timeFd_(timeFd), controlFd_(controlFd) {}
  void SetBehaviour(const Behaviour &b) { behaviour_ = b; }

  int Run(double lifetime) {
    const double end = Monotonic() + lifetime;
    while (!quit_ && Monotonic() < end) {
      std::vector<pollfd> fds;
      if (timeFd_ >= 0) fds.push_back({timeFd_, POLLIN, 0});
      fds.push_back({controlFd_, POLLIN, 0});
      for (const Control &c : controls_) fds.push_back({c.fd, POLLIN, 0});
      for (const Client &c : clients_) fds.push_back({c.fd, POLLIN, 0});
      int wait = 200;
      const double now = Monotonic();
      for (const Client &c : clients_)
        if (!c.pieces.empty()) {
          int ms = static_cast<int>((c.pieces.front().due - now) * 1000) + 1;
          if (ms < wait) wait = ms < 0 ? 0 : ms;
        }
      if (poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) return 1;
      for (const pollfd &p : fds) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (p.fd == timeFd_) AcceptTime();
        else if (p.fd == controlFd_) AcceptControl();
        else if (!ReadControl(p.fd)) ReadClient(p.fd);
      }
      SendDue();
    }
    return 0;
  }

 private:
  void AcceptTime() {
    int fd = accept(timeFd_, nullptr, nullptr);
    if (fd < 0) return;
    ++accepted_;
    Behaviour b = behaviour_;
    if (!queue_.empty()) {
      b = queue_.front();
      queue_.pop_front();
    }
    Client c;
    c.fd = fd;
    const double now = Monotonic();
    if (b.kind == "offset" || b.kind == "split") {
      std::vector<int> sizes = b.pieces.empty() ? std::vector<int>{4} : b.pieces;
      const double total = b.delayMs / 1000.0 * (sizes.size() - 1);
      // The client reads its clock when the last byte arrives: keep that
      // moment clear of a second boundary so the difference is exact.
      double start = now;
      const double fracAtLast = std::fmod(Now() + total, 1.0);
      if (fracAtLast > 0.6) start += 1.1 - fracAtLast;
      c.timed = true;
      c.offset = b.offset;
      c.lastPieceDelay = total;
      // The bytes are cut from the reply when the first piece goes out.
      for (size_t i = 0; i < sizes.size(); ++i)
        c.pieces.push_back({start + b.delayMs / 1000.0 * i, std::string(sizes[i], '\0'), false});
      c.pieces.back().closeAfter = true;
    } else if (b.kind == "raw") {
      std::string bytes;
      for (uint32_t v : b.raw) bytes += Be32(v);
      c.pieces.push_back({now, bytes, true});
    } else if (b.kind == "early") {
      c.pieces.push_back({now, Be32(Reply(0)).substr(0, b.early), true});
    }
    clients_.push_back(c);
  }

  static uint32_t Reply(long long offset) {
    const long long t = static_cast<long long>(std::floor(Now())) + offset;
    return static_cast<uint32_t>(static_cast<uint64_t>(t) + kTimeEpochOffset);
  }

  void SendDue() {
    const double now = Monotonic();
    for (size_t i = 0; i < clients_.size();) {
      Client &c = clients_[i];
      bool closed = false;
      while (!c.pieces.empty() && c.pieces.front().due <= now) {
        if (c.timed) {
          // Fill every piece from one reply, valid when the last piece lands.
          const long long last = static_cast<long long>(std::floor(Now() + c.lastPieceDelay));
          const std::string reply =
              Be32(static_cast<uint32_t>(static_cast<uint64_t>(last + c.offset) + kTimeEpochOffset));
          size_t at = 0;
          for (Piece &p : c.pieces) {
            p.bytes = reply.substr(at, p.bytes.size());
            at += p.bytes.size();
          }
          c.timed = false;
        }
        Piece p = c.pieces.front();
        c.pieces.pop_front();
        if (!p.bytes.empty()) send(c.fd, p.bytes.data(), p.bytes.size(), MSG_NOSIGNAL);
        if (p.closeAfter) {
          close(c.fd);
          closed = true;
          break;
        }
      }
      if (closed)
        clients_.erase(clients_.begin() + static_cast<long>(i));
      else
        ++i;
    }
  }

  void ReadClient(int fd) {
    for (size_t i = 0; i < clients_.size(); ++i) {
      if (clients_[i].fd != fd) continue;
      char buf[256];
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        close(fd);
        clients_.erase(clients_.begin() + static_cast<long>(i));
      }
      return;
    }
  }

  void AcceptControl() {
    int fd = accept(controlFd_, nullptr, nullptr);
    if (fd >= 0) controls_.push_back({fd, std::string()});
  }

  bool ReadControl(int fd) {
    for (size_t i = 0; i < controls_.size(); ++i) {
      Control &c = controls_[i];
      if (c.fd != fd) continue;
      char buf[512];
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        close(fd);
        controls_.erase(controls_.begin() + static_cast<long>(i));
        return true;
      }
      c.in.append(buf, static_cast<size_t>(n));
      size_t eol;
      while ((eol = c.in.find('\n')) != std::string::npos) {
        std::string line = c.in.substr(0, eol);
        c.in.erase(0, eol + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string answer = Command(line) + "\n";
        send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
      }
      return true;
    }
    return false;
  }

  std::string Command(const std::string &line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    Behaviour b;
    if (verb == "set" && ParseBehaviour(in, &b)) {
      behaviour_ = b;
      return "ok";
    }
    if (verb == "next" && ParseBehaviour(in, &b)) {
      queue_.push_back(b);
      return "ok";
    }
    if (verb == "refuse") {
      if (timeFd_ >= 0) close(timeFd_);
      timeFd_ = -1;
      return "ok";
    }
    if (verb == "listen") {
      if (timeFd_ < 0) timeFd_ = ListenOn(timePort_);
      return timeFd_ >= 0 ? "ok" : "err cannot listen";
    }
    if (verb == "count") return "count " + std::to_string(accepted_);
    if (verb == "quit") {
      quit_ = true;
      return "ok";
    }
    return "err bad command";
  }

  int timePort_;
  int timeFd_;
  int controlFd_;
  bool quit_ = false;
  long accepted_ = 0;
  Behaviour behaviour_;
  std::deque<Behaviour> queue_;
  std::vector<Client> clients_;
  std::vector<Control> controls_;
};

}  // namespace

int main(int argc, char **argv) {
  int timePort = 37, controlPort = 0;
  double lifetime = 600;
  const char *ready = nullptr;
  Behaviour first;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i];
    if (opt == "--port") timePort = atoi(argv[i + 1]);
    else if (opt == "--control") controlPort = atoi(argv[i + 1]);
    else if (opt == "--ready") ready = argv[i + 1];
    else if (opt == "--lifetime") lifetime = atof(argv[i + 1]);
    else if (opt == "--offset") first.offset = atoll(argv[i + 1]);
    else {
      fprintf(stderr, "timeserver: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  const int timeFd = ListenOn(timePort);
  const int controlFd = ListenOn(controlPort);
  if (timeFd < 0 || controlFd < 0) {
    fprintf(stderr, "timeserver: cannot listen: %s\n", strerror(errno));
    return 1;
  }
  if (timePort == 0) timePort = PortOf(timeFd);
  if (ready) {
    const std::string tmp = std::string(ready) + ".tmp";
    FILE *f = fopen(tmp.c_str(), "w");
    if (!f || fprintf(f, "%d %d\n", PortOf(controlFd), timePort) < 0 || fclose(f) != 0 ||
        rename(tmp.c_str(), ready) != 0) {
      fprintf(stderr, "timeserver: cannot write %s\n", ready);
      return 1;
    }
  }
  Server server(timePort, timeFd, controlFd);
  server.SetBehaviour(first);
  return server.Run(lifetime);
}
