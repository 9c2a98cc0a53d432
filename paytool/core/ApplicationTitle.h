#pragma once

#include <QString>

// The caption of the application, its main window and its plain message boxes.
QString ApplicationTitle();
