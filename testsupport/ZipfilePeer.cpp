/*
 * Drives python3's zipfile through two inline scripts. runPython starts a script with -c and its
 * arguments, read parses the JSON that kReadZip prints, and write hands kWriteZip a compact JSON
 * spec built from the entries. Both read and write learn of failure through runPython's ok flag,
 * and runPython then adds a nonfatal gtest failure carrying python's standard error.
 */
#include "ZipfilePeer.h"

#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Each wait (start, finish, and finish after a kill) gets this limit of its own.
constexpr int kProcessTimeoutMs = 30000;

// Prints one JSON object. testzip gives the name of the first entry that does not read back
// correctly, or None, which becomes null. An entry whose data is not UTF-8 makes the script fail,
// and read then returns an empty object.
const char *const kReadZip = R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    print(json.dumps({
        'comment': z.comment.decode('utf-8'),
        'bad': z.testzip(),
        'entries': [{'name': i.filename, 'method': i.compress_type, 'flag': i.flag_bits,
                     'extra': len(i.extra), 'date': list(i.date_time),
                     'data': z.read(i).decode('utf-8')} for i in z.infolist()]}))
)";

// Takes the output path and the JSON spec as its two arguments. Patches replace every occurrence
// of the old bytes, in order, and the cut is applied after all of them.
const char *const kWriteZip = R"(
import json, sys, zipfile
out, spec = sys.argv[1], json.loads(sys.argv[2])
with zipfile.ZipFile(out, 'w') as z:
    z.comment = spec.get('comment', '').encode('utf-8')
    for e in spec['entries']:
        info = zipfile.ZipInfo(e['name'], date_time=tuple(e.get('date', [2025, 12, 24, 10, 30, 14])))
        info.compress_type = zipfile.ZIP_DEFLATED if e.get('deflate') else zipfile.ZIP_STORED
        if e.get('kind') == 'dir':
            info.create_system = 3
            info.external_attr = (0o40755 << 16) | 0x10
        elif e.get('kind') == 'link':
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        z.writestr(info, e.get('data', '').encode('utf-8'))
data = open(out, 'rb').read()
for old, new in spec.get('patch', []):
    data = data.replace(old.encode('latin-1'), new.encode('latin-1'))
if 'cut' in spec:
    data = data[:spec['cut']]
open(out, 'wb').write(data)
)";

} // namespace

namespace ZipfilePeer {

QString runPython(const char *script, const QStringList &arguments, bool *ok)
{
    QProcess process;
    process.start(
        QStringLiteral("python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    *ok = process.waitForStarted(kProcessTimeoutMs) && process.waitForFinished(kProcessTimeoutMs)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // After a timeout the process is still running, so it is killed and reaped and QProcess is not
    // destroyed with a live child.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(kProcessTimeoutMs);
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (!*ok)
        ADD_FAILURE() << "python3 failed: " << process.readAllStandardError().toStdString();
    return out;
}

QJsonObject read(const QString &zipFile)
{
    bool ok = false;
    const QString out = runPython(kReadZip, {zipFile}, &ok);
    // Output that does not parse as a JSON object also gives an empty object.
    return ok ? QJsonDocument::fromJson(out.toUtf8()).object() : QJsonObject();
}

bool write(const QString &zipFile, const QList<Entry> &entries, const QString &comment,
           const QJsonArray &patches, int cut)
{
    QJsonArray list;
    for (const Entry &e : entries)
        list.append(QJsonObject{{QStringLiteral("name"), e.name}, {QStringLiteral("data"), e.data},
            {QStringLiteral("deflate"), e.deflate}, {QStringLiteral("kind"), e.kind}});
    QJsonObject spec{{QStringLiteral("entries"), list}, {QStringLiteral("comment"), comment},
        {QStringLiteral("patch"), patches}};
    // A negative cut leaves the key out, so the script keeps the whole file.
    if (cut >= 0)
        spec.insert(QStringLiteral("cut"), cut);
    bool ok = false;
    runPython(
        kWriteZip, {zipFile, QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))}, &ok);
    return ok;
}

} // namespace ZipfilePeer
