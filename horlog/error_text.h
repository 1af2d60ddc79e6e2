// WinSock error codes and their texts.
#pragma once
#include <string>

// "No WinSock error" for 0; "Unrecognised error number %d" for a code not listed.
std::string ErrorText(int code);
