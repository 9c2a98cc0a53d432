/*
 * Gives tests the About box's product, version and notice labels and its Close button, each found
 * by its object name through the Named lookup inherited from TWindowProbe.
 */
#include "FormAboutProbe.h"

#include "TFormAbout.h"
#include "Te3_Label.h"
#include "Te3_SpeedButton.h"

TFormAboutProbe::TFormAboutProbe(const TFormAbout &form) : TWindowProbe(form, "About box") {}

Te3_Label *TFormAboutProbe::ProductLine() const { return Named<Te3_Label>(QStringLiteral("lblApplication")); }
Te3_Label *TFormAboutProbe::VersionLine() const { return Named<Te3_Label>(QStringLiteral("lblVersion")); }
Te3_Label *TFormAboutProbe::Notice() const { return Named<Te3_Label>(QStringLiteral("lblCopyright")); }
Te3_SpeedButton *TFormAboutProbe::CloseButton() const { return Named<Te3_SpeedButton>(QStringLiteral("btnClose")); }
