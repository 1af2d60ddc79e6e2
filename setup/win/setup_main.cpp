// The setup program: its body, the splash form and the wizard form TSetupForm
// with its event handlers (start-up, install, update, uninstall, run).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "lzh.h"
#include "package.h"
#include "pakformat.h"
#include "resource.h"
#include "sysio.h"
#include "winlayer.h"
#include "wizard.h"

namespace {

// Runs the setup wizard on a single thread. WinMain shows the splash, creates the form and pumps
// messages until the form is destroyed; FormCreate reads the registry and the package to choose
// the pages. Commands from the pages and the form meet in OnCommand, which calls the click
// handlers. Install and update share RunInstall: extract, record in the registry, add shortcuts
// for an install, then finish the output or undo it. During extraction the progress calls pump
// messages, while busy_ holds back commands other than a cancel.
const char kAppTitle[] = "Pegquest Setup";
const char kRegKey[] = "Software\\QZ\\Pegquest";
const char kRegParent[] = "Software\\QZ";
const char kDdeProgman[] = "PROGMAN";
// Tests point the installer at a fake Program Manager by naming another DDE
// service in this environment variable; without it the setup talks to PROGMAN.
const char kDdeServiceVar[] = "PEGSETUP_DDE_SERVICE";
const char kNone[] = "None";

// Takes the message by value to complete it: "PAK file corrupt" is shown with a final full stop, a
// text that has one stays as it is.
void ShowError(HWND owner, std::string message) {
  if (message.empty() || message.back() != '.') message += '.';
  MessageBoxA(owner, message.c_str(), kAppTitle, MB_OK | MB_ICONERROR);
}

std::string DdeService() {
  char buf[256];
  DWORD n = GetEnvironmentVariableA(kDdeServiceVar, buf, sizeof buf);
  // 0 means the variable is not set, and a value of at least the buffer size means it did not fit;
  // both fall back to PROGMAN.
  if (n == 0 || n >= sizeof buf) return kDdeProgman;
  return std::string(buf, n);
}

// Both window procedures reach this object through a pointer kept in the window's user data, so it
// must outlive the form and must not move.
class TSetupForm {
 public:
  ~TSetupForm();
  // Creates the form and runs FormCreate; false when the setup has to end.
  bool Create(HINSTANCE inst);
  HWND Handle() const { return wnd_; }
  int ExitCode() const { return exitCode_; }
  // Puts the keyboard focus on the active page's default button.
  void FocusDefault();

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
  static INT_PTR CALLBACK SheetProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

  // Controls are children of their page, not of the form, so a lookup needs the sheet as well as
  // the id.
  HWND Item(int sheet, int id) const { return GetDlgItem(pages_.Sheet(sheet), id); }
  // Paints what is already invalid at once. The long handlers need it because they do not return
  // to the message loop between steps.
  void Repaint() { RedrawWindow(wnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }
  void OnCommand(int id, int code);
  HBRUSH OnCtlColor(HDC dc, HWND ctl);
  void OnDrawItem(const DRAWITEMSTRUCT *di);
  void ShowBusy();
  void ShowFinished();
  void ShowPage(int sheet);
  int DefaultButton(int sheet) const;
  bool ConnectProgman();
  // While an install or update runs: the messages waiting, and the question
  // whether to cancel when the user closes the form or presses Escape.
  void PumpMessages();
  void AskCancel();
  // What ExtractFiles ended with.
  enum class Extract { kDone, kFailed, kCancelled };

  bool FormCreate();
  void EditInstallDirChange();
  void ListInstallDirChange();
  void ComboInstallDriveChange();
  void NowBtnClick();
  void UpdateBtnClick();
  void UninstallBtnClick();
  void RunBtnClick();
  void QuitBtnClick();
  bool CheckFreeSpace(const std::string &dir);
  Extract ExtractFiles(const std::string &dir, Win32PakOutput &out);
  bool WriteInstallInfo(const std::string &dir, const std::string &group, bool writeGroup);
  // Extracts, records the installation and, for an install, adds the group;
  // any failure or a cancel leaves the files and the registry as they were.
  void RunInstall(const std::string &target, const std::string &group, bool writeGroup,
                  const std::string &createGroup, const std::string &addItem);

  HINSTANCE inst_ = nullptr;
  HWND wnd_ = nullptr;
  ui::PageControl pages_;
  ui::DirList dirList_;
  ui::DriveCombo driveCombo_;
  HFONT bold_ = nullptr;
  HBRUSH red_ = nullptr, aqua_ = nullptr, lime_ = nullptr, yellow_ = nullptr;
  TLZHCompressor LZHCompressor;
  DdeClient DdeClientConv;

  Win32PakFile package_;
  PakInfo pak_;
  // kNone doubles as the mark for "no installed copy"; FormCreate compares against it.
  std::string installedVersion_ = kNone;
  std::string recordedGroup_;
  // Tells a recorded but empty group from no recorded group, so an update does not add a value
  // that was not there.
  bool haveRecordedGroup_ = false;
  bool uninstallOnly_ = false;
  // Bytes available on the chosen drive, 0 when they cannot be found out.
  uint64_t freeSpace_ = 0;
  // Set while the directory edit, the list and the drive box are brought in line, so that a change
  // made by code does not start another round.
  bool dirSync_ = false;
  std::string installDir_;  // full path with a final backslash, once installed
  int exitCode_ = 0;
  // busy_ covers the extraction only. asking_ is set while the cancel question is open; cancel_ is
  // the request itself, picked up at the next progress call.
  bool busy_ = false, asking_ = false, cancel_ = false;
};

// The handles start as null, so a form whose Create stopped halfway is cleaned up as well.
TSetupForm::~TSetupForm() {
  if (bold_) DeleteObject(bold_);
  for (HBRUSH b : {red_, aqua_, lime_, yellow_})
    if (b) DeleteObject(b);
}

bool TSetupForm::Create(HINSTANCE inst) {
  inst_ = inst;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  // A class background given as a system colour has to be the colour index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = SETUP_FORM_CLASS;
  if (!RegisterClassA(&wc)) return false;
  // sized around its pages once they exist
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // The last argument carries the object to WM_NCCREATE. WS_EX_CONTROLPARENT lets the Tab key move
  // into the pages.
  wnd_ = CreateWindowExA(WS_EX_CONTROLPARENT, SETUP_FORM_CLASS, "Pegquest Setup Program", style, 0, 0, 468,
                         289, nullptr, nullptr, inst, this);
  if (!wnd_) return false;
  // Made before the pages, because OnCtlColor hands these brushes out as soon as a page is
  // painted.
  red_ = CreateSolidBrush(ui::kRed);
  aqua_ = CreateSolidBrush(ui::kAqua);
  lime_ = CreateSolidBrush(ui::kLime);
  yellow_ = CreateSolidBrush(ui::kYellow);
  // The ids and titles are parallel lists, and their order has to match the sheet constants that
  // index the pages. The last argument reaches SheetProc as the form pointer.
  if (!pages_.Create(wnd_, IDC_PAGES, inst,
                     {IDD_WELCOME, IDD_INSTALL, IDD_UPDATE, IDD_UNINSTALL, IDD_BUSY, IDD_FINISHED},
                     {"Welcome", "Install", "Update", "Uninstall", "Installing...", "Finished"}, SheetProc,
                     reinterpret_cast<LPARAM>(this)))
    return false;
  bold_ = ui::BoldFontOf(Item(kInstallSheet, IDC_LABEL11));
  if (bold_) {
    SendMessageA(Item(kInstallSheet, IDC_LABEL11), WM_SETFONT, reinterpret_cast<WPARAM>(bold_), FALSE);
    SendMessageA(Item(kBusySheet, IDC_LABELINSTALLING), WM_SETFONT, reinterpret_cast<WPARAM>(bold_), FALSE);
    pages_.SetBoldTab(kFinishedSheet, bold_);
  }
  HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
  SendMessageA(Item(kWelcomeSheet, IDC_IMAGE1), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  SendMessageA(Item(kWelcomeSheet, IDC_IMAGE2), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  dirList_.Attach(Item(kInstallSheet, IDC_LISTINSTALLDIR));
  driveCombo_.Attach(Item(kInstallSheet, IDC_COMBOINSTALLDRIVE));
  // The decoder's callbacks count bytes in uint16_t; 32768 fits, 65536 would become 0.
  LZHCompressor.SetReadBufSize(32768);
  LZHCompressor.SetWriteBufSize(32768);
  return FormCreate();
}

LRESULT CALLBACK TSetupForm::WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null for messages that arrive before WM_NCCREATE has stored the pointer, hence the tests of
  // form below.
  TSetupForm *form = reinterpret_cast<TSetupForm *>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE: {
      CREATESTRUCTA *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
      SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      // Goes on to DefWindowProcA, whose result lets the creation continue.
      break;
    }
    case WM_NOTIFY: {
      const NMHDR *nm = reinterpret_cast<const NMHDR *>(lp);
      // TRUE refuses the change of tab, so the user stays on the busy page while files are
      // extracted.
      if (form && nm->idFrom == IDC_PAGES && nm->code == TCN_SELCHANGING) return form->busy_ ? TRUE : FALSE;
      if (form && nm->idFrom == IDC_PAGES && nm->code == TCN_SELCHANGE) form->pages_.OnSelChange();
      return 0;
    }
    // The dialog manager (IsDialogMessage on the form) sends Enter, Escape
    // and the default button here.
    case WM_COMMAND:
      if (form) form->OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_DRAWITEM:
      if (form && wp == IDC_PAGES) form->pages_.DrawTab(reinterpret_cast<const DRAWITEMSTRUCT *>(lp));
      return TRUE;
    // The form is not a real dialog, so it names the default button itself. Enter then presses the
    // button of the active page; a page without one answers 0.
    case DM_GETDEFID:
      if (form) {
        int id = form->DefaultButton(form->pages_.Active());
        if (id) return MAKELRESULT(id, DC_HASDEFID);
      }
      return 0;
    case WM_CLOSE:
      // The window must survive while ExtractFiles still draws on it, so closing only asks. The
      // window goes later, once the extraction has been undone.
      if (form && form->busy_)
        form->AskCancel();
      else
        DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      // The code given here comes back as wParam of the WM_QUIT that ends WinMain's loop.
      PostQuitMessage(form ? form->exitCode_ : 0);
      return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

INT_PTR CALLBACK TSetupForm::SheetProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  TSetupForm *form = reinterpret_cast<TSetupForm *>(GetWindowLongPtrA(dlg, GWLP_USERDATA));
  switch (msg) {
    case WM_INITDIALOG:
      // lp is the form pointer given when the pages were created.
      SetWindowLongPtrA(dlg, GWLP_USERDATA, lp);
      // FALSE tells the dialog manager not to set the focus; FocusDefault does that.
      return FALSE;
    case WM_COMMAND:
      if (form) form->OnCommand(LOWORD(wp), HIWORD(wp));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      if (form) {
        HBRUSH b = form->OnCtlColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
        // Colour messages are among the few whose result a dialog procedure returns directly, here
        // the brush.
        if (b) return reinterpret_cast<INT_PTR>(b);
      }
      return FALSE;
    case WM_DRAWITEM:
      if (form) form->OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT *>(lp));
      return TRUE;
  }
  return FALSE;
}

// Takes commands from the pages and from the dialog manager alike. The code is compared as well as
// the id, since edit, list and combo boxes send several notifications.
void TSetupForm::OnCommand(int id, int code) {
  if (busy_) {
    // nothing but a cancel while the files are being written
    if (id == IDCANCEL) AskCancel();
    return;
  }
  switch (id) {
    // The Welcome button installs straight away too, with whatever the Install page's fields hold,
    // such as the defaults from FormCreate.
    case IDC_NOWBTN1:
    case IDC_NOWBTN2:
      if (code == BN_CLICKED) NowBtnClick();
      break;
    case IDC_UPDATEBTN:
      if (code == BN_CLICKED) UpdateBtnClick();
      break;
    case IDC_UNINSTALLBTN:
      if (code == BN_CLICKED) UninstallBtnClick();
      break;
    case IDC_RUNBTN:
      if (code == BN_CLICKED) RunBtnClick();
      break;
    case IDC_CANCELBTN1:
    case IDC_CANCELBTN2:
    case IDC_CANCELBTN3:
    case IDC_CANCELBTN4:
    case IDC_QUITBTN:
    // Escape arrives as IDCANCEL with code 0, which equals BN_CLICKED, and so passes the test
    // below.
    case IDCANCEL:
      if (code == BN_CLICKED) QuitBtnClick();
      break;
    case IDC_EDITINSTALLDIR:
      if (code == EN_CHANGE) EditInstallDirChange();
      break;
    case IDC_LISTINSTALLDIR:
      if (code == LBN_DBLCLK && dirList_.OpenSelected()) ListInstallDirChange();
      break;
    case IDC_COMBOINSTALLDRIVE:
      // The free space is shown first, even when the list cannot go to the root of the new drive;
      // in that case the directory typed so far stays.
      if (code == CBN_SELCHANGE && driveCombo_.OnSelChange()) {
        ComboInstallDriveChange();
        std::string root(1, driveCombo_.Drive());
        if (dirList_.SetDirectory(root + ":\\")) ListInstallDirChange();
      }
      break;
  }
}

// Returns the brush for a label's background. Cases that only set the text colour go on to the
// button-face brush, so these labels blend into the page.
HBRUSH TSetupForm::OnCtlColor(HDC dc, HWND ctl) {
  switch (GetDlgCtrlID(ctl)) {
    case IDC_LABEL16:
      SetTextColor(dc, ui::kRed);
      break;
    case IDC_LABELBUSY:
    case IDC_LABELBUSY2:
      SetTextColor(dc, ui::kNavy);
      break;
    case IDC_LABELSPACEFREE:
      // The colour depends on freeSpace_ and the package size, so the label has to be repainted
      // when either changes.
      if (freeSpace_ <= pak_.totalSize) {
        SetBkColor(dc, ui::kRed);
        return red_;
      }
      break;
    case IDC_LABEL14:
      SetBkColor(dc, ui::kAqua);
      return aqua_;
    // The three shapes are plain static controls; the brush alone gives them their colour.
    case IDC_SHAPE1:
      return lime_;
    case IDC_SHAPE2:
      return yellow_;
    case IDC_SHAPE3:
      return red_;
  }
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

void TSetupForm::OnDrawItem(const DRAWITEMSTRUCT *di) {
  if (di->CtlID != IDC_SHAPE4) return;
  HPEN pen = CreatePen(PS_SOLID, 2, ui::kNavy);
  HGDIOBJ oldPen = pen ? SelectObject(di->hDC, pen) : nullptr;
  HGDIOBJ oldBrush = SelectObject(di->hDC, aqua_);
  const RECT &r = di->rcItem;
  // Moved in by one pixel because a pen of width 2 is centred on the outline and would be clipped
  // at the edge.
  RoundRect(di->hDC, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 16, 16);
  SelectObject(di->hDC, oldBrush);
  // The pen may be deleted only after the old one is selected back into the device context.
  if (pen) {
    SelectObject(di->hDC, oldPen);
    DeleteObject(pen);
  }
}

bool TSetupForm::ConnectProgman() {
  std::string service = DdeService();
  if (DdeClientConv.Connect(service, kDdeProgman)) return true;
  // Only the real Program Manager can be started; when another service was named, a failed
  // connection is final.
  if (service != kDdeProgman) return false;
  // Program Manager is not running: start it from the Windows directory.
  char windir[MAX_PATH];
  UINT n = GetWindowsDirectoryA(windir, sizeof windir);
  if (n == 0 || n >= sizeof windir) return false;
  std::string exe = WithBackslash(windir) + "progman.exe";
  // Quoted because the path may hold spaces, and kept in a string of its own because
  // CreateProcessA takes a writable buffer.
  std::string cmd = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  // Minimised and not activated, so the setup keeps the focus.
  si.wShowWindow = SW_SHOWMINNOACTIVE;
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // A DDE connection needs the new process to answer messages, so wait until it is idle, for at
  // most ten seconds.
  WaitForInputIdle(pi.hProcess, 10000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return DdeClientConv.Connect(service, kDdeProgman);
}

// Fills the pages before the form is shown. The order matters: the installed version must be known
// before the package is compared with it, and the package read before pages and space labels are
// settled. Returns false after showing a message.
bool TSetupForm::FormCreate() {
  // 2. drive and default directory
  if (driveCombo_.SetDrive('c')) ComboInstallDriveChange();
  ui::SetText(Item(kInstallSheet, IDC_EDITINSTALLDIR), "C:\\Program Files\\Pegquest");

  // 3. Program Manager's groups
  HWND groups = Item(kInstallSheet, IDC_COMBOPROGRAMGROUP);
  // Without a connection the list just stays empty; a group can still be typed, and "Games" is
  // offered either way.
  std::string answer;
  if (ConnectProgman() && DdeClientConv.Request("Groups", answer))
    for (const std::string &g : SplitGroupList(answer))
      SendMessageA(groups, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g.c_str()));
  ui::SetText(groups, "Games");

  // 4. an installed copy
  std::string dir;
  // A recorded version counts only when its directory is recorded too and still holds the program.
  // Otherwise it goes back to kNone and the setup acts as if nothing were installed.
  if (RegReadShortString(HKEY_LOCAL_MACHINE, kRegKey, "Version", 33, installedVersion_)) {
    if (RegReadShortString(HKEY_LOCAL_MACHINE, kRegKey, "InstallDir", 256, dir) && !dir.empty() &&
        FileExists(WithBackslash(dir) + "Pegqust.exe"))
      ui::SetText(Item(kInstallSheet, IDC_EDITINSTALLDIR), WithBackslash(dir));
    else
      installedVersion_ = kNone;
  } else {
    installedVersion_ = kNone;
  }
  bool installed = installedVersion_ != kNone;
  haveRecordedGroup_ = installed && RegReadShortString(HKEY_LOCAL_MACHINE, kRegKey, "InstallGroup", 256,
                                                       recordedGroup_);

  // 5.-7. the package
  bool opened = package_.Open(ProgramDirectory() + pak::kFileName);
  // When the package cannot be opened pak_ keeps its defaults: status kCorrupt, no entries, size
  // 0. ExtractFiles and the uninstall rely on that.
  if (opened) {
    pak_ = ReadPackage(package_);
    if (pak_.status == PakStatus::kCorrupt) {
      ShowError(wnd_, pak_.error.empty() ? std::string(kPakCorruptMsg) : pak_.error);
      return false;
    }
    if (pak_.status == PakStatus::kWrongTitle) {
      MessageBoxA(wnd_, "File Pegqust.pak is corrupt", kAppTitle, MB_OK);
      return false;
    }
  }
  StartPages start = ChooseStartPages(installed, opened, opened && pak_.version == installedVersion_);
  if (start.notFound) {
    MessageBoxA(wnd_, "File Pegqust.pak not found", kAppTitle, MB_OK | MB_ICONERROR);
    return false;
  }
  uninstallOnly_ = start.uninstallOnly;

  // 8.-9. labels and pages
  ui::SetText(Item(kInstallSheet, IDC_LABELSPACENEEDED), KiloBytes(pak_.totalSize));
  // Repeated from above because the total size is known only now, and it decides whether the free
  // space is shown in red.
  ComboInstallDriveChange();
  if (installed) {
    ui::SetText(Item(kUpdateSheet, IDC_LABELOLDVERSION), installedVersion_);
    ui::SetText(Item(kUpdateSheet, IDC_LABELINSTALLVERSION), pak_.version);
  }
  for (int s = 0; s < kSheetCount; ++s) pages_.SetTabVisible(s, start.tab[s]);
  pages_.SetActive(start.active);
  return true;
}

// The busy page has no default button, so it gives 0.
int TSetupForm::DefaultButton(int sheet) const {
  switch (sheet) {
    case kWelcomeSheet: return IDC_NOWBTN1;
    case kInstallSheet: return IDC_NOWBTN2;
    case kUpdateSheet: return IDC_UPDATEBTN;
    case kUninstallSheet: return IDC_UNINSTALLBTN;
    case kFinishedSheet: return IDC_RUNBTN;
  }
  return 0;
}

void TSetupForm::FocusDefault() {
  int id = DefaultButton(pages_.Active());
  HWND button = id ? Item(pages_.Active(), id) : nullptr;
  // Falls back to the tab control, so the keyboard focus stays within the form.
  SetFocus(button ? button : pages_.Tab());
}

void TSetupForm::ShowPage(int sheet) {
  pages_.SetActive(sheet);
  FocusDefault();
}

// Handles what is waiting and returns at once, unlike the loop in WinMain.
void TSetupForm::PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Taking WM_QUIT out of the queue would leave WinMain waiting, so it is posted again for its
      // loop, and the extraction is told to stop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      cancel_ = true;
      return;
    }
    // Turns Escape into the IDCANCEL command that leads to AskCancel.
    if (IsDialogMessageA(wnd_, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void TSetupForm::AskCancel() {
  // The message box runs its own message loop, so a second request can come in while the first is
  // open. The extraction stands still meanwhile, since this runs inside a progress call.
  if (asking_ || cancel_) return;
  asking_ = true;
  // No is the default button, so a stray Enter does not cancel.
  if (MessageBoxA(wnd_, "Do you want to cancel the installation?\rThe files and settings stay as they were.",
                  kAppTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES)
    cancel_ = true;
  asking_ = false;
}

// Moves the list and the drive to what exists of the typed path, and leaves the text itself alone
// so as not to disturb the typing.
void TSetupForm::EditInstallDirChange() {
  if (dirSync_) return;
  dirSync_ = true;
  // the deepest existing directory of the typed path
  std::string text = ui::GetText(Item(kInstallSheet, IDC_EDITINSTALLDIR));
  for (;;) {
    if (dirList_.SetDirectory(text)) {
      if (driveCombo_.SetDrive(dirList_.Directory()[0])) ComboInstallDriveChange();
      break;
    }
    size_t cut = text.find_last_of('\\');
    // Stops at a root. Without the size test "C:\" would be cut and restored to "C:\" for ever.
    if (cut == std::string::npos || text.size() <= 3) break;
    // "C:\Program Files\Pegquest" is cut at 16 to "C:\Program Files", then at 2; there the
    // backslash is kept, as "C:" alone means the current directory of the drive.
    text.resize(cut == 2 && text[1] == ':' ? 3 : cut);
  }
  dirSync_ = false;
}

// The opposite direction to EditInstallDirChange: the list leads, and the edit and drive follow.
// dirSync_ keeps the new text from being taken for typing.
void TSetupForm::ListInstallDirChange() {
  if (dirSync_) return;
  dirSync_ = true;
  ui::SetText(Item(kInstallSheet, IDC_EDITINSTALLDIR), dirList_.Directory());
  if (driveCombo_.SetDrive(dirList_.Directory()[0])) ComboInstallDriveChange();
  dirSync_ = false;
}

void TSetupForm::ComboInstallDriveChange() {
  std::string root = std::string(1, driveCombo_.Drive()) + ":\\";
  ULARGE_INTEGER avail;
  // The first result is what this user may use, which a quota can make smaller than the free space
  // of the disk.
  freeSpace_ = GetDiskFreeSpaceExA(root.c_str(), &avail, nullptr, nullptr) ? avail.QuadPart : 0;
  HWND label = Item(kInstallSheet, IDC_LABELSPACEFREE);
  ui::SetText(label, KiloBytes(freeSpace_));
  // The background may change even when the text does not, so the label is erased and drawn again.
  InvalidateRect(label, nullptr, TRUE);
}

void TSetupForm::ShowBusy() {
  pages_.SetTabVisible(kBusySheet, true);
  ShowPage(kBusySheet);
  HWND gauge = Item(kBusySheet, IDC_GAUGE);
  ui::GaugeSetPos(gauge, 0);
  // The gauge runs to the sum of the unpacked sizes; ExtractFiles adds the bytes of each written
  // block, so complete entries fill it exactly.
  ui::GaugeSetMax(gauge, pak_.totalSize);
}

void TSetupForm::ShowFinished() {
  // Hides the other pages, so no second install can be started from here.
  for (int s = 0; s < kSheetCount; ++s) pages_.SetTabVisible(s, s == kFinishedSheet);
  ShowPage(kFinishedSheet);
}

// The directory has to exist for the query, so RunInstall passes the deepest existing one above
// the target.
bool TSetupForm::CheckFreeSpace(const std::string &dir) {
  ULARGE_INTEGER avail;
  if (!GetDiskFreeSpaceExA(dir.c_str(), &avail, nullptr, nullptr)) return true;  // unknown: let the writes tell
  // Space held by an older copy is not counted as a gain, as replaced files are kept until Finish.
  if (avail.QuadPart >= pak_.totalSize) return true;
  ShowError(wnd_, "Not enough free disk space in " + dir + ": " + KiloBytes(pak_.totalSize) +
                      " needed, " + KiloBytes(avail.QuadPart) + " available");
  return false;
}

TSetupForm::Extract TSetupForm::ExtractFiles(const std::string &dir, Win32PakOutput &out) {
  // An uninstall-only run may have no package to read, so both cases are refused before anything
  // is touched.
  if (uninstallOnly_ || pak_.status != PakStatus::kOk) {
    ShowError(wnd_, kPakCorruptMsg);
    return Extract::kFailed;
  }
  RemoveTempLeftovers(dir, PakSubdirectories(pak_.entries));
  std::string base = DeepestExistingDirectory(dir);
  // When the target does not exist yet, its nearest existing parent is swept too, without
  // subdirectories. The comparison avoids sweeping the same directory twice.
  if (!base.empty() && base != dir) RemoveTempLeftovers(base, {});
  HWND busy = Item(kBusySheet, IDC_LABELBUSY);
  HWND gauge = Item(kBusySheet, IDC_GAUGE);
  const char kCancelled[] = "cancelled";
  // Ends each progress call. Throwing is the way to stop ExtractPackage, which undoes the output
  // before the exception gets here; the text is not shown, because cancel_ is tested first.
  auto answer = [&] {
    PumpMessages();
    if (cancel_) throw PakError(kCancelled);
  };
  PakProgress progress;
  progress.entry = [&](const std::string &name) {
    ui::SetText(busy, "Decompressing " + name + "...");
    Repaint();
    answer();
  };
  progress.written = [&](uint32_t n) {
    ui::GaugeAdd(gauge, n);
    Repaint();
    answer();
  };
  busy_ = true;
  // Cleared for each run, so an earlier answer cannot stop this one.
  cancel_ = false;
  Extract result = Extract::kDone;
  try {
    ExtractPackage(package_, pak_, out, LZHCompressor, progress);
  } catch (const PakError &e) {
    // Cleared before the message box, whose loop may deliver a close; with busy_ set that would
    // bring up the cancel question for a run that has ended.
    busy_ = false;
    // Decided by the flag and not by the message, so another failure after the user's yes also
    // counts as cancelled.
    if (cancel_) return Extract::kCancelled;
    ShowError(wnd_, e.what());
    result = Extract::kFailed;
  } catch (const std::bad_alloc &) {
    busy_ = false;
    ShowError(wnd_, "Out of memory");
    result = Extract::kFailed;
  }
  busy_ = false;
  return result;
}

bool TSetupForm::WriteInstallInfo(const std::string &dir, const std::string &group, bool writeGroup) {
  // Taken before the key is created, so that Restore can go back to the state without it.
  RegistrySnapshot before(HKEY_LOCAL_MACHINE, kRegParent, "Pegquest", {"Version", "InstallDir", "InstallGroup"});
  HKEY key;
  LONG rc = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRegKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (rc != ERROR_SUCCESS) {
    // Registry calls return their error code, so rc is used and not GetLastError.
    ShowError(wnd_, "Cannot record the installation in the registry: " + SystemErrorText(rc));
    return false;
  }
  // Stops at the first value that cannot be written. Without writeGroup a group already recorded
  // is left untouched.
  bool ok = RegWriteShortString(key, "Version", pak_.version) && RegWriteShortString(key, "InstallDir", dir) &&
            (!writeGroup || RegWriteShortString(key, "InstallGroup", group));
  RegCloseKey(key);
  if (!ok) {
    // An earlier value may have been written before the failing one; restoring keeps old and new
    // values from being mixed.
    before.Restore();
    ShowError(wnd_, "Cannot record the installation in the registry");
  }
  return ok;
}

// Common path of install and update; an empty createGroup means an update, which leaves Program
// Manager alone. Once ExtractFiles succeeds the old files are still kept, so each way out must
// call either Undo or Finish.
void TSetupForm::RunInstall(const std::string &target, const std::string &group, bool writeGroup,
                            const std::string &createGroup, const std::string &addItem) {
  if (!CheckFreeSpace(DeepestExistingDirectory(target))) return;
  Win32PakOutput out(target);
  switch (ExtractFiles(target, out)) {
    case Extract::kDone:
      break;
    // ExtractFiles has shown its message, and ExtractPackage has undone the output if it got that
    // far.
    case Extract::kFailed:
      return;
    case Extract::kCancelled:
      // the output is undone; closing or Escape ends the setup
      DestroyWindow(wnd_);
      return;
  }
  // The record first: nothing can fail behind the group, so a failed run
  // never leaves an item in Program Manager.
  if (!WriteInstallInfo(target, group, writeGroup)) {
    out.Undo();
    return;
  }
  if (!createGroup.empty()) {
    ui::SetText(Item(kBusySheet, IDC_LABELBUSY), "Adding shortcuts");
    Repaint();
    // Shortcuts are extras: without a connection the installation still counts as complete, and
    // the results of the two commands are not looked at.
    if (DdeClientConv.Connected() || ConnectProgman()) {
      // The group comes first, so that the item has a group to go into.
      DdeClientConv.Execute(createGroup);
      DdeClientConv.Execute(addItem);
    }
  }
  // The point of no return: the replaced files are dropped, so Undo may no longer be needed after
  // this.
  out.Finish();
  installDir_ = target;
  ShowFinished();
}

// Checks all input before ShowBusy, so a refused directory or group leaves the user on the same
// page with nothing changed.
void TSetupForm::NowBtnClick() {
  std::string group = ui::GetText(Item(kInstallSheet, IDC_COMBOPROGRAMGROUP));
  std::string typed = ui::GetText(Item(kInstallSheet, IDC_EDITINSTALLDIR));
  std::string full = typed.empty() ? "" : FullPath(typed);
  if (full.empty()) {
    ShowError(wnd_, "Please type a valid installation directory");
    return;
  }
  std::string target = WithBackslash(full);
  // Both macros are built in advance, and an empty one means a name that DDE commands cannot
  // carry. Finding out after the extraction would be too late for a refusal.
  std::string createGroup = MacroCreateGroup(group), addItem = MacroAddItem(target);
  if (createGroup.empty() || addItem.empty()) {
    ShowError(wnd_,
              "Program Manager cannot take this program group or installation directory: it must not "
              "contain \" [ ] ( ) , or control characters, and must not be too long");
    return;
  }
  ShowBusy();
  // the directories are made when the files are put in place
  ui::SetText(Item(kBusySheet, IDC_LABELBUSY), "Creating directory structure...");
  Repaint();
  RunInstall(target, group, true, createGroup, addItem);
}

// Takes the directory from the Install page's edit, which FormCreate filled from the registry. The
// two empty macros make RunInstall skip the shortcuts.
void TSetupForm::UpdateBtnClick() {
  std::string full = FullPath(ui::GetText(Item(kInstallSheet, IDC_EDITINSTALLDIR)));
  if (full.empty()) {
    ShowError(wnd_, "Please type a valid installation directory");
    return;
  }
  std::string target = WithBackslash(full);
  ShowBusy();
  Repaint();
  // the group recorded at install time stays as it is
  RunInstall(target, recordedGroup_, haveRecordedGroup_, "", "");
}

// Goes through registry, program group and files in turn and does not stop at a failure; what
// stays behind is collected in left and listed at the end.
void TSetupForm::UninstallBtnClick() {
  if (MessageBoxA(wnd_, "Are you absolutely sure you wish to uninstall Pegquest?",
                  "You must have accidentically pressed that button...", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  HWND status = Item(kUninstallSheet, IDC_LABELBUSY2);
  std::vector<std::string> left;

  ui::SetText(status, "Updating registry");
  Repaint();
  std::string group;
  // Read before the key is deleted, as the group is needed further down.
  bool haveGroup = RegReadShortString(HKEY_LOCAL_MACHINE, kRegKey, "InstallGroup", 256, group);
  std::string machineKey = kRegKey;
  if (!RegDeleteKeyTree(HKEY_LOCAL_MACHINE, machineKey)) left.push_back("HKEY_LOCAL_MACHINE\\" + machineKey);
  std::string userKey = std::string(kRegParent) + "\\Pegquest";
  // The results are not kept, because the parent key is deleted next and is reported if it stays.
  for (const char *sub : {"GameSettings", "SavedGame"})
    RegDeleteKeyTree(HKEY_CURRENT_USER, userKey + "\\" + sub);
  if (!RegDeleteKeyTree(HKEY_CURRENT_USER, userKey)) left.push_back("HKEY_CURRENT_USER\\" + userKey);

  ui::SetText(status, "Updating program groups");
  Repaint();
  if (haveGroup) {
    std::string show = MacroShowGroup(group), del = MacroDeleteGroup(group);
    // A group name that fits no macro is reported, and the uninstall goes on with the files.
    if (show.empty() || del.empty()) {
      ShowError(wnd_, "Program Manager cannot take the program group \"" + group + "\"");
    } else if (DdeClientConv.Connected() || ConnectProgman()) {
      // Program Manager deletes items from its active group, so the group is brought up first.
      DdeClientConv.Execute(show);
      DdeClientConv.Execute(MacroDeleteItem());
      std::string answer;
      // The group goes only when Program Manager reports it empty, so other shortcuts in it
      // survive.
      if (DdeClientConv.Request(group, answer) && GroupHasNoItems(answer)) DdeClientConv.Execute(del);
    }
  }

  ui::SetText(status, "Deleting files");
  Repaint();
  std::string full = FullPath(ui::GetText(Item(kInstallSheet, IDC_EDITINSTALLDIR)));
  if (!full.empty()) {
    std::string dir = WithBackslash(full);
    std::vector<std::string> subdirs = PakSubdirectories(pak_.entries);
    RemoveTempLeftovers(dir, subdirs);
    // These two are listed outright because pak_ has no entries when the package could not be
    // opened.
    std::vector<std::string> names = {"Pegqust.exe", "Pegqust.hlp"};
    for (const PakEntry &e : pak_.entries) {
      std::string name = e.name;
      // Backslashes throughout let the search below recognise a name already listed.
      std::replace(name.begin(), name.end(), '/', '\\');
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    for (const std::string &name : names) {
      std::string path = dir + name;
      // A file that is already gone is no failure; only one that exists and resists is reported.
      if (FileExists(path) && !DeleteFileA(path.c_str())) left.push_back(path);
    }
    // deepest first: longer names sort behind their parents
    std::sort(subdirs.rbegin(), subdirs.rend());
    // RemoveDirectoryA takes only empty directories, so files the user put there stay. A failure
    // here shows up when the main directory cannot be removed either.
    for (const std::string &sub : subdirs)
      if (!sub.empty()) RemoveDirectoryA((dir + sub).c_str());

    ui::SetText(status, "Removing directory");
    Repaint();
    // Reported only when the directory is still there, so one that was missing from the start is
    // not listed.
    if (!RemoveDirectoryA(full.c_str()) && DirectoryExists(full)) left.push_back(dir);
  }

  ui::SetText(status, "Uninstall complete");
  Repaint();
  if (left.empty()) {
    MessageBoxA(wnd_, "Pegquest has been uninstalled.\rHave a nice day.", "Uninstall complete",
                MB_OK | MB_ICONINFORMATION);
  } else {
    std::string text = "Pegquest has been uninstalled, but these could not be removed:";
    for (const std::string &l : left) text += "\r" + l;
    MessageBoxA(wnd_, text.c_str(), "Uninstall complete", MB_OK | MB_ICONWARNING);
  }
  DestroyWindow(wnd_);
}

void TSetupForm::RunBtnClick() {
  std::string dir = installDir_;
  // installDir_ is set at the end of RunInstall; until then the directory comes from the Install
  // page.
  if (dir.empty()) dir = WithBackslash(FullPath(ui::GetText(Item(kInstallSheet, IDC_EDITINSTALLDIR))));
  std::string exe = dir + "Pegqust.exe";
  std::string cmd = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi;
  // The program starts with its own directory as the current one.
  if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
    ShowError(wnd_, "Cannot start " + exe + ": " + SystemErrorText(GetLastError()));
  } else {
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  // The setup ends here whether or not the program started; an error has been shown by then.
  DestroyWindow(wnd_);
}

// OnCommand holds this back while busy_ is set, so the window is not destroyed under a running
// extraction.
void TSetupForm::QuitBtnClick() { DestroyWindow(wnd_); }

// --- splash form --------------------------------------------------------------------------

LRESULT CALLBACK SplashProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint mark the area as drawn; without them WM_PAINT would keep coming.
    HDC dc = BeginPaint(wnd, &ps);
    if (!dc) return 0;
    RECT rc;
    GetClientRect(wnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
    HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    DrawIcon(dc, 8, 8, icon);
    // In a window 271 wide this starts at 231, so an icon of 32 pixels leaves the same margin of 8
    // as on the left.
    DrawIcon(dc, rc.right - 40, 8, icon);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    DrawTextA(dc, "Loading Pegquest Setup Program...", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    EndPaint(wnd, &ps);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// May return null; the splash is only decoration, and WinMain carries on without it.
HWND ShowSplash(HINSTANCE inst) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = SplashProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
  wc.lpszClassName = SETUP_SPLASH_CLASS;
  if (!RegisterClassA(&wc)) return nullptr;
  const int w = 271, h = 48;
  HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, SETUP_SPLASH_CLASS, "", WS_POPUP,
                             (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2,
                             w, h, nullptr, nullptr, inst, nullptr);
  if (!wnd) return nullptr;
  ShowWindow(wnd, SW_SHOW);
  // Paints directly, since no message loop runs until the form has been created.
  UpdateWindow(wnd);
  return wnd;
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TAB_CLASSES};
  // The tab control and the setup's own controls need their window classes before the form creates
  // them.
  if (!InitCommonControlsEx(&icc) || !ui::RegisterControls(inst)) {
    MessageBoxA(nullptr, "Cannot set up the window classes", kAppTitle, MB_OK | MB_ICONERROR);
    return 1;
  }
  HWND splash = ShowSplash(inst);
  TSetupForm form;
  bool ok = form.Create(inst);
  // Stays up through FormCreate, which may have to wait for Program Manager.
  if (splash) DestroyWindow(splash);
  if (!ok) {
    // Create can fail before or after the window exists, so the handle is tested.
    if (form.Handle()) DestroyWindow(form.Handle());
    return 1;
  }
  // A request to start hidden is not followed, as the wizard needs the user.
  ShowWindow(form.Handle(), show == SW_HIDE ? SW_SHOWNORMAL : show);
  UpdateWindow(form.Handle());
  SetForegroundWindow(form.Handle());
  form.FocusDefault();
  MSG msg;
  int rc;
  // GetMessageA gives -1 on an error, which a plain test for non-zero would take for a message.
  while ((rc = GetMessageA(&msg, nullptr, 0, 0)) > 0) {
    // The form may be destroyed while messages are still waiting, so its handle is checked each
    // time.
    if (IsWindow(form.Handle()) && IsDialogMessageA(form.Handle(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // 0 means WM_QUIT, whose wParam is the exit code.
  return rc < 0 ? 1 : static_cast<int>(msg.wParam);
}
