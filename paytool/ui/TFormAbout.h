#pragma once

#include "TForm.h"

#include <QList>
#include <QString>

class Te3_Image;
class Te3_Label;
class Te3_Panel;
class Te3_SpeedButton;

// The About box: a header picture, and on a white panel framed in cream the
// product, the version and build of the running program and the legal
// notice. It is designed with the maker's contact block too, which the box
// hides (the Customer Support window shows how to reach the maker).
// A plain form: its texts come from the caller, not from the dictionary.
class TFormAbout final : public TForm
{
    Q_OBJECT

public:
    explicit TFormAbout(QWidget *owner = nullptr);

    // "Version " + productVersion, then " (Build " + buildInfo + "t)" when
    // there is a build text.
    static QString VersionLine(const QString &productVersion, const QString &buildInfo);

    // Fills the box: caption `caption` + " " + `title`, the product line, the
    // version line from the program's version resource and the notice; hides
    // the contact block and shrinks the box by the span it covered.
    void Prepare(const QString &caption, const QString &title, const QString &product);

    // The fifteen labels of the contact block, in creation order.
    QList<Te3_Label *> ContactLabels() const { return m_contact; }

private:
    // The components on the form.
    Te3_Image *imgHeader;
    Te3_Panel *pnlFrame;
    Te3_Panel *pnlWhite;
    Te3_Label *lblApplication;
    Te3_Label *lblVersion;
    Te3_Label *lblCopyright;
    Te3_SpeedButton *btnClose;

    void BuildContactBlock();
    // Hides the contact block; moves the notice up and shrinks the client
    // height by the designed vertical span of the block.
    void HideContactBlock();

    QList<Te3_Label *> m_contact;
};

// Creates, fills, shows modally and frees the About box.
void ShowAboutBox(const QString &caption, const QString &title, const QString &product);
