#pragma once
#include "ui/form.h"

#include <QStringList>
#include <QTimer>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The live update: downloads the update package from the update server (the first entry, the
// second when Ctrl is held, then once the other one), checks that it is a whole zip archive,
// and hands it to the update unpacker, which replaces the program once it has ended. Run it
// modally; Atualizou tells whether the unpacker took over (the program must then end).
namespace tivra {

class TLiveUpdate : public TForm
{
    Q_OBJECT
public:
    explicit TLiveUpdate(QWidget *parent = nullptr);

    QString Sistema = QStringLiteral("TIVRA");
    QString nomeSistema;
    bool Atualizou = false;
    bool lObrigatorio = false;
    bool lPassivo = false;
    bool lAvisa = true;

    // Puts a text into the status; with show, also in an information box.
    void Set(const QString &text, bool show = false);
    QString status() const;

    // Starts the unpacker (program, arguments, working folder) without waiting; false when it
    // could not be started. The program is the file that was checked, as this process holds it
    // open ("/proc/self/fd/N"), never the unpacker's name again. Empty: a detached process.
    std::function<bool(const QString &, const QStringList &, const QString &)> launcher;

    QPushButton *btnCancelar = nullptr;
    QProgressBar *oProgresso = nullptr;

protected:
    void OnStarting() override;

private:
    void Timer1Timer();
    void IniciaInternet();
    void BtnBmp1Click();
    bool download(QString &why);
    bool handOver();

    QLabel *banner_ = nullptr;
    QPlainTextEdit *status_ = nullptr;
    QTimer timer_;
};

// The name of the unpacker in the program folder, and the package's name for a system.
QString unpackerPath();
QString updatePackagePath(const QString &system);

// Why a downloaded package cannot be installed; empty when it is a zip archive whose every
// entry can be unpacked into the program folder.
QString packageProblem(const QString &package);

} // namespace tivra
