#pragma once

#include <QString>

// The caption of the application, its main window and its plain message boxes.
QString ApplicationTitle();

// Shows `text` in a plain message box with the application's caption and one
// OK button.
void ShowPlainMessage(const QString &text);
