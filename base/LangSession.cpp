/*
 * Keeps the process-wide list of file names, each paired with a TItemSession that the list owns.
 * Every lookup goes through positionOf, a linear case-insensitive scan, so AddSession,
 * CloseSession and Find agree on which names match.
 */
#include "LangSession.h"

#include "ItemSession.h"

TLangSession &TLangSession::Instance()
{
    // A function-local static, built on the first call and destroyed at exit.
    static TLangSession sessions;
    return sessions;
}

int TLangSession::positionOf(const QString &fileName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_sessions[i].fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TLangSession::AddSession(const QString &fileName)
{
    if (positionOf(fileName) >= 0)
        return -1;
    // The vector owns the new dictionary; references from Session and pointers from Find stay
    // valid only until its name is closed.
    m_sessions.push_back(Entry {fileName, std::make_unique<TItemSession>()});
    return Count() - 1;
}

void TLangSession::CloseSession(const QString &fileName)
{
    const int position = positionOf(fileName);
    // Erasing frees the dictionary and shifts later entries down, so positions returned earlier by
    // AddSession may no longer match.
    if (position >= 0)
        m_sessions.erase(m_sessions.begin() + position);
}

TItemSession *TLangSession::Find(const QString &fileName) const
{
    const int position = positionOf(fileName);
    return position < 0 ? nullptr : m_sessions[position].session.get();
}
