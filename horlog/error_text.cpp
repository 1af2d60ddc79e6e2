#include "error_text.h"

#include "strformat.h"

namespace {

struct ErrorEntry {
  int code;
  const char *text;
};

const ErrorEntry kErrorTexts[] = {
    {10004, "WSAEINTR: Interrupted 'system call'"},
    {10009, "WSAEBADF: Bad file descriptor"},
    {10013, "WSAEACCES: Permission denied"},
    {10014, "WSAEFAULT: Bad address"},
    {10022, "WSAEINVAL: Invalid argument"},
    {10024, "WSAEMFILE: Too many open files"},
    {10035, "WSAEWOULDBLOCK: Would block"},
    {10036, "WSAEINPROGRESS: Blocking call already in progress"},
    {10037, "WSAEALREADY: Operation already in progress"},
    {10038, "WSAENOTSOCK: Not a socket"},
    {10039, "WSAEDESTADDRREQ: Destination address required"},
    {10040, "WSAEMSGSIZE: Message too long"},
    {10041, "WSAEPROTOTYPE: Wrong protocol for socket"},
    {10042, "WSAENOPROTOOPT: Protocol option not available"},
    {10043, "WSAEPROTONOSUPPORT: Protocol not suported"},
    {10044, "WSAESOCKTNOSUPPORT: Socket type not supported"},
    {10045, "WSAEOPNOTSUPP: Operation not supported on socket"},
    {10046, "WSAEPFNOSUPPORT: Protocol family not supported"},
    {10047, "WSAEAFNOSUPPORT: Address familt not supported"},
    {10048, "WSAEADDRINUSE: Address already in use"},
    {10049, "WSAEADDRNOTAVAIL: Can't assign requested address"},
    {10050, "WSAENETDOWN: Network is down"},
    {10051, "WSAENETUNREACH: Network is unreachable"},
    {10052, "WSAENETRESET: Network dropped connection on reset"},
    {10053, "WSAECONNABORTED: Software caused connection abort"},
    {10054, "WSAECONNRESET: Connection reset by peer"},
    {10055, "WSAENOBUFS: No buffer space available"},
    {10056, "WSAEISCONN: Socket is already connected"},
    {10057, "WSAENOTCONN: Socket is not connected"},
    {10058, "WSAESHUTDOWN: Can't send after socket shutdown"},
    {10059, "WSAETOOMANYREFS: Too many references: can't splice"},
    {10060, "WSAETIMEDOUT: Connection timed out"},
    {10061, "WSAECONNREFUSED: Connection refused"},
    {10062, "WSAELOOP: Too many levels of symbolic link (!)"},
    {10063, "WSAENAMETOOLONG: File name too long (!)"},
    {10064, "WSAEHOSTDOWN: Host is down"},
    {10065, "WSAEHOSTUNREACH: No route to host"},
    {10066, "WSAENOTEMPTY: Directory not empty (!)"},
    {10067, "WSAEPROCLIM: Too many processes (!)"},
    {10068, "WSAEUSERS: Too many users (!)"},
    {10069, "WSAEDQUOT: Disk quota exceeded (!)"},
    {10070, "WSAESTALE: Stale NFS handle (!)"},
    {10071, "WSAEREMOTE: Too many levels of remote in path (!)"},
    {10091, "WSASYSNOTREADY: System not ready"},
    {10092, "WSAVERNOTSUPPORTED: Version not supported"},
    {10093, "WSANOTINITIALISED: WinSock not initialised"},
    {11001, "WSAHOST_NOT_FOUND: Host not found (authoritative)"},
    {11002, "WSATRY_AGAIN: Host not found (non-authoritative)"},
    {11003, "WSANO_RECOVERY: Nameserver error"},
    {11004, "WSANO_DATA: No host data record of requested type"},
    {0, nullptr},
};

}  // namespace

std::string ErrorText(int code) {
  if (code == 0) return "No WinSock error";
  for (const ErrorEntry *e = kErrorTexts; e->code != 0; ++e)
    if (e->code == code) return e->text;
  return StrFormat("Unrecognised error number %d", code);
}
