#pragma once

#include "Language.h"
#include "MultiLanguage.h"
#include "TForm.h"

#include <QStringList>

#include <vector>

class QLineEdit;
class Te3_ScrollBox;
class Te3_SpeedButton;

// The debugging dialog of the translation engine: one labelled edit per
// language with the proposed word for a text the dictionary lacks. OK takes
// the edited words as a new entry; "Ignore all" asks no more in this process.
class TfrmDebugWordML : public TForm
{
    Q_OBJECT

public:
    // The modal result of "Ignore all".
    static constexpr int mrAll = 8;

    TfrmDebugWordML(const QString &title, const std::vector<TLanguage> &languages, const QStringList &words,
                    QWidget *owner = nullptr);

    // The words as they stand, one per language.
    QStringList Words() const { return m_words; }

    // Lets the engine ask through this dialog.
    static void Install();
    // Shows the dialog modally and answers as the engine expects.
    static TDebugDialogResult Ask(const QString &title, const std::vector<TLanguage> &languages,
                                  QStringList &words);

    Te3_SpeedButton *bbnOk = nullptr;
    Te3_SpeedButton *bbnCancel = nullptr;
    Te3_SpeedButton *bbnIgnoreAll = nullptr;
    Te3_ScrollBox *scrDebug = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLanguageRows();
    void placeControls();
    void editChanged(int index, const QString &text);

    std::vector<TLanguage> m_languages;
    QStringList m_words;
    std::vector<QLineEdit *> m_edits;
    int m_current = 0;
};
