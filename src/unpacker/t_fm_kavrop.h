#pragma once
#include "unpacker/program_end.h"

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;

// The update unpacker's window: once shown, its timer ends the main program, replaces the
// program's files by the update package's (all or none), starts the program again and closes.
namespace tivra::kavrop {

class TFmKavrop : public QDialog
{
    Q_OBJECT
public:
    TFmKavrop(QStringList arguments, QString workingFolder, QString ownFolder, QWidget *parent = nullptr);

    EndTimings timings;
    // Starts the main program again (executable, working folder). Empty: a detached process.
    std::function<bool(const QString &, const QString &)> launcher;
    std::function<QDateTime()> now;

    QString status() const;
    // What the run did, for the log: "atualizado", "restaurado", "recusado", "parado", and after
    // an interrupted update with no package, "concluido" or "desfeito".
    QString outcome() const { return outcome_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
    void work();
    void setStatus(const QString &text);
    void restart(const QString &executable, const QString &folder);

    QStringList arguments_;
    QString workingFolder_, ownFolder_, outcome_;
    QLabel *status_ = nullptr;
    QLabel *second_ = nullptr;
    QProgressBar *progress_ = nullptr;
    QTimer timer_;
};

// Every message the unpacker gives also goes to "kavrop.log" in the program folder, since the
// main program it replaces is not there to keep them. Returns the log's path.
QString logMessage(const QString &folder, const QString &text);

} // namespace tivra::kavrop
