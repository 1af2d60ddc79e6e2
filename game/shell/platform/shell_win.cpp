// The game's Windows side: program entry, the main window and its procedure,
// window sizing, pause and resume of the world with the pause picture, the
// quit question, the help item of the system menu, the hidden box, and the
// race picture dump that tests ask for.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bitmap_slots.h"
#include "circprm.h"
#include "cursor.h"
#include "data_files.h"
#include "engine_mixer.h"
#include "engine_wave_win.h"
#include "ini.h"
#include "kx_bmap.h"
#include "kx_file.h"
#include "kx_input.h"
#include "kx_lib.h"
#include "kx_music.h"
#include "kx_picture.h"
#include "kx_window_input.h"
#include "language.h"
#include "net_tcp.h"
#include "network.h"
#include "pause.h"
#include "picture_dump.h"
#include "race_hooks.h"
#include "race_loop.h"
#include "race_wiring.h"
#include "shell.h"
#include "win_sound.h"
#include "win_window.h"

MINMAXINFO *lpmi;
static HCURSOR HCursSave;
static HWND MainWindow;
static char GameDirectory[MAX_PATH];  // the working directory at start

static const char kTitle[] = "Travone Arcade Racing";
// One id ties together adding the item, deleting it on a language change and recognising it in
// WM_SYSCOMMAND.
static const UINT kHelpItem = 101;
static const UINT_PTR kScreenSaverTimer = 1;

u32 GetVBLCounter() { return GetTickCount(); }

// There is one saved cursor, so calls must come in pairs with F1_RestoreCursor: a second call
// before the restore would save the wait cursor itself.
void F1_SetWaitCursor() { HCursSave = SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
void F1_RestoreCursor() { SetCursor(HCursSave); }

static bool WorldPaused() { return (WinWorld.state & WIN_STATE_INACTIVE) != 0; }

static void WIN_GetWindowMaxSize(i16 *w, i16 *h) {
  *w = i16(WinWorld.width + 4 * GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CXFRAME));
  *h = i16(WinWorld.height + 4 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYFRAME) +
           GetSystemMetrics(SM_CYCAPTION));
}

// In display mode 0 the size asked for is ignored and the window is moved up and left until its
// frame and caption lie off the screen: with border 1, frame 4 and caption 23 it starts at (-4,
// -26). In other modes the frame is added around the picture, and a width of 640 becomes 648.
static void WIN_SetWindowSize(i16 w, i16 h) {
  int x = 0, y = 0, cx, cy;
  if (WinWorld.displayMode == 0) {
    x = 1 - GetSystemMetrics(SM_CXBORDER) - GetSystemMetrics(SM_CXFRAME);
    y = 2 - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER) - GetSystemMetrics(SM_CYFRAME);
    i16 mw, mh;
    WIN_GetWindowMaxSize(&mw, &mh);
    cx = mw;
    cy = mh;
  } else {
    cx = w + GetSystemMetrics(SM_CXFRAME) + 4 * GetSystemMetrics(SM_CXBORDER);
    cy = h + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
  }
  if (!MoveWindow(MainWindow, x, y, cx, cy, TRUE)) KX_Printf("MoveWindow failed\n");
}

// The window gets its size before it is maximized, so restoring it later returns to that size.
static void WIN_OpenWindow(i16 w, i16 h) {
  WIN_SetWindowSize(w, h);
  ShowWindow(MainWindow, SW_SHOWNORMAL);
  ShowWindow(MainWindow, SW_SHOWMAXIMIZED);
  UpdateWindow(MainWindow);
  SetFocus(MainWindow);
}

void WIN_CloseWindow() {
  ShowWindow(MainWindow, SW_HIDE);
  UpdateWindow(MainWindow);
}

// The back bitmap holds all that the screen shows (the race picture and the
// counters too, the pause picture over them): a repaint shows it again.
static void WIN_RefreshScreen() {
  if (WIN_BackScreen && KX_Screen_Var)
    KX_BitMove(WIN_BackScreen, KX_Screen_Var, 0, 0, i16(WIN_BackScreen->width - 1),
               i16(WIN_BackScreen->height - 1), 0, 0, 0);
}

// The title changes at every pause, the picture appears only during a race. The pixels under it
// are copied from the back bitmap first, for WIN_RefreshPauseMessage to put back.
static void WIN_DisplayPauseMessage() {
  char title[64];
  snprintf(title, sizeof(title), "%s .... [Pause]", WinWorld.moduleName);
  WIN_SetWindowTitle(title);
  // A saved background means that the pause picture is already up. Saving again would store the
  // pause picture as if it were the race and lose the first bitmap.
  if (RaceFinished || PauseBmapBack || !WIN_BackScreen || !KX_Screen_Var) return;
  KX_SetDirectory("IMM");
  KX_Bmap *pic = KX_LoadIMC("PAUSE", KX_BMAP_MEMORY);
  if (!pic) return;
  PauseBmapBack = KX_InitBmap(u16(pic->width), u16(pic->height), KX_BMAP_MEMORY);
  // If the backup could not be allocated, the pause picture is still shown, but nothing can be put
  // back under it.
  if (PauseBmapBack)
    KX_BitMove(WIN_BackScreen, PauseBmapBack, 0, 0, i16(pic->width - 1), i16(pic->height - 1), 0, 0, 0);
  KX_BitMoveWhole(pic, KX_Screen_Var, 0, 0, 0);
  KX_FreeBmap(pic);
}

// Writes the saved pixels to the back bitmap only; the repaint forced by WIN_ResumeWorld brings
// them to the window. If the race ended meanwhile they are out of date and are just freed.
static void WIN_RefreshPauseMessage() {
  WIN_SetWindowTitle(WinWorld.moduleName);
  if (!PauseBmapBack) return;
  if (!RaceFinished && WIN_BackScreen)
    KX_BitMove(PauseBmapBack, WIN_BackScreen, 0, 0, i16(PauseBmapBack->width - 1),
               i16(PauseBmapBack->height - 1), 0, 0, 0);
  KX_FreeBmap(PauseBmapBack);
  PauseBmapBack = nullptr;
}

void WIN_PauseWorld() {
  // A second pause finds the world inactive already and does nothing.
  if (!(WinWorld.state & WIN_STATE_OPEN) || WorldPaused()) return;
  F1_NetAnnounceWorldPause();
  KX_PauseCD();
  WIN_CloseDBEngine();
  // The pause picture is drawn while the world is still active and its palette still in place.
  WIN_DisplayPauseMessage();
  WIN_SetInactiveWorld();
  WIN_RestoreSysPalette();
  // With the world already marked inactive, the messages this sends cannot start a second pause.
  if (WinWorld.displayMode == 0) ShowWindow(MainWindow, SW_MINIMIZE);
  // Keys held now may be released in another window, whose key-up never arrives here. Without
  // clearing they would stay pressed after the resume.
  WIN_ClearKeyMap();
  WIN_ShowSysMouse();
  MessageProcess = 1;
}

void WIN_ResumeWorld() {
  if (!WorldPaused()) return;
  // Windows can activate a window that is still minimized. The world then stays paused until it is
  // restored, unless the game is ending.
  if (IsIconic(MainWindow) && !F1_ExitApp) return;
  // Must come before the repaint below, which would otherwise show the pause picture again.
  WIN_RefreshPauseMessage();
  WIN_HideSysMouse();
  // Marked active before the focus and show calls, because these can send activation messages that
  // enter this function again; the test at the top then stops them.
  WIN_SetActiveWorld();
  SetFocus(MainWindow);
  ShowWindow(MainWindow, SW_SHOW);
  // No background erase is asked for, which avoids a black flash, and UpdateWindow paints at once
  // instead of waiting for the message loop.
  InvalidateRect(MainWindow, nullptr, FALSE);
  UpdateWindow(MainWindow);
  KX_ResumeCD();
  MessageProcess = 1;
  // The box telling that a network player left is no pause: the race ends.
  if (RaceFinished || F1_ExitApp || QuitDemanded || F1_NetworkQuit)
    QuitDemanded = 0;
  else
    F1_NetworkPause = 1;
  // Time spent paused is no race time.
  F1_RestartStopwatch();
  // Opens again the sound engine that WIN_PauseWorld closed.
  WIN_InitDBEngine(11000);
}

// Display mode 0 ignores size changes, including the minimizing done by WIN_PauseWorld. Otherwise
// a restored window uses mode 1 and a maximized one mode 2, and the back bitmap is copied again at
// the new size.
static void WIN_ResizeWindow(WPARAM kind) {
  if (WinWorld.displayMode == 0) return;
  switch (kind) {
    case SIZE_RESTORED:
      // A window coming back from the taskbar is still paused, so it is resumed here, and the
      // resume repaints it.
      if (WorldPaused()) {
        WIN_ResumeWorld();
      } else if (KX_Screen_Var) {
        WIN_SetDisplayMode(1);
        WIN_RefreshScreen();
      }
      break;
    case SIZE_MINIMIZED:
      WIN_PauseWorld();
      break;
    case SIZE_MAXIMIZED:
      if (KX_Screen_Var) {
        WIN_SetDisplayMode(2);
        WIN_ClearScreen();
        WIN_RefreshScreen();
      }
      break;
    default:
      break;
  }
}

// Pauses the world around the dialog. QuitDemanded stays set while the question is open, so a
// resume caused by the dialog closing does not ask for the race's pause screen by itself.
static void QuitQuestion() {
  QuitDemanded = 1;
  WIN_PauseWorld();
  if (F1_QuitDialog()) {
    // Leaving cancels any pause request, so that the race loop can end without stopping at its
    // pause screen.
    F1_NetworkPause = 0;
    F1_ExitApp = 1;
  } else {
    // Set here as well because closing the dialog can already have resumed the world, and then the
    // call below returns at once without asking for the pause screen.
    F1_NetworkPause = 1;
    QuitDemanded = 0;
  }
  WIN_ResumeWorld();
}

static void OpenTravoneDialog(HWND window) {
  WIN_MessageBox(window,
                 "Travone Arcade Racing, on the Korvex engine.\n"
                 "Drive safely, race hard.",
                 kTitle, MB_OK | MB_ICONEXCLAMATION);
  // The message box receives the key releases, so the flags would stay set and the next key would
  // open it again.
  Code1 = Code2 = Code3 = 0;
}

static void OpenHelp(HWND window) {
  static const char *const files[5] = {"Travone_EN.hlp", "Travone_FR.hlp", "Travone_DE.hlp",
                                       "Travone_IT.hlp", "Travone_ES.hlp"};
  // A language outside 0 to 4 falls back to the first file, so 7 opens Travone_EN.hlp.
  int lang = LangueParm >= 0 && LangueParm <= 4 ? LangueParm : 0;
  // Always the game's own data directory, never a search of the help path.
  char path[MAX_PATH];
  int n = snprintf(path, sizeof(path), "%s\\Data\\%s", GameDirectory, files[lang]);
  // snprintf returns the length it needed; a path that was cut short is not passed on.
  if (n <= 0 || n >= int(sizeof(path))) return;
  if (!WinHelpA(window, path, HELP_FORCEFILE, 0)) KX_Printf("WinHelp failed\n");
}

// The text comes from the message table, which must be loaded by then. An empty text becomes a
// question mark so that the item stays visible.
static void AppendHelpItem() {
  HMENU menu = GetSystemMenu(MainWindow, FALSE);
  if (!menu) return;
  const char *text = ML_Message(LangueParm, 55);
  if (!AppendMenuA(menu, MF_STRING, kHelpItem, text[0] ? text : "?"))
    KX_Printf("AppendMenu failed\n");
}

void F1_InitSystemMenu() {
  HMENU menu = GetSystemMenu(MainWindow, FALSE);
  if (!menu) return;
  if (!AppendMenuA(menu, MF_SEPARATOR, 0, nullptr)) KX_Printf("AppendMenu failed\n");
  AppendHelpItem();
}

// The separator from F1_InitSystemMenu stays; only the help item is removed and added again with
// the text of the current language. Deleting by id works wherever the item stands.
void F1_RefreshSystemMenu() {
  HMENU menu = GetSystemMenu(MainWindow, FALSE);
  if (!menu) return;
  DeleteMenu(menu, kHelpItem, MF_BYCOMMAND);
  AppendHelpItem();
}

static void KeyFlags(WPARAM key, i16 value) {
  if (key == VK_SPACE) Code1 = value;
  if (key == VK_SHIFT) Code2 = value;
  if (key == VK_TAB) Code3 = value;
}

// Messages answered with 0 never reach DefWindowProc; those that break out of the switch also get
// the normal Windows handling.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      F1_ExitApp = 1;
      PostQuitMessage(int(wParam));
      return 0;
    // Answering without DefWindowProc keeps the window from being destroyed here. A yes only sets
    // F1_ExitApp, and the game then ends in its own order.
    case WM_CLOSE:
      QuitQuestion();
      return 0;
    case WM_SIZE:
      WIN_ResizeWindow(wParam);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE)
        WIN_ResumeWorld();
      else if (LOWORD(wParam) == WA_INACTIVE)
        WIN_PauseWorld();
      return 0;
    case WM_PAINT: {
      if (!(WinWorld.state & WIN_STATE_OPEN)) break;  // DefWindowProc validates
      PAINTSTRUCT ps;
      if (BeginPaint(window, &ps)) {
        // The palette must be in place before the copy, or the picture's colour indices would show
        // in the wrong colours.
        WIN_RestoreWorldPalette();
        WIN_RefreshScreen();
        EndPaint(window, &ps);
      }
      return 0;
    }
    case WM_GETMINMAXINFO: {
      // The structure belongs to Windows and is valid only while this message is handled.
      lpmi = reinterpret_cast<MINMAXINFO *>(lParam);
      i16 w, h;
      WIN_GetWindowMaxSize(&w, &h);
      // Limiting the tracking size too keeps the user from dragging the window larger than the
      // maximized one.
      lpmi->ptMaxSize.x = lpmi->ptMaxTrackSize.x = w;
      lpmi->ptMaxSize.y = lpmi->ptMaxTrackSize.y = h;
      return 0;
    }
    case WM_KEYDOWN:
      KeyFlags(wParam, 1);
      if (Code1 && Code2 && Code3) OpenTravoneDialog(window);
      WIN_RouteInputMessage(message, wParam);
      return 0;
    case WM_KEYUP:
      KeyFlags(wParam, 0);
      WIN_RouteInputMessage(message, wParam);
      return 0;
    case WM_CHAR:
      WIN_RouteInputMessage(message, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt combinations can switch to another window and take the key releases with them. The
      // break leaves Alt+F4 and the menu keys to Windows.
      WIN_ClearKeyMap();
      break;
    case WM_SYSCOMMAND:
      if (wParam == kHelpItem) {
        OpenHelp(window);
        return 0;
      }
      // Windows uses the low four bits of this value itself, so 0xF063 must still count as
      // SC_CLOSE (0xF060). Returning 0 stops the WM_CLOSE that would ask the question a second
      // time.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        QuitQuestion();
        return 0;
      }
      break;
    case WM_TIMER: {
      // Moving the cursor where it is keeps the screen saver away.
      POINT p;
      if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      WIN_RouteInputMessage(message, wParam);
      return 0;
    case MM_MCINOTIFY:
      // Music and CD share this notification, so both handlers receive it.
      KX_MidiEvent(u32(wParam), u32(lParam));
      WIN_EventCD(u32(wParam), u32(lParam));
      MessageProcess = 1;
      return 0;
    case MM_WOM_DONE:
      WIN_EngineWaveDone(message, lParam);
      WIN1_StopSoundEvent(reinterpret_cast<WAVEHDR *>(lParam));
      MessageProcess = 1;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Registers the class name that InitInstance uses, so it must run first. The fields not set here
// stay zero from the memset.
static BOOL InitApplication(HINSTANCE instance) {
  WNDCLASSA wc;
  memset(&wc, 0, sizeof(wc));
  wc.style = 0;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, "ICONAPP");
  if (!wc.hIcon) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = "CursorWClass";
  return RegisterClassA(&wc) != 0;
}

// Created without the visible style: the window appears only when WIN_OpenWindow has sized it.
static HWND InitInstance(HINSTANCE instance) {
  return CreateWindowA("CursorWClass", "MainWindow", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                       nullptr);
}

// ---- Picture dump for tests: after frame TRAVONE_DUMP_FRAME of the race the
// render buffer (RACEBUF.PNG) and the back buffer of the screen (RACESCR.PNG)
// are written with the world palette into the game's directory, and the frame
// pacing is traced from there on.

static i32 DumpFrame;

// False when the path does not fit, so that a shortened name is never written.
static bool DumpPath(const char *name, char *out, size_t size) {
  int n = snprintf(out, size, "%s\\%s", GameDirectory, name);
  return n > 0 && size_t(n) < size;
}

// Ten seconds of frames from 300 past the dump are timed in the trace: frame,
// tick and microseconds at both ends.
static const i32 kPaceStart = 300, kPacedFrames = 600;

// Called after each rendered frame with its number. With the dump at frame 100 the pace lines come
// at frames 400 and 1000, and their difference times 600 frames.
static void DumpRaceFrame(i32 frame) {
  if (frame == DumpFrame + kPaceStart || frame == DumpFrame + kPaceStart + kPacedFrames)
    KX_Printf("Pace: frame %d tick %d at %llu us\n", int(frame), int(TotalTicks),
              static_cast<unsigned long long>(KX_ReadMicros()));
  if (frame != DumpFrame) return;
  PALETTEENTRY pe[256];
  if (!WinWorld.palette || GetPaletteEntries(WinWorld.palette, 0, 256, pe) != 256) {
    KX_Printf("Dump: no world palette\n");
    return;
  }
  u8 rgb[768];
  for (int i = 0; i < 256; ++i) {
    rgb[3 * i] = pe[i].peRed;
    rgb[3 * i + 1] = pe[i].peGreen;
    rgb[3 * i + 2] = pe[i].peBlue;
  }
  char path[MAX_PATH], temp[MAX_PATH], done[MAX_PATH];
  bool ok = DumpPath("RACEBUF.PNG", path, sizeof path) && DumpRenderBuffer(path, rgb, true);
  // The screen picture appears under its name only once it is whole.
  KX_Bmap *back = WIN_BackScreen;
  // Each step runs only if the ones before it succeeded, so RACESCR.PNG is replaced last, after
  // RACEBUF.PNG has been written.
  ok = ok && back && back->pixels && DumpPath("RACESCR.TMP", temp, sizeof temp) &&
       DumpPath("RACESCR.PNG", done, sizeof done) &&
       WritePng8(temp, back->pixels, back->width, back->height, back->bytesPerRow, rgb) &&
       MoveFileExA(temp, done, MOVEFILE_REPLACE_EXISTING);
  KX_Printf(ok ? "Dump: frame %d written\n" : "Dump: frame %d not written\n", int(frame));
}

// Accepts a plain whole number from 1 to 1000000; an empty text or one such as 12x leaves the dump
// off. The upper limit also keeps the added pace frames far from overflow.
static void InitDump() {
  const char *text = getenv("TRAVONE_DUMP_FRAME");
  if (!text) return;
  char *end = nullptr;
  long frame = strtol(text, &end, 10);
  if (end == text || *end || frame < 1 || frame > 1000000) return;
  DumpFrame = i32(frame);
  F1_AfterRender = DumpRaceFrame;
}

// CD-audio errors: code 4 is a failed play notice (the disc was taken out).
void CDEject(u16 code, const char *) {
  if (code == 4) DBSndPauseEngine(1);
}

// The network's session transport and its waits' message pump.
void F1_InstallNetPlatform() {
  F1_InstallNetWin();
  F1_NetShell.Idle = [] { WIN_UpdateEvent(); };
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  if (previous) return 0;
  if (!InitApplication(instance)) return 0;
  MainWindow = InitInstance(instance);
  if (!MainWindow) return 0;
  // Taken before the game changes directories. When the buffer is too small the call returns the
  // size needed, and the name is then left empty.
  DWORD dirLen = GetCurrentDirectoryA(sizeof(GameDirectory), GameDirectory);
  if (dirLen == 0 || dirLen >= sizeof(GameDirectory)) GameDirectory[0] = 0;

  WIN_ClearWorld();
  WIN_SetWorld(15, 1);
  KX_SystemMouse_Var = 1;
  WIN_OpenWorld(instance, MainWindow);
  WIN_OpenWindow(640, 438);
  WIN_UpdateEvent();
  KX_InitCD(CDEject);
  KX_InitMidiSystem();
  F1_InitINI();
  // 30000 is in milliseconds, so the cursor is touched every 30 seconds.
  if (!SetTimer(MainWindow, kScreenSaverTimer, 30000, nullptr)) KX_Printf("SetTimer failed\n");
  InitDump();
  // The pause saves what the window shows from the back bitmap.
  F1_ScreenBackBuffer = [] { return WIN_BackScreen; };

  KX_Main(0, 0);

  // Undoes the start-up in reverse order. Music and CD are closed while the window that receives
  // their notifications still exists.
  KillTimer(MainWindow, kScreenSaverTimer);
  KX_ShutMidiSystem();
  KX_CloseCD();
  WIN_CloseWorld();
  WIN_CloseGraphics();
  KX_Printf("Return App\n");
  return 0;
}
