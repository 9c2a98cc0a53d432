/*
 * Keeps one pair of save and load handlers per linked object and runs every pair on each request,
 * in the map's pointer order.
 */
#include "TIniStorage.h"

TIniStorage::TIniStorage(QObject *owner) : QObject(owner) {}

void TIniStorage::Link(QObject *client, std::function<void()> save, std::function<void()> load)
{
    // Relinking first drops the old handlers and their destroyed connection.
    Unlink(client);
    Handlers handlers{std::move(save), std::move(load), {}};
    // The entry is erased when the client is destroyed, so later requests skip it.
    handlers.destroyed = connect(client, &QObject::destroyed, this, [this, client] { m_links.erase(client); });
    m_links.emplace(client, std::move(handlers));
}

void TIniStorage::Unlink(QObject *client)
{
    const auto found = m_links.find(client);
    if (found == m_links.end())
        return;
    disconnect(found->second.destroyed);
    m_links.erase(found);
}

void TIniStorage::SaveRequest() const
{
    for (const auto &[client, handlers] : m_links)
        handlers.save();
}

void TIniStorage::LoadRequest() const
{
    for (const auto &[client, handlers] : m_links)
        handlers.load();
}
