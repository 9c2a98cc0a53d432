#include "TDLColumnEditors.h"

#include "Te3_Edit.h"

#include <functional>

namespace {

struct EditorClass {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> create;
};

// The editor classes by the names forms give them. The combo boxes, the
// application-number edit and the date edit join this table (and Value
// below) when those controls exist; until then their names create none.
const EditorClass kEditorClasses[] = {
    {"Te3_Edit", [] { return std::make_unique<Te3_Edit>(); }},
    {"TAlignEdit", [] { return std::make_unique<TAlignEdit>(); }},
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
    if (const auto *edit = qobject_cast<const TAlignEdit *>(&Editor))
        return edit->EditType() == TEditTypes::etFloat ? edit->GetDotValueText() : edit->Text();
    return {};
}

} // namespace TDLColumnEditors
