#include "Clock.h"
#include "SendMail.h"
#include "TSmtpCli.h"
#include "TestPeers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// aiosmtpd on 127.0.0.1, started for one test.
class SmtpSink
{
public:
    explicit SmtpSink(const QStringList &arguments = {})
    {
        m_process.start(Python(), QStringList{QStringLiteral(BRENVIK_SOURCE_DIR "/liveupdate/tests/smtp_sink.py")}
                                      + arguments);
        if (m_process.waitForStarted(5000) && WaitUntil([this] { return m_process.canReadLine(); }, 10000))
            port = m_process.readLine().trimmed().toUShort();
    }
    ~SmtpSink()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }

    // The next message the sink received.
    QJsonObject message()
    {
        WaitUntil([this] { return m_process.canReadLine(); });
        return QJsonDocument::fromJson(m_process.readLine()).object();
    }
    QString error() { return QString::fromUtf8(m_process.readAllStandardError()); }

    quint16 port = 0;

private:
    QProcess m_process;
};

class SendMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSmtpCli::setStepTimeoutForTests(3000);
        Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC));
    }
    void TearDown() override
    {
        TSmtpCli::setPortForTests(0);
        TSmtpCli::setStepTimeoutForTests(30000);
        Clock::reset();
    }
};

QByteArray header(const QByteArray &content, const QByteArray &name)
{
    for (const QByteArray &line : content.split('\n')) {
        if (line.isEmpty() || line == "\r")
            break;
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).trimmed();
    }
    return {};
}

QByteArray bodyOf(const QByteArray &content)
{
    return content.mid(content.indexOf("\r\n\r\n") + 4);
}

TEST_F(SendMailTest, DeliversTheNoticeToEveryRecipient)
{
    SmtpSink sink;
    ASSERT_NE(sink.port, 0) << sink.error().toStdString();
    TSmtpCli::setPortForTests(sink.port);
    TStringListExt transcript;

    const int result = SendMail(QStringLiteral("127.0.0.1"), QStringLiteral("updates@example.test"),
                                QStringLiteral("first@example.test\r\n second@example.test\r\n\r\nthird@example.test\r\n"),
                                &transcript, QStringLiteral("To all users of the Ostrand's Sendro software"),
                                QStringLiteral("Live Update"));
    EXPECT_EQ(result, 0) << transcript.join(u'\n').toStdString();

    const QJsonObject message = sink.message();
    EXPECT_EQ(message["from"].toString(), "updates@example.test");
    EXPECT_EQ(message["to"].toArray().toVariantList(),
              (QVariantList{"first@example.test", "second@example.test", "third@example.test"}));
    const QByteArray content = QByteArray::fromBase64(message["content"].toString().toLatin1());
    EXPECT_EQ(header(content, "To"), "first@example.test");
    EXPECT_EQ(header(content, "From"), "updates@example.test");
    EXPECT_EQ(header(content, "Reply-To"), "updates@example.test");
    EXPECT_EQ(header(content, "Subject"), "Live Update");
    EXPECT_EQ(header(content, "Date"), "02 Mar 2026 09:30:00 +0000");
    EXPECT_TRUE(header(content, "Content-Type").contains("charset=utf-8"));
    EXPECT_EQ(bodyOf(content), "To all users of the Ostrand's Sendro software\r\n--\r\nupdates@example.test\r\n");

    EXPECT_EQ(transcript.first(), "> CONNECT 127.0.0.1/smtp");
    QStringList steps;
    for (const QString &line : transcript)
        if (!line.startsWith("< "))
            steps << line;
    EXPECT_EQ(steps, (QStringList{"> CONNECT 127.0.0.1/smtp", "> HELO", "> MAILFROM", "> RCPTTO", "> DATA",
                                  "> QUIT", "Quit done"}));
    EXPECT_TRUE(transcript.at(1).startsWith("< 220"));
}

TEST_F(SendMailTest, BodyLinesStartingWithADotAreStuffed)
{
    SmtpSink sink;
    ASSERT_NE(sink.port, 0) << sink.error().toStdString();
    TSmtpCli::setPortForTests(sink.port);
    EXPECT_EQ(SendMail(QStringLiteral("127.0.0.1"), QStringLiteral("a@example.test"), QStringLiteral("b@example.test"),
                       nullptr, QStringLiteral("Bonjour \u00e0 tous\n.\n..two\nend"), QStringLiteral("Live Update")),
              0);
    const QByteArray content = QByteArray::fromBase64(sink.message()["content"].toString().toLatin1());
    // The server removes the stuffing again: the text arrives as written.
    EXPECT_EQ(bodyOf(content), QStringLiteral("Bonjour \u00e0 tous\r\n.\r\n..two\r\nend\r\n--\r\na@example.test\r\n").toUtf8());
}

TEST_F(SendMailTest, ARefusedRecipientEndsWithTheServersCode)
{
    SmtpSink sink({QStringLiteral("--refuse"), QStringLiteral("second@example.test")});
    ASSERT_NE(sink.port, 0) << sink.error().toStdString();
    TSmtpCli::setPortForTests(sink.port);
    TStringListExt transcript;
    EXPECT_EQ(SendMail(QStringLiteral("127.0.0.1"), QStringLiteral("a@example.test"),
                       QStringLiteral("first@example.test\nsecond@example.test"), &transcript, QStringLiteral("x"),
                       QStringLiteral("Live Update")),
              550);
    EXPECT_EQ(transcript.last(), "Failed, error #550");
    EXPECT_FALSE(transcript.contains("> DATA"));
}

TEST_F(SendMailTest, NothingIsSentWithoutServerOrRecipients)
{
    const struct {
        const char *server, *from, *recipients;
    } cases[] = {
        {"   ", "a@example.test", "b@example.test"},
        {"", "a@example.test", "b@example.test"},
        {"127.0.0.1", "a@example.test", ""},
        {"127.0.0.1", "a@example.test", " \r\n\r\n "},
        {"127.0.0.1", "a@example.test\r\nBcc: victim@example.test", "b@example.test"},
    };
    for (const auto &c : cases) {
        TStringListExt transcript;
        EXPECT_EQ(SendMail(QString::fromUtf8(c.server), QString::fromUtf8(c.from), QString::fromUtf8(c.recipients),
                           &transcript, QStringLiteral("x"), QStringLiteral("Live Update")),
                  -1)
            << c.server << "|" << c.recipients;
        EXPECT_TRUE(transcript.isEmpty());
    }
}

TEST_F(SendMailTest, ARefusedConnectionGivesTheSocketError)
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    TSmtpCli::setPortForTests(probe.serverPort());
    probe.close();
    TStringListExt transcript;
    EXPECT_EQ(SendMail(QStringLiteral("127.0.0.1"), QStringLiteral("a@example.test"), QStringLiteral("b@example.test"),
                       &transcript, QStringLiteral("x"), QStringLiteral("Live Update")),
              10061);
    EXPECT_EQ(transcript, (QStringList{"> CONNECT 127.0.0.1/smtp", "Failed, error #10061"}));
}

TEST_F(SendMailTest, AServerThatStallsTimesOut)
{
    TSmtpCli::setStepTimeoutForTests(300);
    QTcpServer silent; // accepts and never greets
    silent.listen(QHostAddress::LocalHost, 0);
    TSmtpCli::setPortForTests(silent.serverPort());
    QDeadlineTimer limit(5000);
    EXPECT_EQ(SendMail(QStringLiteral("127.0.0.1"), QStringLiteral("a@example.test"), QStringLiteral("b@example.test"),
                       nullptr, QStringLiteral("x"), QStringLiteral("Live Update")),
              10060);
    EXPECT_FALSE(limit.hasExpired());
}

} // namespace
