#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

// The main window's program-wide state and services, as the rest of the program reaches them
// (Application().oMainForm). The shell implements it; no library depends on the shell.
namespace tivra {

class IniFile;
class TBQSADSDataSource;
class TLoginXPZ;

// Date and time of the last statement download of this run.
struct TExtrato
{
    QDate Data;
    QString Hora = QStringLiteral("00:00:00");
};

class MainForm
{
public:
    virtual ~MainForm() = default;

    // The central and its feature switches (set by checkConfiguracoes).
    QString cID = QStringLiteral("XXX");
    bool lNaoUsaSolicitacao = false;
    bool lPautaOnline = false;
    bool lConsultaOnLine = false;
    bool TemCD = true;

    // Imports and downloads.
    QString uProduto = QStringLiteral("00000000");
    QString uPauta = QStringLiteral("00000000");
    TExtrato Extrato;
    QStringList aFiles;

    // Run flags.
    bool lDebug = false;
    bool lTray = false;
    bool LimpandoBD = false; // database being rebuilt or program replaced: close without questions
    bool ForcaClose = false;
    bool EnviandoSolicitacao = false;
    bool Atualizando = false;
    bool jaAvisou = false;
    bool ViuSeTemAtualizacao = false;

    // The central's exchange server.
    QString BasePath = QStringLiteral("/");
    QString FTPSite, FtpUser, FtpPass;
    bool FtpConected = false;

    // Status texts of the transfer helpers while a download or send window runs: text, and
    // whether it is a new line (false replaces the last one).
    std::function<void(const QString &text, bool newLine)> OnStatus;

    virtual QWidget *window() = 0;
    virtual IniFile &oIni() = 0;
    // The local SQL data source (DS); null until the start-up has opened it. Windows reach it
    // through MDATASOURCE() (data/sql_helpers.h), not through here.
    virtual TBQSADSDataSource *ADS() = 0;
    virtual TLoginXPZ *oServers() = 0;

    // Status-bar pieces other windows use: the central's trade name (printed in every report
    // header), the progress bar and the ticker with its frame.
    virtual QString tradeName() const = 0;
    virtual QProgressBar *Progresso() = 0;
    virtual QLabel *oLabel8() = 0;
    virtual QWidget *oBevel8() = 0;

    virtual void LoadEdital() = 0;
    virtual void checkConfiguracoes() = 0;
    virtual QString Cod_Central() const { return cID; }
    // The refresh before a consultation window (topic may be empty); whether it may open.
    virtual bool CheckAtualizacao(const QString &topic) = 0;
    virtual bool TemQueAtualizarExtratos() = 0;
    virtual bool AcionaOpcao(int option) = 0;
    virtual bool AtualizaDadosOnLine(const QString &topic) = 0;
    virtual void LiveUpdate() = 0;
    // The trade name of a store by code, without moving any shared cursor.
    virtual QString storeName(const QString &code) = 0;
    // The CNPJ of the store the side panel is on (the first store after start-up).
    virtual QString currentStoreCnpj() = 0;
};

// The main window, or null before it exists (and in windows tested on their own).
MainForm *mainForm();

} // namespace tivra
