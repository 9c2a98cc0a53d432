#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Qt's translation. Qt 6 names the types of folders and drives in the file
// dialogs under a context of its own; a translation file that still has
// them under Qt 5's (the French one) gives them from there, so that a
// French dialog's folders do not read "Folder".
class TQtTranslator final : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        const QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        if (text.isEmpty() && qstrcmp(context, "QAbstractFileIconProvider") == 0)
            return QTranslator::translate("QFileDialog", sourceText, disambiguation, n);
        return text;
    }
};

std::unique_ptr<QTranslator> &qtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool InstallQtTranslation(const QString &languageCode)
{
    RemoveQtTranslation();
    const QString code = languageCode.trimmed().toLower();
    if (code.isEmpty())
        return false;
    auto translator = std::make_unique<TQtTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    qtTranslator() = std::move(translator);
    return true;
}

void RemoveQtTranslation()
{
    if (qtTranslator()) {
        QCoreApplication::removeTranslator(qtTranslator().get());
        qtTranslator().reset();
    }
}
