/*
 * Runs modal dialogs as C++ objects on top of the Win32 dialog manager. DoModal sends the object's
 * pointer along with the creation call, DialogProc stores it in the window at WM_INITDIALOG, and
 * later messages go through Dispatch to the handlers in MessageMap. UpdateData moves values
 * between controls and members through one CDataExchange, whose first refusal stops the rest and
 * keeps OnOK from closing the dialog.
 */
#include "winframe.h"

#include <cstdlib>
#include <vector>

#include "strformat.h"

CApp *CApp::current_ = nullptr;

CApp::CApp(HINSTANCE instance) : instance_(instance) { current_ = this; }
CApp::~CApp() {
  // Clears the pointer only if a later CApp has not replaced it.
  if (current_ == this) current_ = nullptr;
}

int CApp::Run() {
  // The program ends when InitInstance returns, whatever it returns.
  InitInstance();
  return ExitInstance();
}

std::string LoadResourceString(UINT id) {
  char buf[256];
  HINSTANCE instance = CApp::Current() ? CApp::Current()->Instance() : GetModuleHandleA(nullptr);
  int n = LoadStringA(instance, id, buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// ---- CDataExchange ----

static std::string WindowText(HWND hwnd) {
  int len = GetWindowTextLengthA(hwnd);
  if (len <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(len) + 1);
  // The reported length can exceed the real one, so the string is built from the count actually
  // copied.
  int got = GetWindowTextA(hwnd, buf.data(), len + 1);
  return std::string(buf.data(), got > 0 ? static_cast<size_t>(got) : 0);
}

void CDataExchange::Fail(int id, const std::string &message) {
  // Set first, so further exchange calls return at once. The focus and selection below let the
  // user retype the refused entry.
  failed_ = true;
  MessageBoxA(dialog_, message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
  HWND control = GetDlgItem(dialog_, id);
  if (control) {
    SetFocus(control);
    SendMessageA(control, EM_SETSEL, 0, -1);
  }
}

void CDataExchange::Text(int id, std::string &value) {
  if (failed_) return;
  HWND control = GetDlgItem(dialog_, id);
  if (control == nullptr) return;
  if (save_)
    value = WindowText(control);
  else
    SetWindowTextA(control, value.c_str());
}

void CDataExchange::Number(int id, uint32_t &value, uint32_t lo, uint32_t hi) {
  if (failed_) return;
  HWND control = GetDlgItem(dialog_, id);
  if (control == nullptr) return;
  if (!save_) {
    SetWindowTextA(control, StrFormat("%u", value).c_str());
    return;
  }
  std::string text = WindowText(control);
  size_t start = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  text = start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
  // Nine digits reach at most 999999999, which fits an unsigned long, so strtoul cannot overflow.
  // Signs and inner spaces are refused, and so is a ten-digit entry with leading zeros.
  bool digits = !text.empty() && text.size() <= 9 &&
                text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) {
    Fail(id, "Please enter a whole number.");
    return;
  }
  unsigned long v = strtoul(text.c_str(), nullptr, 10);
  if (v < lo || v > hi) {
    Fail(id, StrFormat("Please enter a whole number between %u and %u.", lo, hi));
    return;
  }
  value = static_cast<uint32_t>(v);
}

void CDataExchange::Check(int id, uint32_t &value) {
  if (failed_) return;
  if (save_)
    value = IsDlgButtonChecked(dialog_, id) == BST_CHECKED ? 1 : 0;
  else
    CheckDlgButton(dialog_, id, value ? BST_CHECKED : BST_UNCHECKED);
}

void CDataExchange::Radio(int firstId, int &value) {
  if (failed_) return;
  // The group runs from firstId up to the next control with WS_GROUP.
  HWND first = GetDlgItem(dialog_, firstId);
  if (first == nullptr) return;
  int index = 0;
  // Stays -1 if no button is checked; when loading, -1 matches no index and clears the whole
  // group.
  if (save_) value = -1;
  // Siblings follow in z-order and each one counts, so a control placed inside the group shifts
  // the indexes after it.
  for (HWND button = first; button; button = GetWindow(button, GW_HWNDNEXT), ++index) {
    if (button != first && (GetWindowLongA(button, GWL_STYLE) & WS_GROUP)) break;
    if (save_) {
      if (SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      SendMessageA(button, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

// ---- CDialogBase ----

CDialogBase::CDialogBase(int templateId, HWND parent) : templateId_(templateId), parent_(parent) {}
CDialogBase::~CDialogBase() = default;

INT_PTR CDialogBase::DoModal() {
  HINSTANCE instance = CApp::Current() ? CApp::Current()->Instance() : GetModuleHandleA(nullptr);
  return DialogBoxParamA(instance, MAKEINTRESOURCEA(templateId_), parent_, DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

void CDialogBase::EndDialog(INT_PTR result) {
  if (hwnd_) ::EndDialog(hwnd_, result);
}

bool CDialogBase::UpdateData(bool save) {
  CDataExchange dx(hwnd_, save);
  DoDataExchange(dx);
  return !dx.Failed();
}

void CDialogBase::CenterWindow() {
  RECT mine, area;
  if (!GetWindowRect(hwnd_, &mine)) return;
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  if (owner == nullptr || !GetWindowRect(owner, &area) || IsIconic(owner) || !IsWindowVisible(owner)) {
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0)) return;
  }
  const int w = mine.right - mine.left, h = mine.bottom - mine.top;
  // With an area from 0 to 1920 and a width of 400, x is 0 + 1520 / 2 = 760.
  const int x = area.left + (area.right - area.left - w) / 2;
  const int y = area.top + (area.bottom - area.top - h) / 2;
  SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogBase::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialogBase::OnCancel() { EndDialog(IDCANCEL); }

const MsgEntry *CDialogBase::MessageMap() const {
  static const MsgEntry map[] = {EndOfMap()};
  return map;
}

INT_PTR CALLBACK CDialogBase::DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CDialogBase *self;
  if (msg == WM_INITDIALOG) {
    self = reinterpret_cast<CDialogBase *>(lParam);
    // Stored before OnInitDialog because filling the controls can already send messages back to
    // this procedure.
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    self->hwnd_ = hwnd;
    return self->OnInitDialog() ? TRUE : FALSE;
  }
  self = reinterpret_cast<CDialogBase *>(GetWindowLongPtrA(hwnd, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
  if (self == nullptr) return FALSE;
  INT_PTR result = self->Dispatch(msg, wParam, lParam);
  // This is the window's last message. Clearing after Dispatch lets its handler still use the
  // handle, and a later EndDialog does nothing.
  if (msg == WM_NCDESTROY) self->hwnd_ = nullptr;
  return result;
}

INT_PTR CDialogBase::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Enter and Esc arrive here too, as IDOK and IDCANCEL with a zero high word. The map is searched
  // first, so an entry for either id replaces the virtual call.
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    for (const MsgEntry *e = MessageMap(); e->message != 0; ++e) {
      if (e->message == WM_COMMAND && e->id == LOWORD(wParam)) {
        (this->*(e->handler))(wParam, lParam);
        return TRUE;
      }
    }
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
    return FALSE;
  }
  for (const MsgEntry *e = MessageMap(); e->message != 0; ++e) {
    // A WM_COMMAND with another notification code gets this far and must not run a click handler.
    if (e->message != msg || msg == WM_COMMAND) continue;
    LRESULT r = (this->*(e->handler))(wParam, lParam);
    // These messages return their value directly; the others through DWLP_MSGRESULT.
    if (msg == WM_QUERYDRAGICON || msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORDLG)
      return static_cast<INT_PTR>(r);
    if (r == kDefaultHandling) return FALSE;
    // A dialog procedure's return value only says that the message was handled, so the result
    // itself travels in the window's DWLP_MSGRESULT slot.
    SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, r);
    return TRUE;
  }
  return FALSE;
}
