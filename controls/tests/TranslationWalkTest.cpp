/*
 * Tests the translation walk that TMLForm runs over a form's controls. RecordingLookup installs a
 * process-wide window-text lookup that records each key and text the walk asks for. The keys are
 * dotted paths from the form's name through control names, ending in Caption or Hint, and tests
 * check their order and content for the demo, nested forms, unnamed controls and a failing lookup.
 * GermanDemo starts the translation engine with a German dictionary before building the demo, so
 * the demo comes up translated. Parameterised cases pin IsTranslatable for each control kind and
 * property name; the last tests check GetTranslationClass and InheritsFromName. The lookup and
 * engine are global, so RecordingLookup's destructor clears the lookup, and GermanDemo destroys
 * its form before MLStop.
 */
#include "AvailableLanguageList.h"
#include "MLTranslate.h"
#include "TFormControlsDemo.h"
#include "TMLForm.h"
#include "TMenu.h"
#include "TMenuItem.h"
#include "Te3_CheckBox.h"
#include "Te3_CheckScrollBox.h"
#include "Te3_Image.h"
#include "Te3_Label.h"
#include "Te3_ListBox.h"
#include "Te3_MainMenu.h"
#include "Te3_Memo.h"
#include "Te3_Panel.h"
#include "Te3_RadioButton.h"
#include "Te3_ScrollBox.h"
#include "Te3_SpeedButton.h"

#include <QMenuBar>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// One call of the lookup: the key built by the walk and the text it passed in.
struct LookUp {
    QString key;
    QString text;
};

// Records every window text the walk looks up and answers it unchanged (or
// as `answer` says).
class RecordingLookup
{
public:
    // Without answer the text comes back unchanged. Tests create this before the walk runs, either
    // before the endLoad call or before building a form whose constructor walks.
    explicit RecordingLookup(std::function<QString(const QString &, const QString &)> answer = {})
    {
        // The installed function captures this, so the object must outlive every walk made while
        // it is installed.
        TMLForm::SetWindowTextLookup([this, answer](const QString &key, const QString &text) {
            seen.append({key, text});
            return answer ? answer(key, text) : text;
        });
    }
    ~RecordingLookup() { TMLForm::SetWindowTextLookup({}); }

    QStringList Keys() const
    {
        QStringList keys;
        for (const LookUp &l : seen)
            keys.append(l.key);
        return keys;
    }
    // Returns the first recorded text for the key, or a placeholder that shows up in a failing
    // expectation when the key never came.
    QString TextOf(const QString &key) const
    {
        for (const LookUp &l : seen) {
            if (l.key == key)
                return l.text;
        }
        return QStringLiteral("<not looked up>");
    }

    QList<LookUp> seen;
};

// The walk's keys for the controls demo, in order. Most controls give Caption then Hint; the
// scroll box, image, list box and memo give only Hint. The main and popup menus add no key of
// their own, only their items do. "Panel5.." is the empty segment of an unnamed control.
const QStringList DemoKeys = {
    "FormMain.Caption",
    "FormMain.Hint",
    "FormMain.pnlTop.Caption",
    "FormMain.pnlTop.Hint",
    "FormMain.pnlTop.lblTitle.Caption",
    "FormMain.pnlTop.lblTitle.Hint",
    "FormMain.pnlStatus.Caption",
    "FormMain.pnlStatus.Hint",
    "FormMain.pnlMain.Caption",
    "FormMain.pnlMain.Hint",
    "FormMain.pnlMain.pnlDetailFees.Caption",
    "FormMain.pnlMain.pnlDetailFees.Hint",
    "FormMain.pnlMain.pnlDetailFees.Panel5.Caption",
    "FormMain.pnlMain.pnlDetailFees.Panel5.Hint",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblAppNumber.Caption",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblAppNumber.Hint",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblDueDate.Caption",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblDueDate.Hint",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblOwner.Caption",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblOwner.Hint",
    "FormMain.pnlMain.pnlDetailFees.Panel5..Caption",
    "FormMain.pnlMain.pnlDetailFees.Panel5..Hint",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblScaled.Caption",
    "FormMain.pnlMain.pnlDetailFees.Panel5.lblScaled.Hint",
    "FormMain.pnlMain.pnlDetailFees.scbNotes.Hint",
    "FormMain.pnlMain.pnlDetailFees.scbNotes.lblNote.Caption",
    "FormMain.pnlMain.pnlDetailFees.scbNotes.lblNote.Hint",
    "FormMain.pnlMain.pnlDetailFees.scbNotes.imgLogo.Hint",
    "FormMain.pnlMain.lbxFees.Hint",
    "FormMain.pnlMain.memRemarks.Hint",
    "FormMain.mmnMenu.mniFile.Caption",
    "FormMain.mmnMenu.mniFile.Hint",
    "FormMain.mmnMenu.mniFile.mniOpen.Caption",
    "FormMain.mmnMenu.mniFile.mniOpen.Hint",
    "FormMain.mmnMenu.mniFile.mniSeparator.Caption",
    "FormMain.mmnMenu.mniFile.mniSeparator.Hint",
    "FormMain.mmnMenu.mniFile.mniExit.Caption",
    "FormMain.mmnMenu.mniFile.mniExit.Hint",
    "FormMain.mmnMenu.mniHelp.Caption",
    "FormMain.mmnMenu.mniHelp.Hint",
    "FormMain.mmnMenu.mniHelp.mniAbout.Caption",
    "FormMain.mmnMenu.mniHelp.mniAbout.Hint",
    "FormMain.pmnFees.mniCopy.Caption",
    "FormMain.pmnFees.mniCopy.Hint",
    "FormMain.pmnFees.mniClear.Caption",
    "FormMain.pmnFees.mniClear.Hint",
};

TEST(TranslationWalk, DemoFormYieldsTheKeysInOrder)
{
    RecordingLookup lookup;
    TFormControlsDemo form;
    // Constructing the demo runs the walk, so the keys are already recorded.
    EXPECT_EQ(lookup.Keys(), DemoKeys);
    EXPECT_EQ(lookup.TextOf("FormMain.pnlMain.pnlDetailFees.Panel5.lblAppNumber.Caption"),
              "Application number:");
    EXPECT_EQ(lookup.TextOf("FormMain.mmnMenu.mniFile.mniOpen.Hint"), "Open|Opens a batch file");
    EXPECT_EQ(lookup.TextOf("FormMain.Caption"), "Controls demo");
}

TEST(TranslationWalk, NoKeyTwiceAndNoQtWidgetInAKey)
{
    RecordingLookup lookup;
    TFormControlsDemo form;
    const QStringList keys = lookup.Keys();
    // A set of the keys as large as the list means no key came twice.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    QSet<QString> names;
    for (QObject *o : form.findChildren<QObject *>())
        names.insert(o->objectName());
    // The form's own name is the first segment of every key.
    names.insert(QStringLiteral("FormMain"));
    for (const QString &key : keys) {
        const QStringList segments = key.split(QLatin1Char('.'));
        // i + 1 stops before the last segment, which is the property name.
        for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
            EXPECT_FALSE(segments[i].startsWith(QLatin1String("qt_"))) << qPrintable(key);
            EXPECT_TRUE(names.contains(segments[i])) << qPrintable(key);
        }
    }
    // The scroll box's viewport and scrolled area lie between it and its label.
    EXPECT_NE(form.lblNote->parentWidget(), form.scbNotes);
}

// A form with a plain Qt button and a form placed inside it.
struct NestedForms {
    NestedForms()
    {
        outer.setObjectName(QStringLiteral("FormOuter"));
        outer.SetCaption(QStringLiteral("Outer"));
        button = new QPushButton(QStringLiteral("Plain"));
        button->setObjectName(QStringLiteral("btnPlain"));
        outer.InsertControl(button);
        host = CreateNamed<Te3_Panel>(&outer, QStringLiteral("pnlHost"));
        inner = new TMLForm;
        inner->setObjectName(QStringLiteral("FormInner"));
        inner->SetCaption(QStringLiteral("Inner"));
        auto *label = CreateNamed<Te3_Label>(inner, QStringLiteral("lblInner"));
        label->SetCaption(QStringLiteral("Inside"));
        inner->endLoad();
        inner->SetParentControl(host);
    }

    TMLForm outer;
    QPushButton *button;
    Te3_Panel *host;
    TMLForm *inner;
};

TEST(TranslationWalk, FormInsideAFormStartsAtItsOwnName)
{
    NestedForms forms;
    RecordingLookup lookup;
    forms.outer.endLoad();
    // The inner form's keys restart at its own name rather than continuing under
    // FormOuter.pnlHost, and no key names btnPlain.
    EXPECT_EQ(lookup.Keys(), QStringList({"FormOuter.Caption", "FormOuter.Hint",
                                          "FormOuter.pnlHost.Caption", "FormOuter.pnlHost.Hint",
                                          "FormInner.Caption", "FormInner.Hint",
                                          "FormInner.lblInner.Caption", "FormInner.lblInner.Hint"}));
}

TEST(TranslationWalk, PlainQtButtonIsNotTranslated)
{
    NestedForms forms;
    // Appending "!" makes every text the walk wrote back visible: the caption becomes "Outer!"
    // while the plain button keeps "Plain".
    RecordingLookup lookup([](const QString &, const QString &text) { return text + "!"; });
    forms.outer.endLoad();
    EXPECT_EQ(forms.button->text(), "Plain");
    EXPECT_EQ(forms.outer.Caption(), "Outer!");
}

TEST(TranslationWalk, ControlWithoutNameGivesAnEmptySegment)
{
    TMLForm form;
    form.setObjectName(QStringLiteral("FormX"));
    // An empty name gives "FormX..Caption" for the panel and keeps the empty segment in its
    // label's key.
    auto *panel = CreateNamed<Te3_Panel>(&form, QString());
    CreateNamed<Te3_Label>(panel, QStringLiteral("lblA"));
    RecordingLookup lookup;
    form.endLoad();
    EXPECT_TRUE(lookup.Keys().contains("FormX..Caption"));
    EXPECT_TRUE(lookup.Keys().contains("FormX..lblA.Caption"));
}

TEST(TranslationWalk, NonWindowedControlsComeFirst)
{
    TMLForm form;
    form.setObjectName(QStringLiteral("F"));
    auto *panel = CreateNamed<Te3_Panel>(&form, QStringLiteral("P"));
    CreateNamed<Te3_ListBox>(panel, QStringLiteral("lbx"));
    CreateNamed<Te3_Label>(panel, QStringLiteral("lbl"));
    CreateNamed<Te3_Memo>(panel, QStringLiteral("mem"));
    CreateNamed<Te3_Image>(panel, QStringLiteral("img"));
    RecordingLookup lookup;
    form.endLoad();
    // The label and image come before the list box and memo, though created in the order lbx, lbl,
    // mem, img; within each group creation order holds.
    EXPECT_EQ(lookup.Keys(),
              QStringList({"F.Caption", "F.Hint", "F.P.Caption", "F.P.Hint", "F.P.lbl.Caption",
                           "F.P.lbl.Hint", "F.P.img.Hint", "F.P.lbx.Hint", "F.P.mem.Hint"}));
}

TEST(TranslationWalk, FailingLookupPropagatesAndRestoresThePath)
{
    TMLForm form;
    form.setObjectName(QStringLiteral("F"));
    auto *panel = CreateNamed<Te3_Panel>(&form, QStringLiteral("P"));
    CreateNamed<Te3_Label>(panel, QStringLiteral("lbl"));
    // Loaded before the lookup is installed, so only the explicit TranslateComponent call below is
    // recorded.
    form.endLoad();
    RecordingLookup lookup([](const QString &key, const QString &text) {
        if (key.endsWith(QLatin1String("lbl.Caption")))
            throw std::runtime_error("lookup failed");
        return text;
    });
    QStringList path = {QStringLiteral("Outer")};
    EXPECT_THROW(TMLForm::TranslateComponent(&form, &path), std::runtime_error);
    // After the throw, the caller's path is back to just its own "Outer" entry.
    EXPECT_EQ(path, QStringList({"Outer"}));
}

// A window that sets a caption in its create handler.
class CreateHandlerForm : public TMLForm
{
public:
    // The caption from the constructor stands for the stored form description; FormCreate
    // overwrites it.
    explicit CreateHandlerForm(bool oldOrder)
    {
        setObjectName(QStringLiteral("FormCsv"));
        label = CreateNamed<Te3_Label>(this, QStringLiteral("lblInfo"));
        label->SetCaption(QStringLiteral("From description"));
        SetOldCreateOrder(oldOrder);
        endLoad();
    }
    Te3_Label *label;

protected:
    void FormCreate() override { label->SetCaption(QStringLiteral("From create handler")); }
};

TEST(TranslationWalk, CreateHandlerRunsAfterTheWalkUnlessOldOrder)
{
    // Brackets mark the texts the walk handled. With the new order the walk sees "From
    // description" and the handler's text comes after it unbracketed; with the old order the
    // handler runs first and its text is bracketed.
    const auto translated = [](const QString &, const QString &text) { return "[" + text + "]"; };
    {
        RecordingLookup lookup(translated);
        CreateHandlerForm form(false);
        EXPECT_EQ(form.label->GetCaption(), "From create handler");
    }
    {
        RecordingLookup lookup(translated);
        CreateHandlerForm form(true);
        EXPECT_EQ(form.label->GetCaption(), "[From create handler]");
    }
}

TEST(TranslationWalk, WithoutEngineNothingChanges)
{
    // No engine runs outside GermanDemo; the assertion stops the test if an earlier one left an
    // engine running.
    ASSERT_EQ(MLEngine(), nullptr);
    TFormControlsDemo form;
    EXPECT_EQ(form.Caption(), "Controls demo");
    EXPECT_EQ(form.lblOwner->GetCaption(), "Owner");
}

// The demo dictionary holds German words for every text of the demo window.
class GermanDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The language and dictionary are set before the form is built, because the form's
        // construction runs the walk.
        MLCurrentLanguage = LangGerman;
        MLStart();
        MLLoadDictionary(QStringLiteral(BRENVIK_PROGRAM_DIR "/ControlsDemo.lgf"));
        form = std::make_unique<TFormControlsDemo>();
    }
    void TearDown() override
    {
        // The form goes before MLStop so the engine is still running while the form is destroyed.
        form.reset();
        MLStop();
    }

    template <class T>
    T *Find(const char *name) const
    {
        // Searches every descendant by object name and reports a missing name in the test output.
        T *found = form->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<TFormControlsDemo> form;
};

TEST_F(GermanDemo, ShowsTheGermanTexts)
{
    EXPECT_EQ(form->windowTitle(), "Steuerelemente-Demo");
    EXPECT_EQ(Find<Te3_Panel>("pnlTop")->Caption(), "Gebührenzahlungs-Sammelauftrag");
    EXPECT_EQ(Find<Te3_Label>("lblTitle")->GetCaption(), "Sammelauftrag 2024-001");
    EXPECT_EQ(Find<Te3_Label>("lblAppNumber")->GetCaption(), "Anmeldenummer:");
    EXPECT_EQ(Find<Te3_Label>("lblDueDate")->GetCaption(), "Fälligkeitsdatum");
    EXPECT_EQ(form->lblOwner->GetCaption(), "Inhaber");
    EXPECT_EQ(form->lblUnnamed->GetCaption(), "Aktenzeichen");
    EXPECT_EQ(Find<Te3_Label>("lblNote")->GetCaption(), "Anmerkungen zu diesem Auftrag");
    EXPECT_EQ(Find<Te3_Image>("imgLogo")->toolTip(), "Logo des Amtes");
    EXPECT_EQ(Find<Te3_ListBox>("lbxFees")->toolTip(), "Gebühren");
    EXPECT_EQ(Find<Te3_ListBox>("lbxFees")->statusTip(), "Die Gebühren der gewählten Zahlung");
    const TMenuItem *open = Find<TMenuItem>("mniOpen");
    EXPECT_EQ(open->text(), "Ö&ffnen...");
    // The hint "Open|Opens a batch file" is split at "|": the part before it becomes the tool tip
    // and the rest the status tip.
    EXPECT_EQ(open->toolTip(), "Öffnen");
    EXPECT_EQ(open->statusTip(), "Öffnet eine Auftragsdatei");
    EXPECT_EQ(Find<TMenuItem>("mniCopy")->text(), "&Kopieren");
    ASSERT_FALSE(form->MenuBar()->actions().isEmpty());
    EXPECT_EQ(form->MenuBar()->actions().first()->text(), "&Datei");
    // The memo's lines are no string property of the walk.
    EXPECT_EQ(Find<Te3_Memo>("memRemarks")->LinesString(), "First remark\r\nSecond remark");
}

TEST_F(GermanDemo, MissingWordIsMarkedAndSeparatorStays)
{
    // A control whose text the dictionary lacks, walked again through the engine.
    auto *stamp = CreateNamed<Te3_Label>(Find<Te3_Panel>("Panel5"), QStringLiteral("lblStamp"));
    stamp->SetCaption(QStringLiteral("Stamp"));
    // Walked through the engine again, the new caption "Stamp" has no entry in the dictionary and
    // comes back as "_Stamp".
    TMLForm::TranslateComponent(form.get());
    EXPECT_EQ(stamp->GetCaption(), "_Stamp");
    const TMenuItem *separator = Find<TMenuItem>("mniSeparator");
    EXPECT_EQ(separator->Caption(), "-");
    EXPECT_TRUE(separator->isSeparator());
    // An empty hint stays empty instead of gaining the "_" mark.
    EXPECT_EQ(Find<Te3_Panel>("pnlMain")->Hint(), "");
}

TEST_F(GermanDemo, SecondWalkLooksUpWithTheTranslatedTexts)
{
    RecordingLookup lookup;
    // The engine is still loaded, but the installed lookup answers the texts unchanged, so it
    // records what the widgets hold now.
    TMLForm::TranslateComponent(form.get());
    EXPECT_EQ(lookup.Keys(), DemoKeys);
    EXPECT_EQ(lookup.TextOf("FormMain.pnlMain.pnlDetailFees.Panel5.lblAppNumber.Caption"),
              "Anmeldenummer:");
    EXPECT_EQ(lookup.TextOf("FormMain.pnlMain.pnlDetailFees.Panel5.lblOwner.Caption"), "Inhaber");
}

TEST_F(GermanDemo, SecondWalkThroughTheEngineKeepsTheGermanTexts)
{
    TMLForm::TranslateComponent(form.get());
    EXPECT_EQ(Find<Te3_Label>("lblAppNumber")->GetCaption(), "Anmeldenummer:");
    EXPECT_EQ(Find<Te3_Label>("lblOwner")->GetCaption(), "Inhaber");
}

struct PropCase {
    const char *control;
    const char *property;
    bool translated;
};

// googletest uses this overload when printing a parameter in test names and failure messages; an
// empty property prints as "<empty>".
void PrintTo(const PropCase &c, std::ostream *os)
{
    *os << c.control << " " << (*c.property ? c.property : "<empty>");
}

class IsTranslatableProp : public ::testing::TestWithParam<PropCase>
{
};

// Any other kind, such as "plain", gives a plain QPushButton.
std::unique_ptr<QObject> MakeComponent(const QString &kind)
{
    if (kind == "panel")
        return std::make_unique<Te3_Panel>();
    if (kind == "label")
        return std::make_unique<Te3_Label>();
    if (kind == "scrollbox")
        return std::make_unique<Te3_ScrollBox>();
    if (kind == "image")
        return std::make_unique<Te3_Image>();
    if (kind == "mainmenu")
        return std::make_unique<Te3_MainMenu>(nullptr);
    if (kind == "listbox")
        return std::make_unique<Te3_ListBox>();
    if (kind == "memo")
        return std::make_unique<Te3_Memo>();
    if (kind == "form")
        return std::make_unique<TMLForm>();
    if (kind == "menuitem")
        return std::make_unique<TMenuItem>(nullptr);
    if (kind == "speedbutton")
        return std::make_unique<Te3_SpeedButton>();
    if (kind == "checkbox")
        return std::make_unique<Te3_CheckBox>();
    if (kind == "radio")
        return std::make_unique<Te3_RadioButton>();
    if (kind == "checklist")
        return std::make_unique<Te3_CheckScrollBox>();
    return std::make_unique<QPushButton>();
}

TEST_P(IsTranslatableProp, FollowsTheListText)
{
    const PropCase c = GetParam();
    const std::unique_ptr<QObject> component = MakeComponent(QLatin1String(c.control));
    EXPECT_EQ(IsTranslatable(component.get(), QLatin1String(c.property)), c.translated)
        << c.control << " " << c.property;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, IsTranslatableProp,
    ::testing::Values(PropCase{"panel", "Caption", true}, PropCase{"panel", "hint", true},
                      PropCase{"panel", "HIN", true}, PropCase{"panel", "Name", false},
                      PropCase{"panel", "", false}, PropCase{"label", "Caption", true},
                      PropCase{"label", "Hint", true}, PropCase{"scrollbox", "Hint", true},
                      PropCase{"scrollbox", "Caption", false}, PropCase{"image", "Hint", true},
                      PropCase{"image", "Caption", false}, PropCase{"mainmenu", "Caption", false},
                      PropCase{"mainmenu", "Hint", false}, PropCase{"listbox", "Hint", true},
                      PropCase{"listbox", "Items", false}, PropCase{"memo", "Lines", false},
                      PropCase{"memo", "LinesString", false}, PropCase{"memo", "Caption", true},
                      PropCase{"form", "hint", true}, PropCase{"form", "Name", false},
                      PropCase{"form", "", false}, PropCase{"menuitem", "Caption", true},
                      PropCase{"menuitem", "hint", true}, PropCase{"menuitem", "text", false},
                      PropCase{"plain", "text", false}, PropCase{"plain", "Caption", false},
                      PropCase{"speedbutton", "Caption", true}, PropCase{"speedbutton", "Down", false},
                      PropCase{"checkbox", "caption", true}, PropCase{"checkbox", "Checked", false},
                      PropCase{"radio", "Hint", true}, PropCase{"checklist", "Hint", true},
                      PropCase{"checklist", "Caption", false}));

TEST(TranslationClass, IsTheMiddleLayer)
{
    const std::pair<const char *, const char *> cases[] = {
        {"panel", "Te3Panel"},     {"label", "Te3Label"},   {"scrollbox", "Te3ScrollBox"},
        {"image", "Te3Image"},     {"mainmenu", "Te3MainMenu"}, {"listbox", "Te3ListBox"},
        {"memo", "Te3Memo"},       {"form", "TMLForm"},     {"speedbutton", "Te3SpeedButton"},
        {"checkbox", "Te3CheckBox"}, {"radio", "Te3RadioButton"}, {"checklist", "Te3CheckScrollBox"}};
    // Each kind must implement IMLTranslatable and report the class name listed beside it; menu
    // items and plain buttons are not listed.
    for (const auto &[kind, expected] : cases) {
        const std::unique_ptr<QObject> component = MakeComponent(QLatin1String(kind));
        const auto *translatable = dynamic_cast<const IMLTranslatable *>(component.get());
        ASSERT_NE(translatable, nullptr) << kind;
        EXPECT_EQ(translatable->GetTranslationClass(), expected);
    }
}

class TSpecialItem : public TMenuItem
{
    Q_OBJECT

public:
    using TMenuItem::TMenuItem;
};

TEST(InheritsFromName, WalksTheClassChainCaseSensitively)
{
    TSpecialItem item(nullptr);
    EXPECT_TRUE(InheritsFromName(item.metaObject(), "TMenuItem"));
    EXPECT_TRUE(InheritsFromName(item.metaObject(), "TSpecialItem"));
    EXPECT_TRUE(InheritsFromName(item.metaObject(), "QObject"));
    EXPECT_FALSE(InheritsFromName(item.metaObject(), "tmenuitem"));
    // The walk only goes up from QAbstractButton, the starting point, so QPushButton is never
    // reached.
    EXPECT_FALSE(InheritsFromName(QPushButton::staticMetaObject.superClass(), "QPushButton"));
    // A subclass of TMenuItem keeps its Caption translatable.
    EXPECT_TRUE(IsTranslatable(&item, "Caption"));
}

} // namespace

#include "TranslationWalkTest.moc"
