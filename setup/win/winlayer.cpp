// The installer's form layer on plain Win32.
#include "winlayer.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "resource.h"

namespace ui {

namespace {

// Paints and drives the installer's controls on raw Win32 windows. A gauge's numbers live in a
// heap object hung on its window; the setters change them and invalidate, and WM_PAINT does the
// drawing. The page control creates its sheets, sizes the parent around the largest, and refills
// the tab strip from captions_ and visible_ when a tab is shown, hidden or made active. The
// directory list and drive combo keep their own state beside the standard control, so that a
// selected row can be turned back into a path or a letter. RegisterControls has to succeed before
// a gauge window can be created.
struct GaugeState {
  uint64_t max = 100;
  uint64_t pos = 0;
};

LRESULT CALLBACK GaugeProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Null until WM_NCCREATE has stored the object, because extra window bytes start at zero; the
  // paint code therefore tests g.
  GaugeState *g = reinterpret_cast<GaugeState *>(GetWindowLongPtrA(wnd, 0));
  switch (msg) {
    case WM_NCCREATE:
      g = new GaugeState;
      SetWindowLongPtrA(wnd, 0, reinterpret_cast<LONG_PTR>(g));
      // Goes on to DefWindowProcA, which returns TRUE for WM_NCCREATE; returning 0 from here would
      // abort the window's creation.
      break;
    case WM_NCDESTROY:
      delete g;
      SetWindowLongPtrA(wnd, 0, 0);
      break;
    case WM_ERASEBKGND:
      // Nonzero tells Windows the background is done. WM_PAINT fills both parts of the bar itself,
      // so an erase before it would only flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      if (!dc) return 0;
      RECT rc;
      GetClientRect(wnd, &rc);
      // A maximum of 0 counts as 1 to keep the divisions defined, and pos is held to max: max 0
      // with pos 5 paints as 1 of 1, 100%.
      uint64_t max = g && g->max ? g->max : 1;
      uint64_t pos = g ? std::min(g->pos, max) : 0;
      // Multiplies before dividing, so the fraction is not lost: a width of 200 with 30 of 120
      // done gives fill 50 and percent 25.
      int fill = static_cast<int>(static_cast<uint64_t>(rc.right) * pos / max);
      unsigned percent = static_cast<unsigned>(pos * 100 / max);
      RECT done = rc, rest = rc;
      done.right = fill;
      rest.left = fill;
      HBRUSH navy = CreateSolidBrush(kNavy), aqua = CreateSolidBrush(kAqua);
      if (navy) FillRect(dc, &done, navy);
      if (aqua) FillRect(dc, &rest, aqua);
      if (navy) DeleteObject(navy);
      if (aqua) DeleteObject(aqua);
      char text[16];
      snprintf(text, sizeof text, "%u%%", percent);
      SetBkMode(dc, TRANSPARENT);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      // the text in white over the bar and navy over the rest
      SetTextColor(dc, RGB(255, 255, 255));
      HRGN clip = CreateRectRgnIndirect(&done);
      if (clip) {
        SelectClipRgn(dc, clip);
        // Both passes centre the text in the full rc and differ only in clip and colour, so a
        // digit lying across the bar's edge changes colour exactly there.
        DrawTextA(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // SelectClipRgn works on a copy of the region, so the region can be deleted while its clip
        // is still in force.
        DeleteObject(clip);
      }
      clip = CreateRectRgnIndirect(&rest);
      if (clip) {
        SelectClipRgn(dc, clip);
        SetTextColor(dc, kNavy);
        DrawTextA(dc, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        DeleteObject(clip);
      }
      SelectClipRgn(dc, nullptr);
      SelectObject(dc, old);
      EndPaint(wnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Reads the pointer GaugeProc keeps in the window's extra bytes. The window must be of the gauge
// class; another class's bytes would be taken for a GaugeState.
GaugeState *Gauge(HWND wnd) { return reinterpret_cast<GaugeState *>(GetWindowLongPtrA(wnd, 0)); }

}  // namespace

bool RegisterControls(HINSTANCE inst) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = GaugeProc;
  // Room for the one pointer at offset 0; without it SetWindowLongPtrA would have nowhere to store
  // the GaugeState.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = SETUP_GAUGE_CLASS;
  // A second call for the same instance returns false as well, since the class name is then taken.
  return RegisterClassA(&wc) != 0;
}

void GaugeSetMax(HWND gauge, uint64_t max) {
  if (GaugeState *g = Gauge(gauge)) g->max = max;
  InvalidateRect(gauge, nullptr, FALSE);
}

void GaugeSetPos(HWND gauge, uint64_t pos) {
  if (GaugeState *g = Gauge(gauge)) g->pos = pos;
  InvalidateRect(gauge, nullptr, FALSE);
}

// The sum may pass max and is stored as it is; only painting limits it. With max 100, adding 20 to
// 90 stores 110 and shows 100%, and raising max to 220 then shows 50%.
void GaugeAdd(HWND gauge, uint64_t delta) {
  if (GaugeState *g = Gauge(gauge)) g->pos += delta;
  InvalidateRect(gauge, nullptr, FALSE);
}

// --- page control ---------------------------------------------------------------------

bool PageControl::Create(HWND parent, int id, HINSTANCE inst, const std::vector<int> &templates,
                         const std::vector<std::string> &captions, DLGPROC dlgProc, LPARAM param) {
  // The captions are drawn here: Wine's own drawing of an inactive tab comes
  // out as a black box on a 256-colour display.
  tab_ = CreateWindowExA(0, WC_TABCONTROLA, "",
                         WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_OWNERDRAWFIXED,
                         0, 0, 100, 100, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst,
                         nullptr);
  if (!tab_) return false;
  // The sheets are sized by their templates in dialog units, so by their font;
  // the tab strip takes the same font and the form grows around them.
  SIZE page = {0, 0};
  for (int t : templates) {
    HWND sheet = CreateDialogParamA(inst, MAKEINTRESOURCEA(t), parent, dlgProc, param);
    if (!sheet) return false;
    // The template number becomes the sheet's child window ID, so the parent can find a sheet by
    // it.
    SetWindowLongPtrA(sheet, GWLP_ID, t);
    RECT rc;
    GetWindowRect(sheet, &rc);
    page.cx = std::max(page.cx, rc.right - rc.left);
    page.cy = std::max(page.cy, rc.bottom - rc.top);
    sheets_.push_back(sheet);
  }
  HFONT font = sheets_.empty() ? nullptr : reinterpret_cast<HFONT>(SendMessageA(sheets_[0], WM_GETFONT, 0, 0));
  // The font must be set before the strip is filled and measured, because the height of the tabs
  // follows from it.
  SendMessageA(tab_, WM_SETFONT,
               reinterpret_cast<WPARAM>(font ? font : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  captions_ = captions;
  // Rebuild reads visible_ once per caption, so there must not be more captions than templates.
  visible_.assign(templates.size(), true);
  Rebuild();  // every tab shown: the strip at its tallest
  RECT whole = {0, 0, page.cx, page.cy};
  // TRUE converts a display area into the window size it needs, and may move left and top below
  // zero; the shift after it brings the corner back to 0, 0. The later call with FALSE goes the
  // other way and finds where the sheets belong.
  TabCtrl_AdjustRect(tab_, TRUE, &whole);
  OffsetRect(&whole, -whole.left, -whole.top);
  RECT display = whole;
  TabCtrl_AdjustRect(tab_, FALSE, &display);
  // the form's client area is the tab control
  DWORD style = static_cast<DWORD>(GetWindowLongA(parent, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLongA(parent, GWL_EXSTYLE));
  RECT frame = whole;
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  // Centres the form. The lower limit of 0 keeps its top left corner on the screen when the form
  // is larger: w 700 on a 640 wide screen would otherwise start at -30.
  SetWindowPos(parent, nullptr, std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2),
               std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2), w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  // The tab control and the sheets are siblings, so the control goes to the bottom and the sheets
  // above it; WS_CLIPSIBLINGS then keeps it from painting over them.
  SetWindowPos(tab_, HWND_BOTTOM, 0, 0, whole.right, whole.bottom, SWP_NOACTIVATE);
  for (HWND sheet : sheets_)
    SetWindowPos(sheet, HWND_TOP, display.left, display.top, display.right - display.left,
                 display.bottom - display.top, SWP_NOACTIVATE);
  return true;
}

// A tab's position differs from its sheet number once a tab is hidden, so lParam carries the
// number. With only sheets 2 and 3 visible they sit at positions 0 and 1, and active_ 3 selects
// position 1. A hidden active sheet leaves current at -1, no tab selected.
void PageControl::Rebuild() {
  TabCtrl_DeleteAllItems(tab_);
  int index = 0, current = -1;
  for (size_t i = 0; i < captions_.size(); ++i) {
    if (!visible_[i]) continue;
    TCITEMA item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<char *>(captions_[i].c_str());
    item.lParam = static_cast<LPARAM>(i);
    SendMessageA(tab_, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
    if (static_cast<int>(i) == active_) current = index;
    ++index;
  }
  // Selecting by message sends no TCN_SELCHANGE, so a rebuild started from OnSelChange does not
  // call back into it.
  TabCtrl_SetCurSel(tab_, current);
}

void PageControl::DrawTab(const DRAWITEMSTRUCT *di) const {
  char text[64] = "";
  TCITEMA item = {};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  // itemID is a position in the strip; the item's lParam gives the sheet number that boldTab_ is
  // compared with.
  if (!SendMessageA(tab_, TCM_GETITEMA, di->itemID, reinterpret_cast<LPARAM>(&item))) return;
  RECT rc = di->rcItem;
  // a plain colour the display has: a dithered brush comes out black here
  HBRUSH face = CreateSolidBrush(GetNearestColor(di->hDC, GetSysColor(COLOR_BTNFACE)));
  FillRect(di->hDC, &rc, face ? face : GetSysColorBrush(COLOR_BTNFACE));
  if (face) DeleteObject(face);
  int sheet = static_cast<int>(item.lParam);
  HFONT font = sheet == boldTab_ && boldFont_ ? boldFont_ : reinterpret_cast<HFONT>(SendMessageA(tab_, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(di->hDC, font) : nullptr;
  SetBkMode(di->hDC, TRANSPARENT);
  SetTextColor(di->hDC, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(di->hDC, text, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(di->hDC, old);
}

// The number must be that of an existing sheet. Only the strip changes: hiding the active sheet's
// tab leaves the sheet itself on screen.
void PageControl::SetTabVisible(int sheet, bool visible) {
  if (visible_[sheet] == visible) return;
  visible_[sheet] = visible;
  Rebuild();
}

// active_ is set first because Rebuild selects the tab from it. A number that matches no sheet,
// such as -1, hides them all and selects no tab.
void PageControl::SetActive(int sheet) {
  active_ = sheet;
  for (size_t i = 0; i < sheets_.size(); ++i)
    ShowWindow(sheets_[i], static_cast<int>(i) == sheet ? SW_SHOW : SW_HIDE);
  Rebuild();
}

void PageControl::OnSelChange() {
  int sel = TabCtrl_GetCurSel(tab_);
  if (sel < 0) return;
  TCITEMA item = {};
  item.mask = TCIF_PARAM;
  if (!SendMessageA(tab_, TCM_GETITEMA, sel, reinterpret_cast<LPARAM>(&item))) return;
  SetActive(static_cast<int>(item.lParam));
}

// --- directory list ---------------------------------------------------------------------

namespace {

// Sizes up to 3 are left alone so that a drive's root keeps its backslash: "C:\GAMES\" becomes
// "C:\GAMES", "C:\" stays, and a bare "C:" becomes "C:\".
std::string NoFinalBackslash(std::string d) {
  while (d.size() > 3 && d.back() == '\\') d.pop_back();
  if (d.size() == 2 && d[1] == ':') d += '\\';
  return d;
}

}  // namespace

bool DirList::SetDirectory(const std::string &dir) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(dir.c_str(), sizeof full, full, nullptr);
  // A result as large as the buffer or larger is the size needed, not a length written, so full
  // holds no usable path then.
  if (dir.empty() || n == 0 || n >= sizeof full) return false;
  std::string d = NoFinalBackslash(std::string(full, n));
  DWORD a = GetFileAttributesA(d.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // All checks on the directory are behind this point; an earlier return leaves dir_, paths_ and
  // the list box as they were.
  dir_ = d;
  paths_.clear();
  SendMessageA(list_, LB_RESETCONTENT, 0, 0);
  // the levels from the root down, each indented one step further
  std::string indent;
  int current = 0;
  size_t root = dir_.find('\\');
  size_t pos = root == std::string::npos ? dir_.size() : root + 1;
  // Pairs of full path and shown name. "C:\GAMES\PEG" gives "C:\" twice, then "C:\GAMES" with
  // "GAMES" and "C:\GAMES\PEG" with "PEG".
  std::vector<std::pair<std::string, std::string>> levels{{dir_.substr(0, pos), dir_.substr(0, pos)}};
  while (pos < dir_.size()) {
    size_t next = dir_.find('\\', pos);
    if (next == std::string::npos) next = dir_.size();
    levels.push_back({dir_.substr(0, next), dir_.substr(pos, next - pos)});
    pos = next + 1;
  }
  for (const auto &level : levels) {
    // Row numbers must match the indexes of paths_, so the list box must not sort its entries.
    // After the loop current is the row of dir_ itself.
    current = static_cast<int>(SendMessageA(list_, LB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>((indent + level.second).c_str())));
    paths_.push_back(level.first);
    indent += "  ";
  }
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((WithSlash() + "*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    std::vector<std::string> subs;
    do {
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && strcmp(fd.cFileName, ".") != 0 &&
          strcmp(fd.cFileName, "..") != 0)
        subs.push_back(fd.cFileName);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    // Sorted here because the list box must keep the order of adding; the comparison is by
    // character value, so "Z" comes before "a".
    std::sort(subs.begin(), subs.end());
    for (const std::string &s : subs) {
      SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>((indent + s).c_str()));
      paths_.push_back(WithSlash() + s);
    }
  }
  SendMessageA(list_, LB_SETCURSEL, current, 0);
  return true;
}

// Needs a non-empty dir_, which SetDirectory has assigned before it calls this.
std::string DirList::WithSlash() const { return dir_.back() == '\\' ? dir_ : dir_ + "\\"; }

bool DirList::OpenSelected() {
  LRESULT sel = SendMessageA(list_, LB_GETCURSEL, 0, 0);
  if (sel < 0 || static_cast<size_t>(sel) >= paths_.size()) return false;
  // A copy, because SetDirectory clears paths_ while it works.
  std::string target = paths_[sel];
  if (target == dir_) return false;
  return SetDirectory(target);
}

// --- drive combo ----------------------------------------------------------------------

void DriveCombo::Attach(HWND combo) {
  combo_ = combo;
  char drives[512];
  DWORD n = GetLogicalDriveStringsA(sizeof drives, drives);
  if (n == 0 || n >= sizeof drives) return;
  // The buffer holds strings such as "C:\", each with its own terminator, and an empty string ends
  // them; only the letter is used.
  for (const char *d = drives; *d; d += strlen(d) + 1) {
    char name[3] = {static_cast<char>(tolower(static_cast<unsigned char>(d[0]))), ':', '\0'};
    SendMessageA(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
}

bool DriveCombo::SetDrive(char letter) {
  letter = static_cast<char>(tolower(static_cast<unsigned char>(letter)));
  char name[3] = {letter, ':', '\0'};
  LRESULT at = SendMessageA(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  // Done before the comparison with drive_, so the combo is brought into line even when the drive
  // is unchanged. A letter that is not listed leaves the selection alone, but drive_ still takes
  // it.
  if (at != CB_ERR) SendMessageA(combo_, CB_SETCURSEL, at, 0);
  if (letter == drive_) return false;
  drive_ = letter;
  return true;
}

bool DriveCombo::OnSelChange() {
  char name[8] = "";
  LRESULT sel = SendMessageA(combo_, CB_GETCURSEL, 0, 0);
  // CB_GETLBTEXT is given no buffer size, so the length is checked first: 7 characters and the
  // terminator fit.
  if (sel == CB_ERR || SendMessageA(combo_, CB_GETLBTEXTLEN, sel, 0) >= static_cast<LRESULT>(sizeof name))
    return false;
  SendMessageA(combo_, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(name));
  return SetDrive(name[0]);
}

// --- texts and fonts -------------------------------------------------------------------

std::string GetText(HWND wnd) {
  int n = GetWindowTextLengthA(wnd);
  std::string s(n + 1, '\0');
  n = GetWindowTextA(wnd, &s[0], n + 1);
  // The length asked for beforehand may exceed the real one, so the string is cut to the count
  // actually copied.
  s.resize(n > 0 ? n : 0);
  return s;
}

void SetText(HWND wnd, const std::string &text) { SetWindowTextA(wnd, text.c_str()); }

HFONT BoldFontOf(HWND wnd) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0));
  LOGFONTA lf;
  // WM_GETFONT answers null for a window using the system font, and then there is no bold copy
  // either.
  if (!font || !GetObjectA(font, sizeof lf, &lf)) return nullptr;
  lf.lfWeight = FW_BOLD;
  return CreateFontIndirectA(&lf);
}

}  // namespace ui
