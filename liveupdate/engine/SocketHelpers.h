#pragma once

#include <QAbstractSocket>
#include <QString>

#include <optional>

namespace SocketHelpers {

// A port given by number or by service name ("http", "smtp").
std::optional<quint16> ResolveServicePort(const QString &port);

// The socket error codes the client's layers hand to their callers: WinSock's
// numbers (10060 timed out, 10054 reset, ...), one set for the proxy tunnel
// and the mail client whatever socket error Qt reports underneath.
int SocketErrorCode(QAbstractSocket::SocketError error);

constexpr int kTimedOut = 10060;
constexpr int kConnectionReset = 10054;

} // namespace SocketHelpers
