#include "SettingsLockWait.h"

#include "EIniFileError.h"
#include "ForeignHolder.h"
#include "IniFile.h"
#include "IniFileLock.h"
#include "LongWork.h"
#include "MessageTexts.h"
#include "TestEnvironment.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Notes what the window would show of long work.
class TRecordingPresenter final : public ILongWorkPresenter
{
public:
    TRecordingPresenter() { SetLongWorkPresenter(this); }
    ~TRecordingPresenter() override { SetLongWorkPresenter(nullptr); }

    void Begin(const QString &text, bool atOnce) override
    {
        calls << QStringLiteral("begin ") + text + (atOnce ? QStringLiteral(" at once") : QString());
    }
    void Tick() override
    {
        if (calls.last() != QLatin1String("tick"))
            calls << QStringLiteral("tick");
    }
    void End() override { calls << QStringLiteral("end"); }

    QStringList calls;
};

} // namespace

// Another copy holds the settings' lock: the write waits as a save does,
// shown as long work from the moment it meets the lock to its end; a write
// that meets no lock shows nothing.
TEST(SettingsLockWait, AWriteThatWaitsForAnotherCopyIsShownAsLongWork)
{
    LoadMessageTexts();
    const QString settings = TestEnvironment::freshDir(QStringLiteral("lock-wait")) + QStringLiteral("/Brenviktool.ini");
    const TSettingsLockWait wait;
    TRecordingPresenter presenter;
    TIniFile(settings).WriteString(QStringLiteral("Main"), QStringLiteral("Language"), QStringLiteral("en"));
    EXPECT_EQ(presenter.calls, QStringList());

    const ForeignHolder holder(TIniFileLock::LockFileName(settings));
    EXPECT_THROW(const TIniFileLock lock(settings, 300), EIniFileError);
    EXPECT_EQ(presenter.calls, QStringList({"begin Saving …", "tick", "end"}));
}
