/*
 * Shows the template dialog modally and turns its result into a candidate index, or into the
 * fields of an update-package choice.
 */
#include "SelectTemplateChooser.h"

#include "ExistingTemplatesDataList.h"
#include "FormNewDocument.h"
#include "MessageTexts.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_Panel.h"

int TSelectTemplateChooser::Choose(const std::vector<std::unique_ptr<TTemplate>> &candidates)
{
    TFormNewDocument form;
    form.DataList().SetList(candidates);
    form.SelectRow(0);
    // SelectRow marks the first candidate, and HighlightMarked then moves the highlight onto it as
    // well.
    form.DataList().HighlightMarked();
    if (form.ShowModal() != mrOk)
        return -1;
    // The chosen file is mapped back to a candidate by file name, and the first match wins. An
    // empty ChosenFile matches nothing.
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!form.ChosenFile.isEmpty() && candidates[i]->FileName == form.ChosenFile)
            return int(i);
    }
    return -1;
}

bool TSelectTemplateChooser::ChooseUpdatePackage(TUpdatePackageChoice &choice)
{
    TFormNewDocument form;
    form.ShowUpdatePackageFields();
    form.SetCaption(MessageText(QStringLiteral("Create Update")));
    if (form.ShowModal() != mrOk)
        return false;
    choice.TemplateFile = form.ChosenFile;
    choice.Date = form.UpdateDate();
    choice.Number = form.UpdateNumber();
    return true;
}
