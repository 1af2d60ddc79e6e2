/*
 * Runs the main dialog: it loads the settings, queries a time server through a CTimeClient,
 * corrects the clock and shows the result in the window and the notification area. The query cycle
 * gets this dialog as its host; timer messages and client events are passed to it, and the dialog
 * supplies the timers and the client. A reply is converted to Unix time and corrected before the
 * cycle hears of it. The dialog owns at most one client, and ending it first sets ending_ so that
 * later status texts bring no icon back.
 */
#include "time_dialog.h"

#include <commctrl.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <vector>

#include "about_dialog.h"
#include "clock_platform.h"
#include "correction.h"
#include "error_text.h"
#include "resource.h"
#include "server_list.h"
#include "settings_key.h"
#include "strformat.h"
#include "system_clock.h"
#include "timecalc.h"

namespace {

// The identifiers must differ, since OnTimer tells the timers apart by them.
constexpr UINT_PTR kQueryTimer = 1;
constexpr UINT_PTR kAnimationTimer = 2;
constexpr UINT_PTR kTimeoutTimer = 3;
constexpr UINT kTrayId = 1;

HINSTANCE AppInstance() {
  return CApp::Current() ? CApp::Current()->Instance() : GetModuleHandleA(nullptr);
}

std::string ControlText(HWND control) {
  int len = GetWindowTextLengthA(control);
  if (len <= 0) return std::string();
  // One more than the length, because GetWindowTextA also writes a terminating zero; the returned
  // string leaves it out.
  std::vector<char> buf(static_cast<size_t>(len) + 1);
  int got = GetWindowTextA(control, buf.data(), len + 1);
  return std::string(buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

}  // namespace

// Loads the settings before any window exists; OnInitDialog later puts them into the controls.
CTimeDialog::CTimeDialog() : CDialogBase(IDD_HORLOG, nullptr), cycle_(*this) {
  cycle_.SetTimeout(QueryTimeoutMs());
  icon_ = LoadIconA(AppInstance(), MAKEINTRESOURCEA(IDI_HORLOG));
  icon2_ = LoadIconA(AppInstance(), MAKEINTRESOURCEA(IDI_HORLOG2));
  CSettingsKey key(kSettingsKeyName);
  const HorlogSettings s = LoadSettings(key);
  serverName_ = s.server;
  servers_ = s.servers;
  setClock_ = s.set;
  onceOrEvery_ = static_cast<int>(s.often);
  startMinimized_ = s.startMinimized;
  startHidden_ = s.hidden;
  frequency_ = s.frequency;
  maxCorrection_ = s.max;
  pause_ = s.pause;
  // The present state, which tray clicks change; startHidden_ is the saved choice for the next
  // start.
  hiddenNow_ = s.hidden != 0;
}

CTimeDialog::~CTimeDialog() { CloseClient(); }

const MsgEntry *CTimeDialog::MessageMap() const {
  static const MsgEntry map[] = {
      OnMessage(WM_SYSCOMMAND, &CTimeDialog::OnSysCommand),
      OnMessage(WM_DESTROY, &CTimeDialog::OnDestroy),
      OnMessage(WM_PAINT, &CTimeDialog::OnPaint),
      OnMessage(WM_QUERYDRAGICON, &CTimeDialog::OnQueryDragIcon),
      OnClicked(IDC_ONCE, &CTimeDialog::OnOnce),
      OnClicked(IDC_EVERY, &CTimeDialog::OnEvery),
      OnMessage(WM_TIMER, &CTimeDialog::OnTimer),
      OnMessage(WM_CLOSE, &CTimeDialog::OnClose),
      OnClicked(IDC_ADDSERVER, &CTimeDialog::OnAddServer),
      OnClicked(IDC_REMOVESERVER, &CTimeDialog::OnRemoveServer),
      OnClicked(IDC_TIMEZONE, &CTimeDialog::OnSetTimeZone),
      OnClicked(IDC_HELPBUTTON, &CTimeDialog::OnHelp),
      OnMessage(WM_TRAY_NOTIFY, &CTimeDialog::OnTrayNotify),
      EndOfMap(),
  };
  return map;
}

void CTimeDialog::DoDataExchange(CDataExchange &dx) {
  // The combo box's edit text only. Its list is filled in OnInitDialog and collected in OnOK.
  dx.Text(IDC_SERVER, serverName_);
  dx.Radio(IDC_ONCE, onceOrEvery_);
  dx.Check(IDC_SETTIME, setClock_);
  dx.Check(IDC_STARTMINIMIZED, startMinimized_);
  dx.Text(IDC_STATUS, status_);
  dx.Number(IDC_FREQUENCY, frequency_, kFrequencyMin, kFrequencyMax);
  dx.Number(IDC_MAXCORRECTION, maxCorrection_, 0, kMaxCorrectionMax);
  dx.Check(IDC_STARTHIDDEN, startHidden_);
}

bool CTimeDialog::OnInitDialog() {
  // The controls must hold the loaded settings before the code below builds on them.
  UpdateData(false);
  if (CApp::Current()) CApp::Current()->SetMainWindow(Hwnd());
  if (startMinimized_) ShowWindow(Hwnd(), SW_MINIMIZE);
  CenterWindow();

  if (HMENU menu = GetSystemMenu(Hwnd(), FALSE)) {
    const std::string about = LoadResourceString(IDS_ABOUT);
    if (!about.empty()) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
    }
    EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
  }

  // Needed before the cycle starts, because each socket creates a window of this class. The dialog
  // is the parent, so those windows end with it; the WinSock use is given back in InitInstance.
  socketsRegistered_ = RegisterSocketWindowClass(Hwnd(), "sock", nullptr, false) == 0;

  HWND combo = GetDlgItem(Hwnd(), IDC_SERVER);
  for (const std::string &name : SplitServerList(servers_))
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));

  const DWORD spinStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ARROWKEYS | UDS_ALIGNRIGHT |
                          UDS_SETBUDDYINT;
  HWND spins[] = {
      CreateUpDownControl(spinStyle, 0, 0, 0, 0, Hwnd(), IDC_FREQUENCYSPIN, AppInstance(),
                          GetDlgItem(Hwnd(), IDC_FREQUENCY), kFrequencyMax, kFrequencyMin,
                          static_cast<int>(frequency_)),
      CreateUpDownControl(spinStyle, 0, 0, 0, 0, Hwnd(), IDC_MAXSPIN, AppInstance(),
                          GetDlgItem(Hwnd(), IDC_MAXCORRECTION), kMaxCorrectionMax, 0,
                          static_cast<int>(maxCorrection_))};
  // Drawn plain: a visual style's blended arrows come out as black blocks on
  // a 256-colour display.
  for (HWND spin : spins)
    if (spin) SetWindowTheme(spin, L" ", L" ");

  // Written straight to the control: SetStatus would already add the tray icon and could hide the
  // dialog.
  SetDlgItemTextA(Hwnd(), IDC_STATUS, StrFormat("Pausing %u seconds", pause_).c_str());

  // The cycle must know the server and frequency before it starts.
  ApplyCycleSettings();
  cycle_.Start(pause_);
  SetTimer(Hwnd(), kAnimationTimer, 1000, nullptr);
  return true;
}

void CTimeDialog::ApplyCycleSettings() {
  cycle_.SetServer(serverName_);
  cycle_.SetFrequency(frequency_);
}

// ---- clock correction and the client's events ----

void CTimeDialog::CorrectClock(int64_t server) {
  CSystemClock clock;
  CorrectionInput in;
  in.server = server;
  in.local = clock.GetTime();
  in.max = maxCorrection_;
  in.set = setClock_ == 1;
  in.often = onceOrEvery_ != 0;
  // DecideCorrection gets the setter as a function, so the decision and its status text need no
  // access to the real clock. The lambda refers to a local object and must not be kept beyond this
  // call.
  const CorrectionResult r =
      DecideCorrection(in, [&clock](int64_t s) { return clock.SetTime(s) == 1; });
  // Ending comes before the status: with ending_ set, SetStatus writes the text but does not add
  // the icon again.
  if (r.endTool) CloseApp();
  SetStatus(r.status);
}

void CTimeDialog::OnClientConnected(int error) { cycle_.OnConnected(error); }

void CTimeDialog::OnClientReply(uint32_t reply) {
  // The correction comes first and may already have ended the tool by the time the cycle is told.
  CorrectClock(TimeReplyToUnix(reply));
  cycle_.OnReplied();
}

void CTimeDialog::OnClientClosed(int error) { cycle_.OnClosedEarly(error); }

void CTimeDialog::ShowSocketError(int error) { SetStatus(ErrorText(error)); }

// ---- the query host ----

void CTimeDialog::StartQueryTimer(unsigned ms) {
  // Setting a timer whose identifier is running replaces it, so a restart does not leave two.
  if (!SetTimer(Hwnd(), kQueryTimer, ms, nullptr))
    SetDlgItemTextA(Hwnd(), IDC_STATUS, "Unable to start the query timer");
}

void CTimeDialog::StopQueryTimer() { KillTimer(Hwnd(), kQueryTimer); }

void CTimeDialog::StartTimeoutTimer(unsigned ms) {
  if (!SetTimer(Hwnd(), kTimeoutTimer, ms, nullptr))
    SetDlgItemTextA(Hwnd(), IDC_STATUS, "Unable to start the time-out timer");
}

void CTimeDialog::StopTimeoutTimer() { KillTimer(Hwnd(), kTimeoutTimer); }

bool CTimeDialog::OpenClient(const std::string &server) {
  // The previous client goes first, so no late answer from it can reach the dialog.
  CloseClient();
  client_ = new CTimeClient(this, 1024, 1024);
  // Success means only that the attempt is under way; the outcome comes through the client events.
  // After a failure the client stays until CloseClient runs.
  return client_->Connect(server.c_str(), "time", "tcp") >= 0;
}

// May run while a lookup is pending, since the socket's destructor disowns it, and may be repeated
// because the pointer is cleared.
void CTimeDialog::CloseClient() {
  delete client_;
  client_ = nullptr;
}

// ---- status and notification icon ----

bool CTimeDialog::PutTrayIcon(const std::string &text) {
  NOTIFYICONDATAA nid;
  ZeroMemory(&nid, sizeof nid);
  // The size of the oldest structure, whose tip holds 64 characters; the copy below therefore cuts
  // the text to 63 and a zero.
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = Hwnd();
  nid.uID = kTrayId;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = WM_TRAY_NOTIFY;
  nid.hIcon = icon_;
  lstrcpynA(nid.szTip, text.c_str(), 64);
  // A failed change falls through to adding the icon anew.
  if (trayAdded_ && Shell_NotifyIconA(NIM_MODIFY, &nid)) return true;
  // Not added yet, or the shell lost it (a restarted taskbar).
  return Shell_NotifyIconA(NIM_ADD, &nid) != FALSE;
}

void CTimeDialog::RemoveTrayIcon() {
  if (!trayAdded_) return;
  NOTIFYICONDATAA nid;
  ZeroMemory(&nid, sizeof nid);
  nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
  nid.hWnd = Hwnd();
  // The window and this identifier together name the icon, so they must match those used in
  // PutTrayIcon.
  nid.uID = kTrayId;
  Shell_NotifyIconA(NIM_DELETE, &nid);
  trayAdded_ = false;
}

void CTimeDialog::SetStatus(const std::string &text) {
  // Once the tool is ending its icon is gone for good.
  if (!ending_) {
    // Tried with each status, so an icon that could not be added earlier gets another chance.
    trayAdded_ = PutTrayIcon(text);
    // Hidden only with an icon to bring the dialog back.
    if (hiddenNow_ && trayAdded_) ShowWindow(Hwnd(), SW_HIDE);
  }
  SetDlgItemTextA(Hwnd(), IDC_STATUS, text.c_str());
}

LRESULT CTimeDialog::OnTrayNotify(WPARAM, LPARAM lParam) {
  // The tray passes the mouse message in lParam. Only presses count, so the release that follows
  // does not toggle the window back.
  switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      hiddenNow_ = !hiddenNow_;
      if (hiddenNow_) {
        ShowWindow(Hwnd(), SW_HIDE);
      } else {
        ShowWindow(Hwnd(), SW_SHOW);
        SetForegroundWindow(Hwnd());
      }
      return 1;
    default:
      return 0;
  }
}

// The icon goes first, and ending_ keeps a later SetStatus from restoring it. Both the close
// button and a correction that ends the tool come through here.
void CTimeDialog::CloseApp() {
  RemoveTrayIcon();
  ending_ = true;
  cycle_.End();
  EndDialog(IDCANCEL);
}

// ---- buttons ----

void CTimeDialog::OnOK() {
  // Whatever was refused, the accepted values are applied.
  UpdateData(true);

  HWND combo = GetDlgItem(Hwnd(), IDC_SERVER);
  std::vector<std::string> names;
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT len = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    // An entry that cannot be read is left out of the saved list, and the others are kept.
    if (len == CB_ERR) continue;
    // CB_GETLBTEXTLEN does not count the terminating zero that CB_GETLBTEXT writes.
    std::vector<char> buf(static_cast<size_t>(len) + 1);
    if (SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(buf.data())) == CB_ERR)
      continue;
    names.emplace_back(buf.data());
  }
  servers_ = JoinServerList(names);

  // A query still running belongs to the old settings and is dropped before the new ones take
  // effect.
  CloseClient();

  HorlogSettings s;
  s.often = onceOrEvery_ == 0 ? 0 : 1;
  s.frequency = frequency_;
  s.max = maxCorrection_;
  s.startMinimized = startMinimized_;
  s.set = setClock_;
  // No control shows the pause, so the loaded value is written back unchanged.
  s.pause = pause_;
  s.hidden = startHidden_;
  s.server = serverName_;
  s.servers = servers_;
  CSettingsKey key(kSettingsKeyName);
  SaveSettings(key, s);

  // The cycle needs the new server and frequency before Apply acts on them.
  ApplyCycleSettings();
  cycle_.Apply();
}

// Puts the last accepted values back into the controls and leaves the dialog open; ending goes
// through OnClose.
void CTimeDialog::OnCancel() { UpdateData(false); }

LRESULT CTimeDialog::OnOnce(WPARAM, LPARAM) {
  // Changes only the field's state; onceOrEvery_ follows when OnOK reads the controls.
  EnableWindow(GetDlgItem(Hwnd(), IDC_FREQUENCY), FALSE);
  return 0;
}

LRESULT CTimeDialog::OnEvery(WPARAM, LPARAM) {
  EnableWindow(GetDlgItem(Hwnd(), IDC_FREQUENCY), TRUE);
  return 0;
}

LRESULT CTimeDialog::OnAddServer(WPARAM, LPARAM) {
  HWND combo = GetDlgItem(Hwnd(), IDC_SERVER);
  const std::string text = ControlText(combo);
  // Extends the list in the control only; it is saved when OnOK collects the entries.
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return 0;
}

LRESULT CTimeDialog::OnRemoveServer(WPARAM, LPARAM) {
  HWND combo = GetDlgItem(Hwnd(), IDC_SERVER);
  const std::string text = ControlText(combo);
  const LRESULT index =
      SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(text.c_str()));
  if (index != CB_ERR) SendMessageA(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  return 0;
}

LRESULT CTimeDialog::OnSetTimeZone(WPARAM, LPARAM) {
  char dir[MAX_PATH];
  const UINT n = GetSystemDirectoryA(dir, sizeof dir);
  // A result as large as the buffer or larger means the path did not fit.
  if (n == 0 || n >= sizeof dir) {
    SetStatus("Unable to find the system directory");
    return 0;
  }
  const std::string program = std::string(dir) + "\\control.exe";
  std::string cmd = "\"" + program + "\" /timedate.cpl";
  // CreateProcessA takes a writable command line, hence the copy with its own terminator.
  std::vector<char> cmdLine(cmd.begin(), cmd.end());
  cmdLine.push_back('\0');
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(program.c_str(), cmdLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      dir, &si, &pi)) {
    SetStatus("Unable to start the Date/Time control panel");
    return 0;
  }
  // The handles are not needed to keep the control panel running, and would leak if kept.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}

std::string CTimeDialog::HelpFilePath() const {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return "Horlog.hlp";
  std::string p(path, n);
  const size_t slash = p.find_last_of("\\/");
  // The help file is looked for beside the program: C:\Tools\Horlog.exe gives C:\Tools\Horlog.hlp.
  return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + "Horlog.hlp";
}

LRESULT CTimeDialog::OnHelp(WPARAM, LPARAM) {
  const std::string help = HelpFilePath();
  if (GetFileAttributesA(help.c_str()) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxA(Hwnd(), ("The help file " + help + " cannot be found.").c_str(), "Horlog",
                MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  if (!WinHelpA(Hwnd(), help.c_str(), HELP_FINDER, 0))
    MessageBoxA(Hwnd(), "Unable to open the help file.", "Horlog", MB_OK | MB_ICONINFORMATION);
  return 0;
}

// ---- window messages ----

LRESULT CTimeDialog::OnSysCommand(WPARAM wParam, LPARAM) {
  // Windows uses the low four bits of a system command internally, so they are masked off;
  // IDM_ABOUTBOX is 16 and has them clear.
  if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDialog about(Hwnd());
    about.DoModal();
    return 0;
  }
  return kDefaultHandling;
}

LRESULT CTimeDialog::OnDestroy(WPARAM, LPARAM) {
  // Tells WinHelp that this window no longer needs it.
  WinHelpA(Hwnd(), HelpFilePath().c_str(), HELP_QUIT, 0);
  // Does nothing when CloseApp has already removed the icon, but covers a window destroyed in
  // another way.
  RemoveTrayIcon();
  cycle_.End();
  KillTimer(Hwnd(), kAnimationTimer);
  // The client's window is a child of ours and goes with it.
  CloseClient();
  return kDefaultHandling;
}

LRESULT CTimeDialog::OnPaint(WPARAM, LPARAM) {
  // Only the minimised window is drawn here, as its icon; otherwise the default painting applies.
  if (!IsIconic(Hwnd())) return kDefaultHandling;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Hwnd(), &ps);
  if (dc) {
    SendMessageA(Hwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT rc;
    GetClientRect(Hwnd(), &rc);
    // Adding 1 rounds an odd gap up: a width of 35 with a 32-pixel icon gives (3 + 1) / 2 = 2.
    const int x = (rc.right - rc.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rc.bottom - rc.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon_);
  }
  EndPaint(Hwnd(), &ps);
  return 0;
}

LRESULT CTimeDialog::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); }

LRESULT CTimeDialog::OnTimer(WPARAM wParam, LPARAM) {
  if (wParam == kQueryTimer) {
    cycle_.OnQueryTimer();
  } else if (wParam == kTimeoutTimer) {
    cycle_.OnTimeoutTimer();
  } else if (wParam == kAnimationTimer) {
    HWND control = GetDlgItem(Hwnd(), IDC_ANIMATION);
    HDC dc = control ? GetDC(control) : nullptr;
    if (dc) {
      // Even frames draw icon2_ and odd ones icon_, so the picture changes once a second.
      DrawIcon(dc, 0, 0, animationFrame_ % 2 == 0 ? icon2_ : icon_);
      ReleaseDC(control, dc);
    }
    ++animationFrame_;
  }
  return kDefaultHandling;
}

LRESULT CTimeDialog::OnClose(WPARAM, LPARAM) {
  // Goes through CloseApp, so that the icon and the cycle are dealt with before the dialog ends.
  CloseApp();
  return 0;
}
