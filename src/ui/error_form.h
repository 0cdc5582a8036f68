#pragma once
#include "ui/form.h"

#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The error form: what went wrong, the error log, and the ways out (copy the log, send the logs
// to the support server, update the program, call support: Services::sendErrorLogs,
// updateProgram and callSupport). Services::errorForm = showErrorForm makes the error handler
// show it.
namespace tivra {

class TFmErro : public TForm
{
    Q_OBJECT
public:
    TFmErro(const QString &message, const QStringList &options, const QString &logFile,
            QWidget *parent = nullptr);

    QString cMessage;
    QStringList aOptions;
    QString cFile;

    // Sends the "*.LOG" files of the Feedback folder (once per run: Services::errorLogsSent),
    // showing progress, then closes the form.
    void EnviarLogs();

protected:
    bool OnClose() override;

private:
    void copyLog();

    QPlainTextEdit *log_;
    QPushButton *finish_, *copy_, *send_;
    QLabel *status_, *wait_;
    QProgressBar *progress_;
};

// Shows the error form; answers its modal result (1 when it gives none).
int showErrorForm(const QString &message, const QStringList &options, const QString &logFile);

} // namespace tivra
