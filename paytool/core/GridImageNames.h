#pragma once

#include <QString>

// The names of the check-state pictures the grids draw (files in img/).
QString CheckImageName(bool checked);
QString CheckTitleImageName(bool checked);
QString AlwaysSelectedImageName(bool marked);
