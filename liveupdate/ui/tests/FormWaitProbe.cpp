/*
 * Gives tests the waiting notice's label, looked up by object name.
 */
#include "FormWaitProbe.h"

#include "TFormWait.h"
#include "Te3_Label.h"

TFormWaitProbe::TFormWaitProbe(const TFormWait &form) : TWindowProbe(form, "waiting notice") {}

Te3_Label *TFormWaitProbe::Text() const { return Named<Te3_Label>(QStringLiteral("Label1")); }
