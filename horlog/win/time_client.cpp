#include "time_client.h"

#include "error_text.h"
#include "timecalc.h"

CTimeClient::CTimeClient(TimeClientOwner *owner, int readSize, int writeSize)
    : CBufferedSocket(readSize, writeSize), owner_(owner) {}

void CTimeClient::OnConnect(int error) {
  if (error != 0) OnError(error);
  owner_->OnClientConnected(error);
}

void CTimeClient::OnClose(int error) {
  // Bytes may still wait in WinSock behind the close notice.
  ReceiveAvailable();
  if (ReadCount() >= 4) {
    OnDataArrived();
    return;
  }
  if (error != 0) OnError(error);
  owner_->OnClientClosed(error);
}

void CTimeClient::OnError() { owner_->SetStatus(LastErrorText()); }
void CTimeClient::OnError(int error) { owner_->SetStatus(ErrorText(error)); }
void CTimeClient::OnError(const char *text) { owner_->SetStatus(text); }

void CTimeClient::OnDataArrived() {
  if (ReadCount() < 4) return;
  unsigned char reply[4];
  Read(reply, 4);
  // One connection gives one answer: whatever follows is not read.
  Close();
  owner_->OnClientReply(TimeReplyValue(reply));
}
