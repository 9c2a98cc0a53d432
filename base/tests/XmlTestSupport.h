#pragma once

#include "ApplicationLogger.h"

#include "TestEnvironment.h"
#include "TestFiles.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// What the tests of the XML manager's parts share: the fixtures, xmllint's
// verdict, the log and a small batch-like document type.
namespace XmlTestSupport {

using TestFiles::readFile;
using TestFiles::writeFile;

inline const QString FixtureDir = QStringLiteral(BRENVIK_SOURCE_DIR "/base/tests/fixtures/xml");

inline QString fixture(const QString &name)
{
    return FixtureDir + QLatin1Char('/') + name;
}

// xmllint's verdict: --valid follows the file's own DOCTYPE, --dtdvalid
// applies the given DTD as our validation does.
inline bool xmllintAccepts(const QStringList &arguments)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--noout")} + arguments);
    EXPECT_TRUE(xmllint.waitForFinished(30000));
    return xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0;
}

// Routes the program's log to a file of this test for its lifetime.
class LogCapture
{
public:
    LogCapture() { StartApplicationLogger(std::make_unique<TApplicationLogger>(m_file)); }
    ~LogCapture() { StopApplicationLogger(); }
    QStringList lines() const
    {
        QStringList result = QString::fromUtf8(readFile(m_file)).split(QStringLiteral("\r\n"));
        result.removeAll(QString());
        return result;
    }

private:
    const QString m_file = TestEnvironment::freshDir(QStringLiteral("xml-log")) + QStringLiteral("/test_ext.log");
};

// A batch-like DTD whose list items are streamed.
inline const char *const CurrentDtd = "<!ELEMENT batch (head, list, tail)>\n"
                                      "<!ELEMENT head (#PCDATA)>\n"
                                      "<!ELEMENT list (item*)>\n"
                                      "<!ELEMENT item (a, b?)>\n"
                                      "<!ATTLIST item kind (x|y) #REQUIRED>\n"
                                      "<!ELEMENT a (#PCDATA)>\n"
                                      "<!ELEMENT b (#PCDATA)>\n"
                                      "<!ELEMENT tail EMPTY>\n";

inline QString batchText(const char *doctype, const char *items, const char *rest = "<tail/>")
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n%1\n<batch><head>h</head>\n<list>\n%2\n</list>%3</batch>\n")
        .arg(QString::fromUtf8(doctype), QString::fromUtf8(items), QString::fromUtf8(rest));
}

// The log lines without their time stamps.
inline QStringList messages(const LogCapture &log)
{
    QStringList result;
    for (const QString &line : log.lines())
        result.append(line.section(QStringLiteral(" L1 "), 1));
    return result;
}

} // namespace XmlTestSupport
