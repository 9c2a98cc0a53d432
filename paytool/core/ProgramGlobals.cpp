/*
 * Keeps the program's process-wide state in one lazily built holder and hands it out through free
 * functions: the program file's path, a per-run temporary folder, the update client's names and
 * the main settings storage. PaytoolUnitStart must run before MainIniStorage, UpdateClientExeName
 * or LoadTranslations are used, since it creates the storage and fills in the names.
 * PaytoolUnitEnd deletes the run folder and clears the names, but leaves the storage to
 * FreeMainIniStorage. GetProgramFileName and GetRunTempDir compute their value on first use and
 * keep it until cleared.
 */
#include "ProgramGlobals.h"

#include "AvailableLanguageList.h"
#include "DefaultSettings.h"
#include "FeeFilter.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "KnownFolders.h"
#include "MainIniStorage.h"
#include "MLTranslate.h"
#include "MessageTexts.h"
#include "Paths.h"
#include "QtTranslation.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <memory>

namespace {

// Each string is empty until set; programFileName and runTempDir double as caches.
struct TGlobals {
    QString programFileOverride;
    QString programFileName;
    QString runTempDir;
    QString updateClientExeName;
    QString updateClientIniFileName;
    std::unique_ptr<TMainIniStorage> mainIniStorage;
};

TGlobals &globals()
{
    // Built on first call, so its use does not depend on static initialisation order across files.
    static TGlobals state;
    return state;
}

} // namespace

QString GetProgramFileName()
{
    TGlobals &state = globals();
    if (!state.programFileName.isEmpty())
        return state.programFileName;
    const QString reported = state.programFileOverride.isEmpty() ? KnownFolders::programFilePath()
                                                                 : state.programFileOverride;
    const QFileInfo found(reported);
    // Only an existing file is kept, so a failed lookup returns "" and is tried again on the next
    // call.
    if (!reported.isEmpty() && found.isFile())
        state.programFileName = Paths::join(found.absolutePath(), found.fileName());
    return state.programFileName;
}

QString GetRunTempDir()
{
    TGlobals &state = globals();
    if (state.runTempDir.isEmpty()) {
        const QString base = KnownFolders::privateTempBase();
        if (base.isEmpty())
            return {};
        // A fresh braced, upper-case UUID names the folder, so each run gets its own subfolder of
        // the private base.
        state.runTempDir = IncludeSlash(
            Paths::join(base, QUuid::createUuid().toString(QUuid::WithBraces).toUpper()));
    }
    // Runs on every call, so a folder removed while the program runs is made again before its path
    // is returned.
    QDir().mkpath(state.runTempDir);
    return state.runTempDir;
}

QString RunTempDirProblem()
{
    using TProblem = KnownFolders::TPrivateFolderProblem;
    const KnownFolders::TPrivateTempBaseCheck check = KnownFolders::checkPrivateTempBase();
    QString reason;
    switch (check.problem) {
    case TProblem::None:
        // An empty text means the folder can be used.
        return {};
    case TProblem::NotCreated:
        reason = QStringLiteral("it cannot be created");
        break;
    case TProblem::NotAFolder:
        reason = QStringLiteral("it is not a folder");
        break;
    case TProblem::OtherOwner:
        reason = QStringLiteral("it belongs to another user");
        break;
    case TProblem::OpenToOthers:
        reason = QStringLiteral("other users have access to it");
        break;
    }
    return MessageTextArgs(QStringLiteral("The temporary folder %s cannot be used: %s."),
                           {check.folder, MessageText(reason)});
}

TDateLanguages DateLanguageOfCode(const QString &code)
{
    // Each code starts three characters after the previous one, so indexOf + 1 gives 1, 4, 7 …;
    // "DE" is found at 6 and gives 7, which is de. A code not found gives 0 and, like any position
    // not listed, falls to en.
    const qsizetype position = QStringLiteral("en fr de es ja ru sys").indexOf(code.toLower()) + 1;
    switch (position) {
    case 4:
        return TDateLanguages::fr;
    case 7:
        return TDateLanguages::de;
    case 10:
        return TDateLanguages::es;
    case 13:
        return TDateLanguages::ja;
    case 16:
        return TDateLanguages::ru;
    case 19:
        return TDateLanguages::sys;
    default:
        return TDateLanguages::en;
    }
}

QString UpdateClientExeName()
{
    return globals().updateClientExeName;
}

QString UpdateClientIniFileName()
{
    return globals().updateClientIniFileName;
}

TMainIniStorage &MainIniStorage()
{
    Q_ASSERT(globals().mainIniStorage);
    return *globals().mainIniStorage;
}

bool HasMainIniStorage()
{
    return globals().mainIniStorage != nullptr;
}

void FreeMainIniStorage()
{
    globals().mainIniStorage.reset();
}

void PaytoolUnitStart()
{
    TGlobals &state = globals();
    // Created first: the code below reads MainDir from it, and MainIniStorage asserts that it
    // exists.
    state.mainIniStorage = std::make_unique<TMainIniStorage>();
    CreateFilterList();
    // Cleared so that the next GetRunTempDir call makes a new folder for this start.
    state.runTempDir.clear();
    const QString fileName = QFileInfo(GetProgramFileName()).fileName();
    // With a program file named paytool.exe this gives LUpaytool.exe, and LUpaytool.ini in the
    // config folder.
    state.updateClientExeName = QStringLiteral("LU") + fileName;
    state.updateClientIniFileName = TMainIniStorage::GetConfigDir() + QStringLiteral("LU")
                                    + ChangeFileExt(fileName, QStringLiteral(".ini"));
    TDefaultSettings::CreateUpdateClientSettingsFile(state.updateClientIniFileName,
                                                     state.mainIniStorage->MainDir);
}

void PaytoolUnitEnd()
{
    TGlobals &state = globals();
    if (!state.runTempDir.isEmpty() && IsDirectory(state.runTempDir))
        DeleteDirTree(state.runTempDir, true);
    state.runTempDir.clear();
    ClearMessageTexts();
    FreeFilterList();
    state.updateClientExeName.clear();
    state.updateClientIniFileName.clear();
    // Cleared so the next GetProgramFileName call looks the path up again.
    state.programFileName.clear();
}

void LoadTranslations()
{
    // The dictionary sits beside the program file with the extension .lgf; without it, translation
    // is never started.
    const QString dictionary = ChangeFileExt(GetProgramFileName(), QStringLiteral(".lgf"));
    if (!QFileInfo(dictionary).isFile())
        return;
    try {
        // A blank language would select the key language, whose words are the
        // raw keys; it means English like a missing one.
        QString code = TIniFile(MainIniStorage().IniFileName)
                           .ReadString(QStringLiteral("Main"), QStringLiteral("Language"), QStringLiteral("en"));
        if (code.trimmed().isEmpty())
            code = QStringLiteral("en");
        MLCurrentLanguage = MLLanguageByCode(code);
        MLStart();
        MLLoadDictionary(dictionary);
        InstallQtTranslation(code);
    } catch (...) {
        // Translation stays off; the program runs in English, silently.
        MLFreeEngine();
        RemoveQtTranslation();
    }
}

void SetProgramFileNameForTesting(const QString &path)
{
    globals().programFileOverride = path;
    // The cached name is dropped so that the next GetProgramFileName call resolves the override.
    globals().programFileName.clear();
}
