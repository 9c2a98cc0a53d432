#include "RegionalSettings.h"

namespace {

TRegionalSettings &inForce()
{
    static TRegionalSettings settings;
    return settings;
}

} // namespace

const TRegionalSettings &TRegionalSettings::Current()
{
    return inForce();
}

void TRegionalSettings::SetCurrent(const TRegionalSettings &settings)
{
    inForce() = settings;
}

void TRegionalSettings::ResetToDefaults()
{
    inForce() = TRegionalSettings();
}
