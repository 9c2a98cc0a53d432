#pragma once

#include "RealX.h"
#include "TForm.h"

#include <QTimer>

#include <functional>

// Shows `form` through its own ShowModal, as the main window does, and runs
// `script` inside the modal loop once the window manager has made the form
// active. A form still up once the script ended (it stopped at a failed
// assertion, or it left the form open on purpose) is hidden, which ends the
// loop as cancelled, so that the test goes on. Answers ShowModal's result.
inline int ShowModalRunning(TForm &form, const std::function<void()> &script)
{
    QTimer::singleShot(0, &form, [&form, &script] {
        if (RealX::ShowActive(&form))
            script();
        // Queued: a close the script asked for is answered by the loop first.
        QTimer::singleShot(0, &form, [&form] { form.hide(); });
    });
    return form.ShowModal();
}
