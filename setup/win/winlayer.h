// A small form layer on plain Win32 for the installer: a page control (tab
// control with child-dialog sheets), a progress gauge, a directory list box and
// a drive combo box over standard controls, colours and message boxes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Registers the gauge's window class; false on failure.
bool RegisterControls(HINSTANCE inst);

// Tab control with sheets; a sheet's tab may be hidden while the sheet stays.
class PageControl {
 public:
  // Creates the tab control filling the parent's client area and one child
  // dialog per template; sheets forward their commands to dlgProc.
  bool Create(HWND parent, int id, HINSTANCE inst, const std::vector<int> &templates,
              const std::vector<std::string> &captions, DLGPROC dlgProc, LPARAM param);
  void SetTabVisible(int sheet, bool visible);
  void SetActive(int sheet);
  int Active() const { return active_; }
  HWND Sheet(int sheet) const {
    return sheet >= 0 && static_cast<size_t>(sheet) < sheets_.size() ? sheets_[sheet] : nullptr;
  }
  HWND Tab() const { return tab_; }
  // The tab the user picked (TCN_SELCHANGE).
  void OnSelChange();
  // Draws a tab's caption (WM_DRAWITEM of the tab control); one sheet's caption may be bold.
  void DrawTab(const DRAWITEMSTRUCT *di) const;
  void SetBoldTab(int sheet, HFONT font) {
    boldTab_ = sheet;
    boldFont_ = font;
  }

 private:
  void Rebuild();
  HWND tab_ = nullptr;
  std::vector<HWND> sheets_;
  std::vector<std::string> captions_;
  std::vector<bool> visible_;
  int active_ = -1;
  int boldTab_ = -1;
  HFONT boldFont_ = nullptr;
};

// Gauge: a bar over 64-bit progress, drawn navy on aqua with its percentage.
void GaugeSetMax(HWND gauge, uint64_t max);
void GaugeSetPos(HWND gauge, uint64_t pos);
void GaugeAdd(HWND gauge, uint64_t delta);

// Directory list box: a list box showing the levels of the current directory
// and its subdirectories; a double click opens an entry.
class DirList {
 public:
  void Attach(HWND list) { list_ = list; }
  // False, and nothing changed, when the directory does not exist.
  bool SetDirectory(const std::string &dir);
  const std::string &Directory() const { return dir_; }
  // Opens the entry under the selection; true when the directory changed.
  bool OpenSelected();

 private:
  std::string WithSlash() const;
  HWND list_ = nullptr;
  std::string dir_;  // full path, no final backslash except a drive's root
  std::vector<std::string> paths_;
};

// Drive combo box of the logical drives, shown as "c:".
class DriveCombo {
 public:
  void Attach(HWND combo);
  // Selects the drive; true when it changed.
  bool SetDrive(char letter);
  char Drive() const { return drive_; }
  // The drive the user picked (CBN_SELCHANGE); true when it changed.
  bool OnSelChange();

 private:
  HWND combo_ = nullptr;
  char drive_ = 0;
};

std::string GetText(HWND wnd);
void SetText(HWND wnd, const std::string &text);
// Bold copy of a window's font; the caller deletes it.
HFONT BoldFontOf(HWND wnd);

const COLORREF kNavy = RGB(0, 0, 128);
const COLORREF kAqua = RGB(0, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kLime = RGB(0, 255, 0);
const COLORREF kYellow = RGB(255, 255, 0);

}  // namespace ui
