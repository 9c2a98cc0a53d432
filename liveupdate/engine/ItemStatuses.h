#pragma once

#include "LUlib.h"
#include "Versions.h"

#include <QString>

// The status of each offered item (the client texts "New", "Downloaded",
// "Installed") and the views the main grid shows.

// The item's signed package ("<id>.p7s" in `pkcsDir`, and for a maintenance
// item its package name file "<id>.txt") is there; the item's Path then names
// the package.
bool PackagePresent(TUpdateObject &item, const QString &pkcsDir);

// Frees and removes every item whose id is an installed form version.
void RemoveInstalledVersions(TUpdateItemList &items, const Te3FormList &forms);

// Level 2: installed form versions leave the list, the rest are "Downloaded"
// or "New". Level 1: items recorded in [Installed] of the installed-state file
// are "Installed", the rest "Downloaded" or "New".
void UpdateStatuses(TUpdateItemList &items, int versionLevel, const Te3FormList &forms,
                    const QString &installedIniName, const QString &pkcsDir);

// The items whose status is `status` (every item for the "All" text), in list
// order. At level 1 items older than the day of the first installed
// installation are left out.
TUpdateItemView FilterByStatus(const TUpdateItemList &items, int versionLevel, const QString &status);
