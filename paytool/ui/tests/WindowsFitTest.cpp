#include "MainWindowProgram.h"

#include "ApplicationTitle.h"
#include "FormMain.h"
#include "FormNewDocument.h"
#include "FormTemplateEditProbe.h"
#include "GridTitles.h"
#include "WindowOnScreen.h"
#include "MessageTexts.h"
#include "RealX.h"
#include "RecordingNotifier.h"
#include "TestFiles.h"
#include "TFormAbout.h"
#include "TFormDepositAccounts.h"
#include "TFormFilters.h"
#include "TFormImportCPA.h"
#include "TFormImportCSV.h"
#include "TFormLiveUpdate.h"
#include "TFormLog.h"
#include "TFormSupport.h"
#include "TFormTemplateEdit.h"
#include "TFileChooser.h"
#include "TMessageForm.h"
#include "Te3_CheckBox.h"
#include "Te3_DLDrawGrid.h"
#include "Te3_Edit.h"
#include "Te3_Label.h"
#include "Te3_RadioButton.h"
#include "Te3_SpeedButton.h"
#include "TextMeasure.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// One window of the program as its command makes it, unshown.
struct MadeWindow {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

QString Shown(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

bool InsideScrolledContent(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    }
    return false;
}

// The text a control cuts: a caption on one line wider than the control.
bool CutsItsCaption(const QWidget *w)
{
    if (const auto *label = dynamic_cast<const Te3_Label *>(w))
        return !label->WordWrap() && TextMeasure::Width(w->font(), Shown(label->GetCaption())) > w->width();
    if (const auto *button = dynamic_cast<const Te3_SpeedButton *>(w))
        return !button->WordWrap() && TextMeasure::Width(w->font(), Shown(button->Caption())) + 4 > w->width();
    if (const auto *check = dynamic_cast<const Te3_CheckBox *>(w))
        return !check->WordWrap() && !check->text().isEmpty() && check->sizeHint().width() > w->width();
    if (const auto *radio = dynamic_cast<const Te3_RadioButton *>(w))
        return !radio->WordWrap() && !radio->text().isEmpty() && radio->sizeHint().width() > w->width();
    return false;
}

// What of a shown window a person would see cut: a control reaching partly
// out of the panel that holds it (outside the contents of a scrolled area),
// a caption wider than its control.
QStringList CutParts(const QWidget &window)
{
    QStringList cut;
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!w->isVisibleTo(&window) || w->isWindow() || InsideScrolledContent(w, &window))
            continue;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        // A control wholly outside its panel is hidden there on purpose.
        const QRect room = w->parentWidget()->rect();
        if (room.intersects(w->geometry()) && !room.contains(w->geometry()))
            cut << name + QStringLiteral(" out of ") + w->parentWidget()->objectName();
        if (CutsItsCaption(w))
            cut << name + QStringLiteral(" cuts its caption");
    }
    return cut;
}

// Every window of the payment tool in English and German, on the real
// 1280 x 1024 screen; ctest runs the suite also at QT_SCALE_FACTOR 1.5 and 2
// (entries paytool_ui_tests_WindowsFitRealX_<factor>), where the screen is
// 853 and 640 pixels wide for the windows. With BRENVIK_SCREENSHOT_DIR naming
// a folder, each window's picture is left there for a person to look at.
class WindowsFitRealX : public MainWindowProgramInLanguage,
                        public ::testing::WithParamInterface<std::tuple<const char *, const char *>>
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        StartIn(std::get<1>(GetParam()));
    }

    static std::unique_ptr<QWidget> Make(const QString &name)
    {
        // The closing question over a long file name, with the texts the
        // program's translated message box gives it.
        const auto message = [] {
            RecordingNotifier asked;
            MLMessageDlg(QStringLiteral("FrmMain.csSAVE_DOCUMENT_CONFIRM_MESSAGE"), ApplicationTitle(),
                         MessageTextWith(QStringLiteral("Save changes to %s document?"),
                                         QStringLiteral("/home/user/Brenvik Tool/Batches/20260305.xml")),
                         {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")}, mlButtons);
            const RecordingNotifier::Shown &shown = asked.shown.front();
            return std::unique_ptr<QWidget>(
                CreateTitledMessageForm(shown.caption, shown.text, mkCustom, shown.buttons, QString()));
        };
        const MadeWindow windows[] = {
            {"MainWindow",
             [] {
                 auto form = std::make_unique<TFormMain>();
                 form->SkipFirstActivation();
                 return std::unique_ptr<QWidget>(std::move(form));
             }},
            {"GlobalSettings", [] { return std::make_unique<TFormDepositAccounts>(); }},
            {"SelectTemplate", [] { return std::make_unique<TFormNewDocument>(); }},
            {"TemplateEditor", [] { return std::make_unique<TFormTemplateEdit>(nullptr, templateFile()); }},
            {"Filters", [] { return std::make_unique<TFormFilters>(); }},
            {"ImportCSV", [] { return std::make_unique<TFormImportCSV>(); }},
            {"ImportCPA", [] { return std::make_unique<TFormImportCPA>(); }},
            {"LiveUpdate", [] { return std::make_unique<TFormLiveUpdate>(); }},
            {"Log", [] { return std::make_unique<TFormLog>(); }},
            {"About",
             [] {
                 auto box = std::make_unique<TFormAbout>();
                 box->Prepare(MessageText(QStringLiteral("About")), ApplicationTitle(),
                              MessageText(QStringLiteral("Ostrand Online Brenvik Tool")));
                 return std::unique_ptr<QWidget>(std::move(box));
             }},
            {"Support", [] { return std::make_unique<TFormSupport>(); }},
            {"MessageBox", message},
        };
        for (const MadeWindow &window : windows) {
            if (name == QLatin1String(window.name))
                return window.make();
        }
        return nullptr;
    }
};

} // namespace

TEST_P(WindowsFitRealX, TheWindowIsWholeOnTheScreen)
{
    REQUIRE_REAL_X();
    const QString name = QString::fromLatin1(std::get<0>(GetParam()));
    const std::unique_ptr<QWidget> window = Make(name);
    ASSERT_TRUE(window) << name.toStdString();
    ASSERT_TRUE(RealX::ShowActive(window.get()));
    ASSERT_TRUE(FramedOnTheScreen(*window));
    ASSERT_TRUE(RealX::Sync());
    EXPECT_EQ(CutParts(*window).join(QStringLiteral("; ")).toStdString(), "");
    LeavePicture(*window, name, std::get<1>(GetParam()));
    if (auto *form = dynamic_cast<TFormMain *>(window.get()))
        form->Model().SetModified(false);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsFitRealX,
                         ::testing::Combine(::testing::Values("MainWindow", "GlobalSettings", "SelectTemplate",
                                                              "TemplateEditor", "Filters", "ImportCSV", "ImportCPA",
                                                              "LiveUpdate", "Log", "About", "Support", "MessageBox"),
                                            ::testing::Values("en", "de")),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

namespace {

// The open and save dialogs as the main window asks for them (Qt's own
// dialogs, widened by the chooser for the file names).
class FileChooserWindowsFitRealX : public MainWindowProgramInLanguage, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        StartIn(GetParam());
    }
};

} // namespace

TEST_P(FileChooserWindowsFitRealX, TheOpenAndSaveDialogsAreWholeOnTheScreen)
{
    REQUIRE_REAL_X();
    const QString folder = MainIniStorage().GetDefaultDir();
    TestFiles::writeFile(folder + QStringLiteral("20260305.xml"), "<batch/>");
    const TFileDialogOptions options{.Title = MessageText(QStringLiteral("Save file as")),
                                     .Filter = QStringLiteral("xml file (*.xml)|*.xml|Any file (*.*)|*.*"),
                                     .DefaultExt = QStringLiteral("xml"),
                                     .InitialDir = folder,
                                     .FileName = QStringLiteral("20260305.xml"),
                                     .OverwriteQuestion = {}};
    const struct {
        const char *name;
        std::function<QString()> pick;
    } dialogs[] = {
        {"OpenDialog", [&] { return FileChooser().OpenFile(options); }},
        {"SaveDialog", [&] { return FileChooser().SaveFile(options); }},
    };
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        bool looked = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isActiveWindow())
                return;
            look.stop();
            EXPECT_TRUE(FramedOnTheScreen(*modal));
            EXPECT_TRUE(RealX::Sync());
            LeavePicture(*modal, QString::fromLatin1(dialog.name), GetParam());
            looked = true;
            RealX::Keys(QStringLiteral("Escape"));
        });
        look.start(50);
        EXPECT_EQ(dialog.pick(), QString());
        EXPECT_TRUE(looked);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FileChooserWindowsFitRealX, ::testing::Values("en", "de"));

namespace {

// The template editor in English and German, as shown and at its narrowest
// width:
// its fee grid is narrower than drawn at a scale factor (about 600 pixels
// at 2), yet every title is whole and the descriptions, in the grid and in
// the header, keep a readable width.
class TemplateEditorWindowsFitRealX : public MainWindowProgramInLanguage,
                                      public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        MainWindowProgram::SetUp();
        StartIn(GetParam());
    }

    // The width of twenty characters of `widget`'s font: what a person reads
    // of a description at a glance.
    static int Readable(const QWidget &widget) { return 20 * QFontMetrics(widget.font()).averageCharWidth(); }
};

} // namespace

TEST_P(TemplateEditorWindowsFitRealX, TheFeeTitlesAreWholeAndTheDescriptionsReadable)
{
    REQUIRE_REAL_X();
    TFormTemplateEdit form(nullptr, templateFile());
    ASSERT_TRUE(RealX::ShowActive(&form));
    ASSERT_TRUE(FramedOnTheScreen(form));
    const TFormTemplateEditProbe probe(form);
    Te3_DLDrawGrid &grid = *probe.Fees();
    const int description = 2;
    for (const char *size : {"as shown", "at its narrowest"}) {
        SCOPED_TRACE(size);
        if (QLatin1String(size) == QLatin1String("at its narrowest")) {
            form.resize(form.minimumWidth(), form.height());
            ASSERT_TRUE(RealX::WaitFor([&] { return form.width() == form.minimumWidth(); }));
        }
        ASSERT_TRUE(RealX::Sync());
        // The header's layout and the grid's row heights settle after the resize.
        QCoreApplication::processEvents();
        EXPECT_EQ(CutGridTitles(grid).join(u'|').toStdString(), "");
        EXPECT_GE(grid.CellRect(grid.DisplayColumn(description), 0).width() - 8, Readable(grid))
            << "of " << grid.viewport()->width();
        Te3_Edit &name = *probe.TemplateDescription();
        EXPECT_GE(name.width() - 8, Readable(name)) << "of " << form.width();
        EXPECT_EQ(CutParts(form).join(QStringLiteral("; ")).toStdString(), "");
    }
    LeavePicture(form, QStringLiteral("TemplateEditorNarrowest"), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Languages, TemplateEditorWindowsFitRealX, ::testing::Values("en", "de"));
