#pragma once

#include "TemplateChooser.h"

// The template chooser the program installs: the "Select Template" dialog.
class TSelectTemplateChooser final : public TTemplateChooser
{
public:
    // The dialog listing `candidates`, the first one marked: the index of
    // the candidate marked when OK was pressed, -1 after Cancel or when none
    // was marked.
    int Choose(const std::vector<std::unique_ptr<TTemplate>> &candidates) override;
    // The dialog with its update date and identifier, under the caption
    // "Create Update", listing the whole catalogue.
    bool ChooseUpdatePackage(TUpdatePackageChoice &choice) override;
};
