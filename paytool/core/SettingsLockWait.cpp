/*
 * Registers itself as the settings lock's wait for as long as it lives, showing a long-work
 * indicator from Begin to End and advancing it on each Tick.
 */
#include "SettingsLockWait.h"

#include "LongWork.h"
#include "MessageTexts.h"

TSettingsLockWait::TSettingsLockWait()
{
    TIniFileLock::SetWait(this);
}

TSettingsLockWait::~TSettingsLockWait()
{
    TIniFileLock::SetWait(nullptr);
}

void TSettingsLockWait::Begin()
{
    m_work = std::make_unique<TLongWork>(MessageText(QStringLiteral("Saving …")));
}

void TSettingsLockWait::Tick()
{
    TLongWork::Tick();
}

void TSettingsLockWait::End()
{
    m_work.reset();
}
