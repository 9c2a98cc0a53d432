#include "ProgramBody.h"

#include "ApplicationLogger.h"
#include "ExceptionText.h"
#include "FormMain.h"
#include "LUUtils.h"
#include "MLProgram.h"
#include "MLTranslate.h"
#include "MessageNotifier.h"
#include "MessageTexts.h"
#include "ProgramGlobals.h"
#include "RegionalSettings.h"
#include "SelectTemplateChooser.h"
#include "SettingsLockWait.h"
#include "TerminationSignals.h"
#include "TranslatedMessages.h"

#include <QApplication>

#include <exception>
#include <memory>

namespace {

bool isCheckLiveUpdateRun(const QStringList &arguments)
{
    return arguments.size() == 1
           && arguments.front().compare(QStringLiteral("check_LU"), Qt::CaseInsensitive) == 0;
}

} // namespace


int RunProgramBody(const QStringList &arguments)
{
    // Numbers are shown and typed in the separators of the user's locale,
    // whatever language the windows speak.
    TRegionalSettings::SetCurrent(TRegionalSettings::FromUserLocale());
    QApplication::setApplicationName(ApplicationTitle());
    StartApplicationLogger();
    MLSetVariant(TMLVariant::PaymentTool);
    MLSetProgramArguments(arguments);
    PaytoolUnitStart();
    // Several templates in force on one day are offered in the "Select
    // Template" dialog for as long as the program runs.
    TSelectTemplateChooser templateChooser;
    SetTemplateChooser(&templateChooser);
    // A settings write that waits for another copy's shows the wait, up to
    // the last one at the shutdown.
    const TSettingsLockWait settingsLockWait;
    // The captions and texts that the shared layers show in English come in
    // the display language too.
    const TTranslatedMessages translatedMessages;

    std::unique_ptr<TFormMain> mainWindow;
    int exitCode = 0;
    try {
        LoadTranslations();
        LoadMessageTexts();
        mainWindow = std::make_unique<TFormMain>();
        // A "check_LU" run only offers live update, whatever the settings
        // say, and ends without showing the main window.
        if (isCheckLiveUpdateRun(arguments)) {
            CheckLiveUpdate(false);
        } else {
            // A logout, a hang-up or Ctrl+C ends the program as closing the
            // window does, but asks nothing: the batch stays as last saved.
            TTerminationSignals termination;
            QObject::connect(&termination, &TTerminationSignals::Terminated, mainWindow.get(), [&mainWindow] {
                mainWindow->CloseWithoutQuestions();
                // Ends every event loop, the modal ones of the dialogs and
                // boxes still open too, and each loop begun afterwards at
                // once. quit() would not: it asks the windows to close, and a
                // modal form refuses that.
                QCoreApplication::exit(0);
            });
            mainWindow->show();
            exitCode = QApplication::exec();
        }
    } catch (const std::exception &error) {
        MessageNotifier().Show(TMsgDlgType::mtError, ApplicationTitle(),
                               ExceptionText(error), {QStringLiteral("&OK")});
        exitCode = 1;
    }
    MLStop();
    SetTemplateChooser(nullptr);

    PaytoolUnitEnd();
    // The layout is written while the window still exists, where a failed
    // write can be shown; the window's destruction writes nothing.
    if (mainWindow)
        mainWindow->SaveLayout();
    mainWindow.reset();
    FreeMainIniStorage();
    // Last, so that whatever the shutdown reports still reaches the log.
    StopApplicationLogger();
    return exitCode;
}
