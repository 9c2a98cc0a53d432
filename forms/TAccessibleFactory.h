#pragma once

#include "TAccessibleControl.h"

#include <optional>

class QObject;

// Installs the factory that gives every control class of the set, and every
// form, its accessibility interface (see TAccessibleControl). TApplication
// installs it once; more calls do nothing.
void InstallAccessibleFactory();

// The kind of `object`'s class or of its nearest base class in the table of
// control classes; none for a class of Qt's own (Qt's interface serves it).
std::optional<TAccessibleKind> AccessibleKindOf(const QObject *object);
