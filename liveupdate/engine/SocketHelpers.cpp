/*
 * Turns ports given by users and socket errors reported by Qt into the plain numbers the client's
 * layers pass around.
 */
#include "SocketHelpers.h"

#include <netdb.h>

namespace SocketHelpers {

std::optional<quint16> ResolveServicePort(const QString &port)
{
    const QString text = port.trimmed();
    bool ok = false;
    const uint number = text.toUInt(&ok);
    // Numeric text wins over a service lookup; a number outside 1..65535, including 0, yields no
    // port rather than being tried as a name.
    if (ok)
        return number > 0 && number <= 65535 ? std::optional<quint16>(quint16(number)) : std::nullopt;
    if (text.isEmpty())
        return std::nullopt;
    // The name is looked up in the system services database for TCP; getservbyname gives the port
    // in network byte order, hence ntohs.
    const servent *entry = ::getservbyname(text.toLatin1().constData(), "tcp");
    if (!entry)
        return std::nullopt;
    return quint16(ntohs(quint16(entry->s_port)));
}

int SocketErrorCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return 10061;
    case QAbstractSocket::RemoteHostClosedError: return kConnectionReset;
    case QAbstractSocket::HostNotFoundError: return 11001;
    case QAbstractSocket::SocketTimeoutError: return kTimedOut;
    case QAbstractSocket::NetworkError: return 10050;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::AddressInUseError: return 10048;
    // Any other Qt error becomes 10000 plus its enum value plus one, so each unlisted error still
    // gets a code of its own.
    default: return 10000 + int(error) + 1;
    }
}

} // namespace SocketHelpers
