/*
 * Gives tests typed access to the Live Update window's components by their object names. Each
 * accessor passes a fixed object name and the expected component type to the inherited Named
 * lookup. The accessor names do not follow the object names, so the mapping here is the one place
 * that ties them together.
 */
#include "FormClientMainProbe.h"

#include "TAction.h"
#include "TDrawGrid.h"
#include "TInplaceEdit.h"
#include "Te3_ComboBox.h"
#include "Te3_SpeedButton.h"
#include "TFormClientMain.h"
#include "TMenu.h"

// The label is handed to TWindowProbe along with the form; it names the window in human-readable
// text rather than by class.
TFormClientMainProbe::TFormClientMainProbe(const TFormClientMain &form) : TWindowProbe(form, "Live Update window") {}

// View reads cmbStatus, Items reads grdNewPackages and CloseButton reads btnCancel, so a renamed
// component must be renamed here as well.
Te3_ComboBox *TFormClientMainProbe::View() const { return Named<Te3_ComboBox>(QStringLiteral("cmbStatus")); }
TDrawGrid *TFormClientMainProbe::Items() const { return Named<TDrawGrid>(QStringLiteral("grdNewPackages")); }
TDrawGrid *TFormClientMainProbe::Package() const { return Named<TDrawGrid>(QStringLiteral("grdPackage")); }
TDrawGrid *TFormClientMainProbe::Installed() const { return Named<TDrawGrid>(QStringLiteral("grdInstalled")); }
TPopupMenu *TFormClientMainProbe::ItemMenu() const { return Named<TPopupMenu>(QStringLiteral("GridPopup")); }
Te3_SpeedButton *TFormClientMainProbe::DownloadButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("btnDown"));
}
Te3_SpeedButton *TFormClientMainProbe::InstallButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("btnInstall"));
}
Te3_SpeedButton *TFormClientMainProbe::CloseButton() const
{
    return Named<Te3_SpeedButton>(QStringLiteral("btnCancel"));
}
TAction *TFormClientMainProbe::DownloadAction() const { return Named<TAction>(QStringLiteral("actDownload")); }
TAction *TFormClientMainProbe::InstallAction() const { return Named<TAction>(QStringLiteral("actInstall")); }
