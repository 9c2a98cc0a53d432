#pragma once

#include "IniFileLock.h"

#include <memory>

class TLongWork;

// Shows a settings write that waits for another copy of the program to
// finish its own as long work ("Saving …"): the busy cursor and the status
// text once it has lasted a while, as an open or a save shows them. While
// alive it is the wait of every settings lock.
class TSettingsLockWait final : public TIniFileLock::IWait
{
public:
    TSettingsLockWait();
    ~TSettingsLockWait() override;

    TSettingsLockWait(const TSettingsLockWait &) = delete;
    TSettingsLockWait &operator=(const TSettingsLockWait &) = delete;

    void Begin() override;
    void Tick() override;
    void End() override;

private:
    std::unique_ptr<TLongWork> m_work;
};
