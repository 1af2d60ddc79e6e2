// The socket layer's state: the WinSock use count, the registered class, and
// the running host lookups. Lookups report to one layer-owned window and their
// buffers belong to the layer until the completion arrives, so a socket may be
// deleted while its lookup still runs.
#include "sockets.h"

#include <cstring>
#include <new>
#include <vector>

#include "error_text.h"
#include "strformat.h"

namespace {

// One use for the counted registration and one per live socket object; the first starts WinSock
// and the last one cleans it up.
int gUsers = 0;
WSADATA gWsaData;
// Empty while no class is registered; CreateHiddenWindow, registration and release all test this.
char gClassName[64] = "";
HWND gParent = nullptr;
HINSTANCE gInstance = nullptr;
bool gRegistrationCounted = false;
HWND gLookupWindow = nullptr;

struct Lookup {
  HANDLE task;
  CNotifySocket *owner;  // null once the socket is gone
  char *buffer;
};
std::vector<Lookup> gLookups;

// The count rises only when WinSock is running, so a failed start needs no matching ReleaseUser.
bool AddUser() {
  if (gUsers == 0 && WSAStartup(0x0101, &gWsaData) != 0) return false;
  ++gUsers;
  return true;
}

void ReleaseUser() {
  if (gUsers > 0 && --gUsers == 0) WSACleanup();
}

// With a parent the window is its child and is destroyed along with it; without one it is a
// message-only window.
HWND CreateHiddenWindow() {
  if (gClassName[0] == '\0') return nullptr;
  HWND parent = gParent ? gParent : HWND_MESSAGE;
  DWORD style = gParent ? WS_CHILD : 0;
  return CreateWindowExA(0, gClassName, "", style, 0, 0, 0, 0, parent, nullptr, gInstance,
                         nullptr);
}

}  // namespace

int RegisterSocketWindowClass(HWND parent, const char *className, HINSTANCE instance,
                              bool doNotCount) {
  if (gClassName[0] != '\0' || className == nullptr || className[0] == '\0') return -1;
  if (instance == nullptr) {
    instance = parent ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE))
                      : GetModuleHandleA(nullptr);
  }
  char name[64];
  // The shortened name is used for registering, creating windows and unregistering, so all three
  // agree.
  lstrcpynA(name, className, sizeof name);
  WNDCLASSA wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = SocketWndProc;
  // Room for the pointer to the socket object, kept at offset 0; eight bytes also hold a 64-bit
  // pointer.
  wc.cbWndExtra = 8;
  wc.hInstance = instance;
  wc.lpszClassName = name;
  if (!RegisterClassA(&wc)) return -1;
  lstrcpynA(gClassName, name, sizeof gClassName);
  gParent = parent;
  gInstance = instance;
  // A WinSock start that fails here leaves the class registered and the result 0; each socket then
  // tries AddUser for itself.
  gRegistrationCounted = !doNotCount && AddUser();
  // Must follow the assignments above, because CreateHiddenWindow reads the class name, parent and
  // instance from them.
  gLookupWindow = CreateHiddenWindow();
  return 0;
}

void ReleaseSocketWindowClass() {
  if (gClassName[0] == '\0') return;
  // As a child of gParent the window may already be gone with it. One that still exists must go
  // first, since a class with live windows cannot be unregistered.
  if (gLookupWindow && IsWindow(gLookupWindow)) DestroyWindow(gLookupWindow);
  gLookupWindow = nullptr;
  UnregisterClassA(gClassName, gInstance);
  gClassName[0] = '\0';
  if (gRegistrationCounted) ReleaseUser();
  gRegistrationCounted = false;
}

// Window procedure of the hidden windows. Socket notifications go to the object whose pointer the
// window carries; finished lookups are matched by task handle in gLookups, whichever window
// received them.
LRESULT CALLBACK SocketWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SOCKET_NOTIFY) {
    CNotifySocket *s = reinterpret_cast<CNotifySocket *>(GetWindowLongPtrA(hwnd, 0));
    // Notifications already queued when a socket was closed still arrive; the handle check drops
    // them, and a zero pointer means no object is attached.
    if (s == nullptr || s->socket_ == INVALID_SOCKET || static_cast<SOCKET>(wParam) != s->socket_)
      return 0;
    const int error = WSAGETSELECTERROR(lParam);
    switch (WSAGETSELECTEVENT(lParam)) {
      case FD_READ: s->OnRead(error); break;
      case FD_WRITE: s->OnWrite(error); break;
      case FD_OOB: s->OnOutOfBand(error); break;
      case FD_ACCEPT: s->OnAccept(error); break;
      case FD_CONNECT: s->OnConnect(error); break;
      case FD_CLOSE: s->OnClose(error); break;
      default: break;
    }
    return 0;
  }
  if (msg == WM_SOCKET_RESOLVED) {
    HANDLE task = reinterpret_cast<HANDLE>(wParam);
    for (size_t i = 0; i < gLookups.size(); ++i) {
      if (gLookups[i].task != task) continue;
      // Copied and taken off the list before the hook runs, because the hook may start another
      // lookup or delete the socket, and both touch gLookups.
      Lookup done = gLookups[i];
      gLookups.erase(gLookups.begin() + static_cast<long>(i));
      CNotifySocket *s = done.owner;
      if (s && s->socket_ != INVALID_SOCKET) {
        s->hostEntry_ = done.buffer;
        // The hook may delete the socket: nothing of it is used afterwards.
        s->OnHostResolved(task, WSAGETASYNCERROR(lParam));
      } else if (s) {
        // The socket was closed while its lookup ran: the pending state is cleared and no
        // connection is tried.
        s->lookupTask_ = nullptr;
        s->pendingPort_ = -1;
      }
      // The host entry lives in this buffer, so it is freed only after the hook has returned; with
      // no owner left this is all that remains to do.
      delete[] done.buffer;
      break;
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// ---- CNotifySocket ----

CNotifySocket::CNotifySocket(int type) {
  counted_ = AddUser();
  if (!counted_) {
    lastError_ = WSANOTINITIALISED;
    return;
  }
  Attach(socket(AF_INET, type, 0));
}

CNotifySocket::CNotifySocket(SOCKET existing) {
  counted_ = AddUser();
  if (!counted_) {
    lastError_ = WSANOTINITIALISED;
    if (existing != INVALID_SOCKET) closesocket(existing);
    return;
  }
  Attach(existing);
}

// The order matters. Running lookups are disowned first, so their completions find no owner; Close
// still needs the window to cancel notifications; the pointer is cleared before the window is
// destroyed, so no late message reaches this object; the WinSock use is given back last, after
// closesocket.
CNotifySocket::~CNotifySocket() {
  for (Lookup &l : gLookups)
    if (l.owner == this) l.owner = nullptr;
  Close();
  if (window_) {
    SetWindowLongPtrA(window_, 0, 0);
    DestroyWindow(window_);
    window_ = nullptr;
  }
  if (counted_) ReleaseUser();
}

// Takes ownership of the handle and gives it a hidden window. If the window cannot be made the
// handle is closed, so the object ends up either fully attached or without a socket.
void CNotifySocket::Attach(SOCKET s) {
  lastError_ = 0;
  socket_ = s;
  if (s == INVALID_SOCKET) {
    lastError_ = WSAGetLastError();
    return;
  }
  window_ = CreateHiddenWindow();
  if (window_ == nullptr) {
    socket_ = INVALID_SOCKET;
    closesocket(s);
    lastError_ = WSAENOTSOCK;
    return;
  }
  // Set before events are selected, so that the first notification already finds its object.
  SetWindowLongPtrA(window_, 0, reinterpret_cast<LONG_PTR>(this));
  // No events yet, but WSAAsyncSelect also makes the socket non-blocking, which ConnectAddr and
  // the receive loops depend on.
  SelectEvents(0);
}

// Each WSAAsyncSelect call replaces the earlier selection, so the mask must be complete; AddEvents
// merges new bits into the old ones.
void CNotifySocket::SelectEvents(long mask) {
  eventMask_ = mask;
  if (WSAAsyncSelect(socket_, window_, WM_SOCKET_NOTIFY, mask) == SOCKET_ERROR)
    lastError_ = WSAGetLastError();
}

void CNotifySocket::AddEvents(long events) {
  if ((eventMask_ | events) != eventMask_) SelectEvents(eventMask_ | events);
}

// Posting rather than calling lets the handler run later from the message loop, outside the
// caller. If the socket is closed by then, SocketWndProc drops the message.
void CNotifySocket::PostNotify(long event) {
  if (window_ == nullptr || socket_ == INVALID_SOCKET) return;
  PostMessageA(window_, WM_SOCKET_NOTIFY, static_cast<WPARAM>(socket_),
               WSAMAKESELECTREPLY(event, 0));
}

// A second call does nothing. The window stays until the destructor, and a running lookup is not
// cancelled but finds the socket closed when it completes.
void CNotifySocket::Close() {
  if (socket_ == INVALID_SOCKET) return;
  WSAAsyncSelect(socket_, window_, 0, 0);
  eventMask_ = 0;
  SOCKET s = socket_;
  // Marked closed before closesocket, so nothing uses the handle once Windows may give it out
  // again.
  socket_ = INVALID_SOCKET;
  closesocket(s);
}

void CNotifySocket::OnConnect(int error) {
  OnError(StrFormat("Connected: error %d (%s)", error, ErrorText(error).c_str()).c_str());
}
void CNotifySocket::OnAccept(int) {}
void CNotifySocket::OnClose(int) {}
void CNotifySocket::OnRead(int) {}
void CNotifySocket::OnWrite(int) {}
void CNotifySocket::OnOutOfBand(int) {}
void CNotifySocket::OnError() {}
void CNotifySocket::OnError(int) {}
void CNotifySocket::OnError(const char *) {}

void CNotifySocket::OnHostResolved(HANDLE, int error) {
  // Taken over and cleared first, because the calls below may start a new lookup or run hooks of a
  // derived class.
  const int port = pendingPort_;
  const char *entry = hostEntry_;
  lookupTask_ = nullptr;
  pendingPort_ = -1;
  hostEntry_ = nullptr;
  if (error != 0) {
    // A failed lookup ends in OnConnect, just as a failed connection does, so a derived class
    // handles both in one place.
    OnConnect(error);
    return;
  }
  const hostent *h = reinterpret_cast<const hostent *>(entry);
  // The first IPv4 address is used; further addresses of the host are not tried.
  if (h && h->h_addr_list && h->h_addr_list[0] && h->h_length == 4) {
    unsigned long address;
    memcpy(&address, h->h_addr_list[0], sizeof address);
    ConnectAddr(address, port);
    return;
  }
  lastError_ = WSAGetLastError();
  OnError(("No host entry (couldn't resolve?) " + LastErrorText()).c_str());
}

int CNotifySocket::Write(const void *data, int length) {
  if (length == -1) length = lstrlenA(static_cast<const char *>(data));
  return send(socket_, static_cast<const char *>(data), length, 0);
}

int CNotifySocket::Read(void *buffer, int size) {
  return recv(socket_, static_cast<char *>(buffer), size, 0);
}

int CNotifySocket::Connect(const char *host, const char *service, const char *protocol) {
  const servent *sv = getservbyname(service, protocol);
  if (sv == nullptr) {
    lastError_ = WSAGetLastError();
    OnError(StrFormat("Unable to find service name \"%s\": %s", service,
                      LastErrorText().c_str()).c_str());
    return -1;
  }
  // The service entry holds its port in network order, while ConnectHost expects host order.
  return ConnectHost(host, ntohs(sv->s_port));
}

int CNotifySocket::ConnectHost(const char *host, int port) {
  const unsigned long address = inet_addr(host);
  if (address == INADDR_NONE) return LookupHost(host, port);
  if (address == 0) {
    lastError_ = WSAEINVAL;
    OnError(StrFormat("Invalid numeric IP address: %s", host).c_str());
    return -1;
  }
  return ConnectAddr(address, port);
}

int CNotifySocket::LookupHost(const char *name, int port) {
  char *buffer = new (std::nothrow) char[kHostEntrySize];
  if (buffer == nullptr) {
    lastError_ = WSAENOBUFS;
    OnError(LastErrorText().c_str());
    return -1;
  }
  // The layer's own window outlives the socket, so the completion can still arrive and free the
  // buffer after the socket is deleted.
  HWND target = gLookupWindow ? gLookupWindow : window_;
  HANDLE task = WSAAsyncGetHostByName(target, WM_SOCKET_RESOLVED, name, buffer, kHostEntrySize);
  if (task == nullptr) {
    delete[] buffer;
    lastError_ = WSAGetLastError();
    OnError(LastErrorText().c_str());
    return -1;
  }
  // The list owns the buffer from here on. The completion is a message to this same thread, so it
  // cannot be handled before the entry exists.
  gLookups.push_back(Lookup{task, this, buffer});
  pendingPort_ = port;
  lookupTask_ = task;
  return 0;
}

int CNotifySocket::ConnectAddr(unsigned long address, int port) {
  sockaddr_in sa;
  ZeroMemory(&sa, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<u_short>(port));
  sa.sin_addr.s_addr = address;
  // Must be selected before connect, or the outcome would not be announced.
  AddEvents(FD_CONNECT);
  const int r = connect(socket_, reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
  lastError_ = r == SOCKET_ERROR ? WSAGetLastError() : 0;
  // WSAEWOULDBLOCK is the normal case on a non-blocking socket: the attempt goes on and ends in
  // OnConnect.
  if (r == 0 || lastError_ == WSAEWOULDBLOCK) return 0;
  OnError();
  Close();
  return -1;
}

// Binds to all local addresses. With port 0 the system picks a free one, which LocalPort then
// reports.
int CNotifySocket::Listen(int port) {
  sockaddr_in sa;
  ZeroMemory(&sa, sizeof sa);
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<u_short>(port));
  sa.sin_addr.s_addr = htonl(INADDR_ANY);
  if (bind(socket_, reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == SOCKET_ERROR) {
    lastError_ = WSAGetLastError();
    OnError(LastErrorText().c_str());
    Close();
    return lastError_;
  }
  if (listen(socket_, 5) == SOCKET_ERROR) {
    lastError_ = WSAGetLastError();
    Close();
    return lastError_;
  }
  AddEvents(FD_ACCEPT);
  return 0;
}

CNotifySocket *CNotifySocket::Accept() {
  SOCKET s = accept(socket_, nullptr, nullptr);
  if (s == INVALID_SOCKET) {
    lastError_ = WSAGetLastError();
    return nullptr;
  }
  // The caller owns the new object. An accepted handle inherits the listener's event selection,
  // and Attach redirects it to the new object's own window.
  return new CNotifySocket(s);
}

std::string CNotifySocket::LastErrorText() const { return ErrorText(lastError_); }

int CNotifySocket::LocalPort() const {
  sockaddr_in sa;
  int len = sizeof sa;
  if (socket_ == INVALID_SOCKET ||
      getsockname(socket_, reinterpret_cast<sockaddr *>(&sa), &len) == SOCKET_ERROR)
    return 0;
  return ntohs(sa.sin_port);
}

// ---- CBufferedSocket ----

CBufferedSocket::CBufferedSocket(int readSize, int writeSize) : CNotifySocket(SOCK_STREAM) {
  SetBuffers(readSize, writeSize);
}

CBufferedSocket::CBufferedSocket(SOCKET existing, int readSize, int writeSize)
    : CNotifySocket(existing) {
  SetBuffers(readSize, writeSize);
}

CBufferedSocket::~CBufferedSocket() {
  delete[] readBuf_;
  delete[] writeBuf_;
}

// Discards whatever was buffered. A size of zero or a failed allocation leaves that buffer with
// size 0, so later writes of any length above 0 fail and reads find nothing.
void CBufferedSocket::SetBuffers(int readSize, int writeSize) {
  delete[] readBuf_;
  delete[] writeBuf_;
  readSize_ = writeSize_ = readCount_ = writeCount_ = 0;
  readBuf_ = readSize > 0 ? new (std::nothrow) char[readSize] : nullptr;
  if (readBuf_) readSize_ = readSize;
  writeBuf_ = writeSize > 0 ? new (std::nothrow) char[writeSize] : nullptr;
  if (writeBuf_) writeSize_ = writeSize;
  if (socket_ != INVALID_SOCKET) {
    setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&readSize_),
               sizeof readSize_);
    setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&writeSize_),
               sizeof writeSize_);
    const long mask = FD_READ | FD_WRITE | FD_OOB | FD_CLOSE;
    // Replaces the whole mask; ConnectAddr adds FD_CONNECT to it afterwards.
    if (mask != eventMask_) SelectEvents(mask);
  }
  pendingWrites_ = 0;
  readStalled_ = false;
}

int CBufferedSocket::Write(const void *data, int length) {
  if (length == -1) length = lstrlenA(static_cast<const char *>(data));
  // All or nothing: with 1000 of 1024 bytes queued, 30 more are refused, while 20 are taken and 4
  // is returned.
  if (length < 0 || length > writeSize_ - writeCount_) {
    lastError_ = WSAENOBUFS;
    return -1;
  }
  const bool wasEmpty = writeCount_ == 0;
  if (length > 0) memcpy(writeBuf_ + writeCount_, data, static_cast<size_t>(length));
  writeCount_ += length;
  // Only the step from empty to filled posts a write event; pendingWrites_ keeps a second one from
  // being posted while one is due.
  if (wasEmpty && pendingWrites_ == 0) {
    ++pendingWrites_;
    PostNotify(FD_WRITE);
  }
  return writeSize_ - writeCount_;
}

int CBufferedSocket::Read(void *buffer, int size) {
  int n = size < readCount_ ? size : readCount_;
  if (n <= 0) return 0;
  memcpy(buffer, readBuf_, static_cast<size_t>(n));
  // The rest moves to the front, since new data is appended at readCount_: of 10 bytes, reading 4
  // leaves 6 at offset 0.
  memmove(readBuf_, readBuf_ + n, static_cast<size_t>(readCount_ - n));
  readCount_ -= n;
  if (readStalled_) {
    // WinSock sends no further FD_READ until we receive again.
    readStalled_ = false;
    PostNotify(FD_READ);
  }
  return n;
}

// Loops until WinSock has nothing more, the peer has closed or the buffer is full.
// CTimeClient::OnClose uses it to collect bytes that had no read event of their own.
int CBufferedSocket::ReceiveAvailable() {
  while (socket_ != INVALID_SOCKET && readCount_ < readSize_) {
    const int n = recv(socket_, readBuf_ + readCount_, readSize_ - readCount_, 0);
    if (n == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      return error == WSAEWOULDBLOCK ? 0 : error;
    }
    if (n == 0) return 0;
    readCount_ += n;
  }
  return 0;
}

void CBufferedSocket::OnRead(int error) {
  if (error == 0) {
    if (readCount_ < readSize_) {
      // One recv for each event is enough: WinSock posts another FD_READ if data remains.
      const int n = recv(socket_, readBuf_ + readCount_, readSize_ - readCount_, 0);
      if (n > 0) {
        readCount_ += n;
        // The derived class may delete this object here.
        OnDataArrived();
        return;
      }
      if (n == SOCKET_ERROR) error = WSAGetLastError();
    } else {
      readStalled_ = true;
    }
  }
  if (error == 0 || error == WSAEWOULDBLOCK) return;
  if (error == WSAEINPROGRESS) {
    PostNotify(FD_READ);
    return;
  }
  OnReadError(error);
}

void CBufferedSocket::OnWrite(int) {
  if (pendingWrites_ > 0) --pendingWrites_;
  // Nothing was queued, so OnAllSent is not called; it runs only when this event emptied the
  // buffer.
  if (writeCount_ == 0) return;
  if (Flush() == -1 && lastError_ == WSAEINPROGRESS) PostNotify(FD_WRITE);
  if (writeCount_ == 0) OnAllSent();
}

// Sends until the buffer is empty or WinSock refuses. Unsent bytes stay queued at the front; after
// WSAEWOULDBLOCK, WinSock posts FD_WRITE once there is room, and OnWrite continues.
int CBufferedSocket::Flush() {
  while (writeCount_ > 0) {
    const int n = send(socket_, writeBuf_, writeCount_, 0);
    if (n == SOCKET_ERROR) {
      const int error = WSAGetLastError();
      lastError_ = error;
      if (error != WSAEWOULDBLOCK && error != WSAEINPROGRESS) OnWriteError(error);
      return -1;
    }
    memmove(writeBuf_, writeBuf_ + n, static_cast<size_t>(writeCount_ - n));
    writeCount_ -= n;
  }
  return writeCount_;
}

// Returns length when everything was sent at once, 0 when the rest was queued, and -1 on failure
// or when the data had to wait behind older bytes.
int CBufferedSocket::SendNow(const void *data, int length) {
  if (length == -1) length = lstrlenA(static_cast<const char *>(data));
  // Queued bytes must leave first, or the new data would overtake them in the stream.
  if (writeCount_ > 0) {
    Flush();
    if (writeCount_ > 0) {
      Write(data, length);
      return -1;
    }
  }
  int sent = send(socket_, static_cast<const char *>(data), length, 0);
  if (sent == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    if (error != WSAEWOULDBLOCK) {
      OnWriteError(error);
      return -1;
    }
    // WinSock will announce room by itself, so counting that event here stops Write from posting
    // another.
    ++pendingWrites_;
    sent = 0;
  }
  if (sent == length) return length;
  // If send takes 60 of 100 bytes, the other 40 are queued and 0 is returned.
  return Write(static_cast<const char *>(data) + sent, length - sent) < 0 ? -1 : 0;
}

void CBufferedSocket::OnReadError(int error) { lastError_ = error; }
void CBufferedSocket::OnWriteError(int error) { lastError_ = error; }
