// A small application and dialog layer on plain Win32: the application
// object, modal dialogs with a message map, and data exchange between
// controls and members with range validation.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

class CApp {
 public:
  explicit CApp(HINSTANCE instance);
  virtual ~CApp();
  // Runs InitInstance; returns the program's exit code.
  int Run();
  virtual bool InitInstance() = 0;
  virtual int ExitInstance() { return 0; }

  HINSTANCE Instance() const { return instance_; }
  HWND MainWindow() const { return mainWindow_; }
  void SetMainWindow(HWND hwnd) { mainWindow_ = hwnd; }
  static CApp *Current() { return current_; }

 private:
  HINSTANCE instance_;
  HWND mainWindow_ = nullptr;
  static CApp *current_;
};

class CDialogBase;
typedef LRESULT (CDialogBase::*MsgHandler)(WPARAM, LPARAM);
// A handler's result that asks for the dialog's default handling as well.
constexpr LRESULT kDefaultHandling = -1;

// One message-map entry: a window message, or (message WM_COMMAND) a
// button click from control `id`. A table ends with message 0.
struct MsgEntry {
  UINT message;
  UINT id;
  MsgHandler handler;
};

template <class T>
MsgEntry OnMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM)) {
  return MsgEntry{message, 0, static_cast<MsgHandler>(fn)};
}
template <class T>
MsgEntry OnClicked(UINT id, LRESULT (T::*fn)(WPARAM, LPARAM)) {
  return MsgEntry{WM_COMMAND, id, static_cast<MsgHandler>(fn)};
}
inline MsgEntry EndOfMap() { return MsgEntry{0, 0, nullptr}; }

// Exchange between a dialog's controls and members. Once a value has been
// refused, the rest of the exchange is skipped.
class CDataExchange {
 public:
  CDataExchange(HWND dialog, bool save) : dialog_(dialog), save_(save) {}
  bool Saving() const { return save_; }
  bool Failed() const { return failed_; }

  void Text(int id, std::string &value);
  // A whole number, taken only when it lies in [lo, hi].
  void Number(int id, uint32_t &value, uint32_t lo, uint32_t hi);
  void Check(int id, uint32_t &value);
  // A radio group starting at firstId; -1 when none is checked.
  void Radio(int firstId, int &value);

 private:
  void Fail(int id, const std::string &message);

  HWND dialog_;
  bool save_;
  bool failed_ = false;
};

class CDialogBase {
 public:
  CDialogBase(int templateId, HWND parent);
  virtual ~CDialogBase();
  // Runs the dialog modally; returns the value given to EndDialog, or -1.
  INT_PTR DoModal();
  HWND Hwnd() const { return hwnd_; }
  void EndDialog(INT_PTR result);
  // Exchange: true when every value was accepted.
  bool UpdateData(bool save);
  void CenterWindow();

 protected:
  virtual bool OnInitDialog() { UpdateData(false); return true; }
  virtual void DoDataExchange(CDataExchange &) {}
  virtual void OnOK();
  virtual void OnCancel();
  virtual const MsgEntry *MessageMap() const;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);

  int templateId_;
  HWND parent_;
  HWND hwnd_ = nullptr;
};

// The text of a string resource, empty when missing.
std::string LoadResourceString(UINT id);
