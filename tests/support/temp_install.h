#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tivra::test {

// A throw-away program folder: what the application object gets in tests.
class TempInstall
{
public:
    TempInstall();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const;
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir dir_;
};

} // namespace tivra::test
