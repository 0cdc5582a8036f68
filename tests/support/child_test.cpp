/*
 * Reruns this test program as a child limited to one test. startChild sets TIVRA_CHILD_TEST to the
 * test's "Suite.Test" name and passes a gtest filter for it. In the child, runningAsChild compares
 * that variable with the running test, so TIVRA_CHILD_ONLY lets the test body run only there.
 */
#include "child_test.h"

#include "peer_process.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <sys/resource.h>

namespace tivra::test {

namespace {
constexpr char kChildTest[] = "TIVRA_CHILD_TEST";
}

void startChild(QProcess &process, const QString &name, const QMap<QString, QString> &values)
{
    QProcessEnvironment env = process.processEnvironment();
    // An empty environment means the caller set none, so the child starts from this program's own
    // environment.
    if (env.isEmpty())
        env = QProcessEnvironment::systemEnvironment();
    for (auto it = values.begin(); it != values.end(); ++it)
        env.insert(it.key(), it.value());
    // Inserted after `values`, so an entry of the same name there cannot mislabel the child.
    env.insert(QString::fromLatin1(kChildTest), name);
    process.setProcessEnvironment(env);
    // A child left behind by a parent that died would go on holding its servers and folders.
    endWithTest(process);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
}

bool runningAsChild()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return false;
    const QString name = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    // Outside any test the pointer is null and the answer is false.
    return qEnvironmentVariable(kChildTest) == name;
}

long peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes.
    return usage.ru_maxrss;
}

QString childOutput(const QString &name)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    startChild(child, name);
    // Gives the child ten minutes. Separate channels let a failure show the output first, then
    // standard error.
    if (!child.waitForFinished(600000)) {
        ADD_FAILURE() << name.toStdString() << " did not end";
        return {};
    }
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        ADD_FAILURE() << out.toStdString() << child.readAllStandardError().toStdString();
        return {};
    }
    return out;
}

} // namespace tivra::test
