/*
 * Translates Linux errno values and getaddrinfo() results into Windows Sockets numbers, and gives
 * short words for those numbers. One constant table serves both ways: fromErrno() searches it by
 * the Linux column and describe() by the Windows column, while a second, smaller table adds words
 * for failed look-ups. The last error is kept per thread, so a failure on one thread cannot
 * overwrite what another is about to read. A later failure on the same thread does replace it, so
 * last() has to be read before further socket calls.
 */
#include "WsaError.h"

#include <cerrno>

#include <netdb.h>

namespace {

// Starts at 0 on each new thread, so last() gives None there until something is stored.
thread_local int t_lastError = 0;

// Searches take the first row that matches. Where two rows share a Windows number, as EACCES and
// EPERM share 10013, describe() uses the words of the upper one, so both rows should carry the
// same words.
struct Entry {
    int linuxError;
    int wsaError;
    const char *words;
};

// errno -> Windows Sockets. EPIPE is a send on a connection the peer has reset or closed, which
// Windows reports as a reset.
const Entry TABLE[] = {
    {EINTR, WsaError::WSAEINTR, "interrupted"},
    {EBADF, WsaError::WSAEBADF, "bad descriptor"},
    {EACCES, WsaError::WSAEACCES, "permission denied"},
    {EPERM, WsaError::WSAEACCES, "permission denied"},
    {EFAULT, WsaError::WSAEFAULT, "bad address"},
    {EINVAL, WsaError::WSAEINVAL, "invalid argument"},
    {EMFILE, WsaError::WSAEMFILE, "too many open sockets"},
    {ENFILE, WsaError::WSAEMFILE, "too many open sockets"},
    {EWOULDBLOCK, WsaError::WSAEWOULDBLOCK, "the operation would block"},
    {EINPROGRESS, WsaError::WSAEINPROGRESS, "operation in progress"},
    {EALREADY, WsaError::WSAEALREADY, "operation already in progress"},
    {ENOTSOCK, WsaError::WSAENOTSOCK, "not a socket"},
    {EDESTADDRREQ, WsaError::WSAEDESTADDRREQ, "destination address required"},
    {EMSGSIZE, WsaError::WSAEMSGSIZE, "message too long"},
    {EPROTOTYPE, WsaError::WSAEPROTOTYPE, "wrong protocol type"},
    {ENOPROTOOPT, WsaError::WSAENOPROTOOPT, "bad protocol option"},
    {EPROTONOSUPPORT, WsaError::WSAEPROTONOSUPPORT, "protocol not supported"},
    {ESOCKTNOSUPPORT, WsaError::WSAESOCKTNOSUPPORT, "socket type not supported"},
    {EOPNOTSUPP, WsaError::WSAEOPNOTSUPP, "operation not supported"},
    {EPFNOSUPPORT, WsaError::WSAEPFNOSUPPORT, "protocol family not supported"},
    {EAFNOSUPPORT, WsaError::WSAEAFNOSUPPORT, "address family not supported"},
    {EADDRINUSE, WsaError::WSAEADDRINUSE, "address already in use"},
    {EADDRNOTAVAIL, WsaError::WSAEADDRNOTAVAIL, "address not available"},
    {ENETDOWN, WsaError::WSAENETDOWN, "network is down"},
    {ENETUNREACH, WsaError::WSAENETUNREACH, "network unreachable"},
    {ENETRESET, WsaError::WSAENETRESET, "connection dropped by the network"},
    {ECONNABORTED, WsaError::WSAECONNABORTED, "connection aborted"},
    {ECONNRESET, WsaError::WSAECONNRESET, "connection reset by the peer"},
    {EPIPE, WsaError::WSAECONNRESET, "connection reset by the peer"},
    {ENOBUFS, WsaError::WSAENOBUFS, "no buffer space"},
    {ENOMEM, WsaError::WSAENOBUFS, "no buffer space"},
    {EISCONN, WsaError::WSAEISCONN, "already connected"},
    {ENOTCONN, WsaError::WSAENOTCONN, "socket not connected"},
    {ESHUTDOWN, WsaError::WSAESHUTDOWN, "socket shut down"},
    {ETOOMANYREFS, WsaError::WSAETOOMANYREFS, "too many references"},
    {ETIMEDOUT, WsaError::WSAETIMEDOUT, "connection timed out"},
    {ECONNREFUSED, WsaError::WSAECONNREFUSED, "connection refused"},
    {ELOOP, WsaError::WSAELOOP, "too many levels of links"},
    {ENAMETOOLONG, WsaError::WSAENAMETOOLONG, "name too long"},
    {EHOSTDOWN, WsaError::WSAEHOSTDOWN, "host is down"},
    {EHOSTUNREACH, WsaError::WSAEHOSTUNREACH, "host unreachable"},
};

// Rows for describe() alone. The 0 is a filler, as these numbers come from the switch in
// fromAddrInfo() and not from a search by errno.
const Entry LOOKUP_WORDS[] = {
    {0, WsaError::WSAHOST_NOT_FOUND, "host not found"},
    {0, WsaError::WSATRY_AGAIN, "name server not answering, try again"},
    {0, WsaError::WSANO_RECOVERY, "name look-up failed"},
    {0, WsaError::WSANO_DATA, "the name has no IPv4 address"},
};

} // namespace

int WsaError::fromErrno(int error)
{
    if (error == 0)
        return None;
    for (const Entry &entry : TABLE) {
        if (entry.linuxError == error)
            return entry.wsaError;
    }
    // An unlisted value stays recognisable because errno values lie far below 10004: EPROTO (71)
    // comes back as 71, for which describe() has no words.
    return error;
}

int WsaError::fromAddrInfo(int error)
{
    switch (error) {
    case 0:
        return None;
    case EAI_NONAME:
        return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
        return WSATRY_AGAIN;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return WSANO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return WSANO_DATA;
#endif
    case EAI_MEMORY:
        return WSAENOBUFS;
    // The real cause is in errno here, so this must run on the thread that called getaddrinfo(),
    // before any other call can change errno.
    case EAI_SYSTEM:
        return fromErrno(errno);
    default:
        return WSANO_RECOVERY;
    }
}

int WsaError::last()
{
    return t_lastError;
}

void WsaError::setLast(int error)
{
    t_lastError = error;
}

int WsaError::setLastFromErrno(int error)
{
    // ECONNREFUSED, for example, is stored and returned as 10061.
    t_lastError = fromErrno(error);
    return t_lastError;
}

QString WsaError::describe(int error)
{
    for (const Entry &entry : TABLE) {
        if (entry.wsaError == error)
            return QString::fromLatin1(entry.words);
    }
    for (const Entry &entry : LOOKUP_WORDS) {
        if (entry.wsaError == error)
            return QString::fromLatin1(entry.words);
    }
    // None ends here too, since neither table has a row for Windows number 0.
    return QString();
}
