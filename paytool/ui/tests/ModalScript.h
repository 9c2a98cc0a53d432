#pragma once

#include "RealX.h"
#include "TForm.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ModalScriptDetail {

inline void RunStep(TForm &form, const std::vector<std::function<void()>> &steps, size_t index)
{
    if (index < steps.size() && form.isVisible() && !::testing::Test::HasFatalFailure()) {
        steps[index]();
        // Queued: a close the step asked for is answered by the modal loop
        // (its close query, the form's closing question) before the next step.
        QTimer::singleShot(0, &form, [&form, &steps, index] { RunStep(form, steps, index + 1); });
        return;
    }
    // Done, or stopped at a failed assertion: a form still up is hidden,
    // which ends the loop as cancelled, so that the test goes on.
    form.hide();
}

} // namespace ModalScriptDetail

// Shows `form` through its own ShowModal, as the main window does, and runs
// `steps` one after another inside the modal loop once the window manager
// has made the form active; between two steps the loop turns. Answers
// ShowModal's result.
inline int ShowModalRunning(TForm &form, const std::vector<std::function<void()>> &steps)
{
    QTimer::singleShot(0, &form, [&form, &steps] {
        if (RealX::ShowActive(&form))
            ModalScriptDetail::RunStep(form, steps, 0);
        else
            form.hide();
    });
    return form.ShowModal();
}
