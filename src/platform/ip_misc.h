#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include "Result.h"

class SocketWaiter;

// Socket start-up for the whole process and what the Info menu tells about this machine.
namespace IpMisc {

// Ignores SIGPIPE, so a send to a peer that has gone fails with EPIPE instead of ending the program.
void StartWinsock();
void StopWinsock();
bool started();

// The official name of this host, or "127.0.0.1" when it has none or it cannot be looked up. The
// look-up goes through the Resolver, off the waiting thread.
QCoro::Task<QString> LocalHostName(SocketWaiter &waiter);
// The first IPv4 address of this host's name, in network byte order, or why it cannot be had (an
// empty reason when the wait was cancelled). A failure is never an address: 127.0.0.1 would read as
// an answer.
QCoro::Task<Result<std::uint32_t>> LocalAddress(SocketWaiter &waiter);
QString dottedAddress(std::uint32_t networkOrder);

// One line per interface with an IPv4 address: "eth0: 10.0.0.5 (netmask 255.255.255.0)".
QStringList InterfaceAddresses();

} // namespace IpMisc
