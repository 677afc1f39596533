#pragma once

#include <QString>

// The error numbers the suite prints are those of Windows Sockets (10061 refused, 10060 timed out,
// 11001 host not found ...), whatever the system underneath says. This class holds the one table
// from Linux errno and getaddrinfo codes to those numbers, and the calling thread's last error
// (what WSAGetLastError gave).
class WsaError {
public:
    enum : int {
        None = 0,
        WSAEINTR = 10004,
        WSAEBADF = 10009,
        WSAEACCES = 10013,
        WSAEFAULT = 10014,
        WSAEINVAL = 10022,
        WSAEMFILE = 10024,
        WSAEWOULDBLOCK = 10035,
        WSAEINPROGRESS = 10036,
        WSAEALREADY = 10037,
        WSAENOTSOCK = 10038,
        WSAEDESTADDRREQ = 10039,
        WSAEMSGSIZE = 10040,
        WSAEPROTOTYPE = 10041,
        WSAENOPROTOOPT = 10042,
        WSAEPROTONOSUPPORT = 10043,
        WSAESOCKTNOSUPPORT = 10044,
        WSAEOPNOTSUPP = 10045,
        WSAEPFNOSUPPORT = 10046,
        WSAEAFNOSUPPORT = 10047,
        WSAEADDRINUSE = 10048,
        WSAEADDRNOTAVAIL = 10049,
        WSAENETDOWN = 10050,
        WSAENETUNREACH = 10051,
        WSAENETRESET = 10052,
        WSAECONNABORTED = 10053,
        WSAECONNRESET = 10054,
        WSAENOBUFS = 10055,
        WSAEISCONN = 10056,
        WSAENOTCONN = 10057,
        WSAESHUTDOWN = 10058,
        WSAETOOMANYREFS = 10059,
        WSAETIMEDOUT = 10060,
        WSAECONNREFUSED = 10061,
        WSAELOOP = 10062,
        WSAENAMETOOLONG = 10063,
        WSAEHOSTDOWN = 10064,
        WSAEHOSTUNREACH = 10065,
        WSAHOST_NOT_FOUND = 11001,
        WSATRY_AGAIN = 11002,
        WSANO_RECOVERY = 11003,
        WSANO_DATA = 11004,
    };

    // An errno value as Windows Sockets would number it; a value the table lacks is returned as is.
    static int fromErrno(int error);
    // A getaddrinfo() result (EAI_*) as Windows Sockets numbers a failed look-up.
    static int fromAddrInfo(int error);

    // The calling thread's last socket error, set by every call of the socket layer that fails.
    static int last();
    static void setLast(int error);
    // Convenience for the socket layer: maps errno, stores it as the last error and returns it.
    static int setLastFromErrno(int error);

    // A few words for a message box ("connection refused"); empty for numbers it does not know.
    static QString describe(int error);
};
