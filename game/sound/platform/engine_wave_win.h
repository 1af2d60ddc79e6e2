// The Windows side of the engine-sound stream: the window procedure hands
// every MM_WOM_DONE (message and lParam) here. Windows build only.
#pragma once
#include <windows.h>

// Refills and requeues the buffer when it is one of the stream's; other
// buffers (the library's sample) are left alone.
void WIN_EngineWaveDone(UINT message, LPARAM header);
