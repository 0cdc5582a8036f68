#pragma once
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace tivra::test {

inline bool openssl(const QStringList &args, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // Each run gets up to 60 seconds and counts only on a normal exit with code 0; the merged
    // output is never read.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A throw-away authority and a certificate of it for 127.0.0.1 (make one per test program).
struct Certificates
{
    QTemporaryDir dir;
    bool ok = false;
    QString ca() const { return dir.filePath(QStringLiteral("ca.pem")); }
    QString cert() const { return dir.filePath(QStringLiteral("server.pem")); }
    QString key() const { return dir.filePath(QStringLiteral("server.key")); }

    Certificates()
    {
        const QString d = dir.path();
        QFile ext(dir.filePath(QStringLiteral("ext.cnf")));
        // ok is false when the file cannot be opened or nothing is written, and the later runs are
        // then skipped.
        ok = ext.open(QIODevice::WriteOnly) && ext.write("subjectAltName=IP:127.0.0.1\n") > 0;
        ext.close();
        // All file names are relative, so every run depends on the working directory being the
        // temporary folder; both certificates last two days.
        ok = ok
             && openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                         QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                         QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                         QStringLiteral("/CN=Tivra Test CA")},
                        d)
             && openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                         QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                         QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                        d)
             && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                         QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                         QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                         QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("ext.cnf")},
                        d);
    }
};

} // namespace tivra::test
