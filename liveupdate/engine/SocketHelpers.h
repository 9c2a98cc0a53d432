#pragma once

#include <QAbstractSocket>
#include <QString>

#include <optional>

namespace SocketHelpers {

// A port given by number or by service name ("http", "smtp").
std::optional<quint16> ResolveServicePort(const QString &port);

// The socket error codes the client's layers report (those of WinSock, as
// the original socket pack did).
int SocketErrorCode(QAbstractSocket::SocketError error);

constexpr int kTimedOut = 10060;
constexpr int kConnectionReset = 10054;

} // namespace SocketHelpers
