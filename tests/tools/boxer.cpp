// boxer <code> <text>: shows one message box with the text, then exits with code.
#include <windows.h>

#include <cstdlib>

int main(int argc, char **argv) {
  if (argc < 3) return 2;
  MessageBoxA(nullptr, argv[2], "Boxer", MB_OK | MB_ICONHAND);
  return atoi(argv[1]);
}
