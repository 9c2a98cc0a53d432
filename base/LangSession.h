#pragma once

#include <QString>

#include <memory>
#include <vector>

class TItemSession;

// The open dictionaries of the process, by file name (compared without
// regard to case), in registration order.
class TLangSession
{
public:
    // The process's one list.
    static TLangSession &Instance();

    // Registers an empty dictionary under `fileName` and answers its position;
    // -1 (and no change) when that name is registered already.
    int AddSession(const QString &fileName);
    void CloseSession(const QString &fileName);

    int Count() const { return static_cast<int>(m_sessions.size()); }
    TItemSession &Session(int position) const { return *m_sessions.at(position).session; }
    // The dictionary registered under `fileName`; nullptr when none is.
    TItemSession *Find(const QString &fileName) const;

private:
    struct Entry {
        QString fileName;
        std::unique_ptr<TItemSession> session;
    };

    int positionOf(const QString &fileName) const;

    std::vector<Entry> m_sessions;
};
