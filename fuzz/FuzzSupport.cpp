#include "FuzzSupport.h"

#include "MessageNotifier.h"
#include "ProgramGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

class SilentNotifier final : public TMessageNotifier
{
public:
    int Show(TMsgDlgType, const QString &, const QString &, const QStringList &) override { return -1; }
};

QTemporaryDir &runFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/brenvik-fuzz-XXXXXX"));
    return folder;
}

// Points the known folders into the run folder before anything reads them;
// the program folder is the one the target runs from.
const bool environmentReady = [] {
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const QString base = FuzzSupport::Folder();
    for (const char *sub : {"appdata", "documents", "runtime"})
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(base + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BRENVIK_COMMON_APPDATA", (base + QStringLiteral("/appdata")).toLocal8Bit());
    qputenv("BRENVIK_COMMON_DOCUMENTS", (base + QStringLiteral("/documents")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static SilentNotifier notifier;
    SetMessageNotifier(&notifier);
    return true;
}();

} // namespace

// Qt keeps the default collator of a thread (QString::localeAwareCompare, the
// comparison of filter names) in storage that it never frees for the main
// thread: not a leak of ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QCollator::defaultCompare\n";
}

namespace FuzzSupport {

QString Folder()
{
    return runFolder().path();
}

QString InputFile(const QString &name, const uint8_t *data, size_t size)
{
    const QString path = Folder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        Fail(QStringLiteral("cannot write the input file %1").arg(path));
    return path;
}

QString FreshFolder(const QString &name)
{
    const QString path = Folder() + QLatin1Char('/') + name;
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void StartPaytool()
{
    static const bool started = [] {
        // The payment tool names its settings after its program file, which
        // must exist: an empty stand-in beside the target does.
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Brenviktool");
        QFile stand(program);
        if (!stand.exists() && !stand.open(QIODevice::WriteOnly))
            Fail(QStringLiteral("cannot create %1").arg(program));
        stand.close();
        SetProgramFileNameForTesting(program);
        PaytoolUnitStart();
        return true;
    }();
    Q_UNUSED(started);
}

QString TemplateFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/templates/20260101_t.xml");
}

void Fail(const QString &what)
{
    std::fprintf(stderr, "FUZZ FINDING: %s\n", what.toLocal8Bit().constData());
    std::abort();
}

} // namespace FuzzSupport
