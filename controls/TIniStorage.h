#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

class TIniFile;

// Where controls of a window keep their layout: an ini file and a root
// section. The window asks for a save or a load, and every control linked
// to the storage writes or reads its own keys (the grid its column widths).
class TIniStorage : public QObject
{
    Q_OBJECT

public:
    explicit TIniStorage(QObject *owner = nullptr);

    TIniFile *IniFile() const { return m_iniFile; }
    // The file stays the caller's.
    void SetIniFile(TIniFile *file) { m_iniFile = file; }
    QString RootSection() const { return m_rootSection; }
    void SetRootSection(const QString &value) { m_rootSection = value; }

    // Links `client`'s handlers; a client has one link, dropped by Unlink or
    // when the client is destroyed.
    void Link(QObject *client, std::function<void()> save, std::function<void()> load);
    void Unlink(QObject *client);

    void SaveRequest() const;
    void LoadRequest() const;

private:
    struct Handlers {
        std::function<void()> save;
        std::function<void()> load;
        QMetaObject::Connection destroyed;
    };
    TIniFile *m_iniFile = nullptr;
    QString m_rootSection;
    std::map<QObject *, Handlers> m_links;
};
