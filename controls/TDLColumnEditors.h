#pragma once

#include <QString>
#include <QWidget>

#include <memory>

// The column editors a data-list grid column can name in its ClassEditor,
// and how the grid reads an editor's value when the edit ends.
namespace TDLColumnEditors {

// A hidden editor of the named class (any case), without a parent; none
// for a name no editor answers to.
std::unique_ptr<QWidget> Create(const QString &ClassName);

// The value an editor hands to OnEndEditorClick: a date edit's DateString,
// a code combo's Code, a combo box's Text, a float edit's value with "." as
// decimal separator, another edit's Text (the application-number edit's
// among them); empty for a class without a value getter.
QString Value(const QWidget &Editor);

} // namespace TDLColumnEditors
