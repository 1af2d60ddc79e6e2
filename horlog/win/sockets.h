// Asynchronous sockets over WinSock 1.1: each socket has a hidden window that
// receives WSAAsyncSelect notifications and turns them into virtual calls;
// host names are looked up with WSAAsyncGetHostByName. One thread only.
#pragma once
#include <windows.h>
#include <winsock.h>

#include <string>

constexpr UINT WM_SOCKET_NOTIFY = WM_USER + 256;    // wParam socket, lParam event | error << 16
constexpr UINT WM_SOCKET_RESOLVED = WM_USER + 257;  // wParam lookup task, lParam error << 16
constexpr int kHostEntrySize = 1024;

// Registers the class of the hidden windows (name cut to 63 characters) and
// counts one WinSock use unless doNotCount. 0 on success, -1 when a class is
// registered already or registration fails. A null parent makes message-only windows.
int RegisterSocketWindowClass(HWND parent, const char *className, HINSTANCE instance,
                              bool doNotCount);
// Undoes the registration and gives back its WinSock use.
void ReleaseSocketWindowClass();
LRESULT CALLBACK SocketWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

class CNotifySocket {
 public:
  explicit CNotifySocket(int type);
  explicit CNotifySocket(SOCKET existing);
  virtual ~CNotifySocket();

  virtual void OnConnect(int error);
  virtual void OnAccept(int error);
  virtual void OnClose(int error);
  virtual void OnRead(int error);
  virtual void OnWrite(int error);
  virtual void OnOutOfBand(int error);
  virtual void OnHostResolved(HANDLE task, int error);
  virtual void OnError();
  virtual void OnError(int error);
  virtual void OnError(const char *text);
  // One send; length -1 sends a zero-terminated text.
  virtual int Write(const void *data, int length);
  // One receive.
  virtual int Read(void *buffer, int size);

  void Attach(SOCKET s);
  void SelectEvents(long mask);
  void Close();
  // Each returns 0 when the connection is under way (ending in OnConnect), -1 on failure.
  int Connect(const char *host, const char *service, const char *protocol);
  int ConnectHost(const char *host, int port);
  int ConnectAddr(unsigned long address, int port);  // address in network order
  int LookupHost(const char *name, int port);
  // 0 or the error code.
  int Listen(int port);
  // A new socket object for a waiting connection, or null with the last error set.
  CNotifySocket *Accept();

  std::string LastErrorText() const;
  int LastError() const { return lastError_; }
  SOCKET Socket() const { return socket_; }
  HWND Window() const { return window_; }
  long EventMask() const { return eventMask_; }
  bool LookupPending() const { return lookupTask_ != nullptr; }
  // Port the socket is bound to (host order), 0 when unknown.
  int LocalPort() const;

 protected:
  void AddEvents(long events);
  // Posts a notification to our own window as if WinSock had sent it.
  void PostNotify(long event);

  long eventMask_ = 0;
  SOCKET socket_ = INVALID_SOCKET;
  HWND window_ = nullptr;
  int lastError_ = 0;
  // Valid only during OnHostResolved: the lookup's host entry.
  const char *hostEntry_ = nullptr;
  int pendingPort_ = -1;
  HANDLE lookupTask_ = nullptr;

 private:
  bool counted_ = false;  // holds one WinSock use
  CNotifySocket(const CNotifySocket &) = delete;
  CNotifySocket &operator=(const CNotifySocket &) = delete;
  friend LRESULT CALLBACK SocketWndProc(HWND, UINT, WPARAM, LPARAM);
};

class CBufferedSocket : public CNotifySocket {
 public:
  CBufferedSocket(int readSize, int writeSize);
  CBufferedSocket(SOCKET existing, int readSize, int writeSize);
  ~CBufferedSocket() override;

  void OnRead(int error) override;
  void OnWrite(int error) override;
  // Queues; returns the free space left, or -1 (WSAENOBUFS) with nothing queued.
  int Write(const void *data, int length) override;
  // Takes up to size bytes from the read buffer.
  int Read(void *buffer, int size) override;

  virtual void OnDataArrived() = 0;
  virtual void OnAllSent() = 0;
  virtual void OnReadError(int error);
  virtual void OnWriteError(int error);

  void SetBuffers(int readSize, int writeSize);
  // Bytes still queued after sending, or -1.
  int Flush();
  int SendNow(const void *data, int length);

  int ReadCount() const { return readCount_; }
  int WriteCount() const { return writeCount_; }
  int ReadSize() const { return readSize_; }
  int WriteSize() const { return writeSize_; }

 protected:
  // Receives what fits into the read buffer without notifying; 0 or the error.
  int ReceiveAvailable();

 private:
  int readSize_ = 0;
  int writeSize_ = 0;
  int readCount_ = 0;
  int writeCount_ = 0;
  char *readBuf_ = nullptr;
  char *writeBuf_ = nullptr;
  int pendingWrites_ = 0;
  // A read notification found the buffer full: WinSock waits for a recv.
  bool readStalled_ = false;
};
