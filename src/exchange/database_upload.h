#pragma once
#include "ui/form.h"

#include <QString>
#include <QTimer>

#include <memory>

class QLabel;
class QProgressBar;

// "Enviar Banco de Dados para Análise": packs a snapshot of the local database into one archive
// named after the selected store and sends it to the maker's upload server (server directory
// entry "TIVRA") into "/TIVRA/ANALISE/". Works unattended; the user can only cancel. The
// archive is removed once sent, or once the transfer failed or was cancelled.
namespace tivra {

class FtpClient;
class MainForm;
class TBtnBmp;

class TEnviaBD : public TForm
{
    Q_OBJECT
public:
    explicit TEnviaBD(MainForm &main, QWidget *parent = nullptr);
    ~TEnviaBD() override;

    // "BKP" + the store's CNPJ as stored (14 characters) + "_" + yyyymmdd + ".ZIP".
    static QString archiveName(const QString &cnpj, const QDate &today);

    void Set(const QString &text, bool box = false);
    void BtnBmp1Click();

    QString cSErver;
    QString cNameZip;
    QString BasePath;

    // Development machines keep the archive. Empty: never development.
    std::function<bool()> developmentMode;

protected:
    void OnStarting() override;

private:
    void Timer2Timer();
    void Timer1Timer();
    void IniciaEnvio();
    bool pack();

    MainForm &main_;
    QLabel *Status = nullptr;
    QProgressBar *oProgressBar1 = nullptr;
    TBtnBmp *oBtnBmp1 = nullptr;
    QTimer oTimer1;
    QTimer oTimer2;
    std::unique_ptr<FtpClient> oFTP;
};

// Opens the window by name ("TEnviaBD") over the main window.
void registerDatabaseUploadWindow();

} // namespace tivra
