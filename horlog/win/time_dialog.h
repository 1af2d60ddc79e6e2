// CTimeDialog: Horlog's main dialog. It holds the settings, runs the query
// cycle on its timers, corrects the clock from the replies, and shows its
// status in the status box and in the notification-area icon's tip.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "query_cycle.h"
#include "settings.h"
#include "time_client.h"
#include "winframe.h"

// Puts one dialog object between a query cycle and a time client by implementing the callback
// interfaces of both. The cycle asks for timers, connections and status text through the QueryHost
// overrides, while the client reports connection, reply and close through the TimeClientOwner
// ones. Window messages arrive separately, through CDialogBase's dispatch and the table returned
// by MessageMap.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 32;

class CTimeDialog : public CDialogBase, public TimeClientOwner, public QueryHost {
 public:
  CTimeDialog();
  ~CTimeDialog() override;

  // Called with the server's time in seconds since 1970.
  void CorrectClock(int64_t server);
  void CloseApp();

  // TimeClientOwner
  void OnClientConnected(int error) override;
  void OnClientReply(uint32_t reply) override;
  void OnClientClosed(int error) override;
  void SetStatus(const std::string &text) override;
  void ShowSocketError(int error);

  // QueryHost
  void StartQueryTimer(unsigned ms) override;
  void StopQueryTimer() override;
  void StartTimeoutTimer(unsigned ms) override;
  void StopTimeoutTimer() override;
  bool OpenClient(const std::string &server) override;
  void CloseClient() override;
  // Forwards to the TimeClientOwner override, so status text from either interface takes one path.
  void ShowStatus(const std::string &text) override { SetStatus(text); }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange &dx) override;
  void OnOK() override;
  void OnCancel() override;
  const MsgEntry *MessageMap() const override;

 private:
  // The handlers from here to OnTrayNotify share the MsgHandler signature, which lets them be put
  // in the message map. For a button click, Dispatch ignores the result.
  LRESULT OnSysCommand(WPARAM, LPARAM);
  LRESULT OnDestroy(WPARAM, LPARAM);
  LRESULT OnPaint(WPARAM, LPARAM);
  LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  LRESULT OnOnce(WPARAM, LPARAM);
  LRESULT OnEvery(WPARAM, LPARAM);
  LRESULT OnTimer(WPARAM, LPARAM);
  LRESULT OnClose(WPARAM, LPARAM);
  LRESULT OnAddServer(WPARAM, LPARAM);
  LRESULT OnRemoveServer(WPARAM, LPARAM);
  LRESULT OnSetTimeZone(WPARAM, LPARAM);
  LRESULT OnHelp(WPARAM, LPARAM);
  LRESULT OnTrayNotify(WPARAM, LPARAM);

  bool PutTrayIcon(const std::string &text);
  void RemoveTrayIcon();
  void ApplyCycleSettings();
  std::string HelpFilePath() const;

  std::string serverName_;
  int onceOrEvery_ = 1;
  uint32_t pause_ = 15;
  uint32_t setClock_ = 1;
  uint32_t startMinimized_ = 0;
  std::string status_;
  CTimeClient *client_ = nullptr;
  uint32_t frequency_ = 10;
  uint32_t maxCorrection_ = 0;
  uint32_t startHidden_ = 0;
  bool hiddenNow_ = false;
  std::string servers_;
  HICON icon_ = nullptr;
  HICON icon2_ = nullptr;

  // Held by value and declared after the settings, so it is destroyed before them.
  QueryCycle cycle_;
  bool trayAdded_ = false;
  bool ending_ = false;
  bool socketsRegistered_ = false;
  unsigned animationFrame_ = 0;
};
