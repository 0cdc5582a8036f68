#pragma once
#include "child_test.h"

#include <QProcess>

namespace tivra::test {

// Another station: this test program run again as one of its child tests, which speaks in lines
// starting with "@@ " and reads lines sent to it.
class ChildStation
{
public:
    ChildStation(const QString &childTest, const QMap<QString, QString> &values)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        startChild(process_, childTest, values);
    }
    ~ChildStation()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }
    // The next line the child said; empty when it said nothing within the time.
    QString read(int timeoutMs = 60000)
    {
        for (;;) {
            while (process_.canReadLine()) {
                const QString line = QString::fromUtf8(process_.readLine()).trimmed();
                if (line.startsWith(QStringLiteral("@@ ")))
                    return line.mid(3);
            }
            if (!process_.waitForReadyRead(timeoutMs))
                return {};
        }
    }
    // Sent at once: without an event loop a write would wait for the next read of this child.
    void send(const QByteArray &line)
    {
        process_.write(line + '\n');
        process_.waitForBytesWritten(60000);
    }

private:
    QProcess process_;
};

} // namespace tivra::test
