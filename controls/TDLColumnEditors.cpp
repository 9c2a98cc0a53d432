#include "TDLColumnEditors.h"

#include "Te3_CComboBox.h"
#include "Te3_ComboBox.h"
#include "Te3_DateEdit.h"
#include "Te3_Edit.h"
#include "Te3_RegNoEdit.h"

#include <functional>

namespace {

struct EditorClass {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> create;
};

// The editor classes by the names forms give them.
const EditorClass kEditorClasses[] = {
    {"Te3_Edit", [] { return std::make_unique<Te3_Edit>(); }},
    {"TAlignEdit", [] { return std::make_unique<TAlignEdit>(); }},
    {"Te3_ComboBox", [] { return std::make_unique<Te3_ComboBox>(); }},
    {"Te3_RegNoEdit", [] { return std::make_unique<Te3_RegNoEdit>(); }},
    {"Te3_CComboBox", [] { return std::make_unique<Te3_CComboBox>(); }},
    {"Te3_DateEdit", [] { return std::make_unique<Te3_DateEdit>(); }},
};

} // namespace

namespace TDLColumnEditors {

std::unique_ptr<QWidget> Create(const QString &ClassName)
{
    for (const EditorClass &editorClass : kEditorClasses) {
        if (ClassName.compare(QLatin1String(editorClass.name), Qt::CaseInsensitive) != 0)
            continue;
        std::unique_ptr<QWidget> editor = editorClass.create();
        editor->hide();
        return editor;
    }
    return nullptr;
}

QString Value(const QWidget &Editor)
{
    // The most derived classes first: the date edit and the code combo are
    // an edit and a combo box too, with values of their own.
    if (const auto *date = qobject_cast<const Te3_DateEdit *>(&Editor))
        return date->DateString();
    if (const auto *codeCombo = qobject_cast<const Te3CustomCComboBox *>(&Editor))
        return codeCombo->Code();
    if (const auto *combo = qobject_cast<const Te3CustomComboBox *>(&Editor))
        return combo->Text();
    if (const auto *edit = qobject_cast<const TAlignEdit *>(&Editor))
        return edit->EditType() == TEditTypes::etFloat ? edit->GetDotValueText() : edit->Text();
    return {};
}

} // namespace TDLColumnEditors
