/*
 * Runs one parameterised test per demo form. ShownWindowTexts builds the form through the entry's
 * factory and collects the window texts it looked up. MissingDictionaryKeys then reports each text
 * the text list lacks a word for, across the given number of languages. All four demo forms share
 * one text list with a single language, and each case is named after its form.
 */
#include "DictionaryCompleteness.h"
#include "TFormControlsDemo.h"
#include "TFormDrawGridDemo.h"
#include "TFormEditsDemo.h"
#include "TFormGridDemo.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One line per form: the text list its dictionary is built from and how many
// languages that list holds.
struct TFormDictionary {
    const char *form;
    std::function<std::unique_ptr<QWidget>()> make;
    const char *textList;
    int languages;
};

// Lets gtest print a parameter by its form name instead of a raw byte dump of the struct.
void PrintTo(const TFormDictionary &entry, std::ostream *out)
{
    *out << entry.form;
}

// Wraps the form type in a factory, so a form is built only when ShownWindowTexts calls it, not
// when the parameter list is made.
template <class TFormClass>
std::function<std::unique_ptr<QWidget>()> Make()
{
    return [] { return std::make_unique<TFormClass>(); };
}

class DictionaryCompleteness : public ::testing::TestWithParam<TFormDictionary>
{
};

TEST_P(DictionaryCompleteness, EveryShownTextHasAWordInEveryLanguage)
{
    const TFormDictionary &entry = GetParam();
    const QList<TWindowText> texts = ShownWindowTexts(entry.make);
    // An empty walk would make the missing list empty too and pass for nothing, so this case fails
    // first.
    ASSERT_FALSE(texts.isEmpty()) << "the walk looked up nothing";
    const QStringList missing =
        MissingDictionaryKeys(texts, QString::fromUtf8(entry.textList), entry.languages);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// BRENVIK_SOURCE_DIR is a string literal joined at compile time with the relative path of the demo
// text list.
const char *const DemoWords = BRENVIK_SOURCE_DIR "/controls/demo/ControlsDemo.de.txt";

INSTANTIATE_TEST_SUITE_P(
    DemoForms, DictionaryCompleteness,
    ::testing::Values(TFormDictionary{"ControlsDemo", Make<TFormControlsDemo>(), DemoWords, 1},
                      TFormDictionary{"EditsDemo", Make<TFormEditsDemo>(), DemoWords, 1},
                      TFormDictionary{"GridDemo", Make<TFormGridDemo>(), DemoWords, 1},
                      TFormDictionary{"DrawGridDemo", Make<TFormDrawGridDemo>(), DemoWords, 1}),
    [](const ::testing::TestParamInfo<TFormDictionary> &info) { return std::string(info.param.form); });

} // namespace
