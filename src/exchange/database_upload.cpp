/*
 * A small progress window that snapshots the local database, zips it into an archive named after
 * the store and the date, and uploads it by FTP. Control runs on single-shot timers: OnStarting
 * arms oTimer2, Timer2Timer packs the archive and arms oTimer1, and Timer1Timer calls IniciaEnvio
 * to connect, send and close the window. The cancel button only sets lCancel. That flag is read
 * between steps and by the transfer's cancel callback, so a cancel takes effect at the next check.
 * cNameZip is set in Timer2Timer and used by both the pack and send steps.
 */
#include "exchange/database_upload.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/clock.h"
#include "base/dev_mode.h"
#include "base/dialogs.h"
#include "base/error_secrets.h"
#include "base/main_form.h"
#include "base/main_form_functions.h"
#include "base/server_directory.h"
#include "comm/ftp_client.h"
#include "comm/ftp_file.h"
#include "comm/transfer_failure.h"
#include "data/db/snapshot.h"
#include "exchange/notices.h"
#include "platform/zip_file.h"
#include "ui/controls/t_btn_bmp.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <climits>

namespace tivra {

namespace {

const QString kRemoteFolder = QStringLiteral("/TIVRA/ANALISE/");

} // namespace

TEnviaBD::TEnviaBD(MainForm &main, QWidget *parent) : TForm(QStringLiteral("TEnviaBD"), parent), main_(main)
{
    setWindowTitle(QStringLiteral("Análise de Banco de Dados"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    QFont font(QStringLiteral("Tahoma"), 10);
    font.setBold(true);
    Status->setFont(font);
    Status->setStyleSheet(QStringLiteral("color: blue;"));
    layout->addWidget(Status);
    oProgressBar1 = new QProgressBar(this);
    oProgressBar1->setObjectName(QStringLiteral("oProgressBar1"));
    layout->addWidget(oProgressBar1);
    oBtnBmp1 = new TBtnBmp(QStringLiteral("Cancelar"), this);
    oBtnBmp1->setObjectName(QStringLiteral("oBtnBmp1"));
    oBtnBmp1->setFlat(true);
    layout->addWidget(oBtnBmp1, 0, Qt::AlignRight);
    connect(oBtnBmp1, &QAbstractButton::clicked, this, [this] { BtnBmp1Click(); });
    setFixedSize(417, 117);
    // Both timers are single-shot and are started with 0 ms, so each step runs from the event loop
    // after the previous handler has returned.
    oTimer1.setSingleShot(true);
    oTimer2.setSingleShot(true);
    connect(&oTimer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(&oTimer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

TEnviaBD::~TEnviaBD() = default;

QString TEnviaBD::archiveName(const QString &cnpj, const QDate &today)
{
    // A CNPJ stored with its punctuation keeps only its figures: a "/" would name a folder.
    QString figures = cnpj;
    // Only letters, digits and blanks are kept, so "12.345.678/0001-90" becomes "12345678000190".
    figures.remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z ]")));
    // leftJustified pads a shorter result with blanks up to 14 characters but never cuts a longer
    // one, so "123" is followed by eleven blanks before the "_".
    return QStringLiteral("BKP") + figures.leftJustified(14, u' ') + u'_' + today.toString(QStringLiteral("yyyyMMdd"))
           + QStringLiteral(".ZIP");
}

void TEnviaBD::Set(const QString &text, bool box)
{
    Status->setText(text);
    // repaint paints at once, because the steps run without going back to the event loop between
    // their messages.
    Status->repaint();
    if (box)
        MsgInfo(text);
}

void TEnviaBD::OnStarting()
{
    Set(QStringLiteral("Compactando arquivos...."));
    // The work starts once the window shows.
    oTimer2.start(0);
}

// This only records the answer; the running step sees lCancel at its next check.
void TEnviaBD::BtnBmp1Click() { lCancel = MsgNoYes(QStringLiteral("Deseja cancelar o processo"), CNOMEUSU()); }

bool TEnviaBD::pack()
{
    const TApplication &app = Application();
    // The database is packed as it stood at one moment, while the program and other stations
    // may go on writing; the archive holds that copy under the database's own name.
    QTemporaryDir work;
    // If the temporary folder cannot be made, pack returns false and the caller shows the alert.
    if (!work.isValid())
        return false;
    const QString copy = work.filePath(QStringLiteral("tivra.db"));
    QString error;
    if (!db::snapshotDatabase(QDir(app.cDirectory).filePath(QStringLiteral("tivra.db")), copy, error)) {
        qWarning().noquote() << "cópia do banco de dados para análise:" << error;
        return false;
    }
    const QStringList files{copy};
    // The bar counts files: it reads 0 of 1 until the zip reports the snapshot.
    oProgressBar1->setMaximum(int(files.size()));
    oProgressBar1->setValue(0);
    TEZipFile zip;
    zip.cFileName = QDir(app.cDirectory).filePath(cNameZip);
    zip.nCompressionLevel = TEZipFile::pkBEST;
    zip.lIncludePath = false;
    for (const QString &file : files)
        zip.AddFile(file);
    // The lambda keeps its own count and adds one for each file the zip reports; processEvents
    // lets the cancel button be pressed while compressing.
    zip.OnChangeFile = [this, done = 0](const QString &, int, int) mutable {
        oProgressBar1->setValue(++done);
        QCoreApplication::processEvents();
    };
    if (!zip.Run()) {
        qWarning().noquote() << "arquivo do banco de dados para análise:" << zip.cLastError;
        return false;
    }
    // The bar is set to full even if the zip reported fewer files.
    oProgressBar1->setValue(oProgressBar1->maximum());
    return true;
}

void TEnviaBD::Timer2Timer()
{
    oTimer2.stop();
    Set(QStringLiteral("Compactando arquivos...."));
    cNameZip = archiveName(main_.currentStoreCnpj(), clock::today());
    // An archive with the same name, left from an earlier run that day, is removed first, so the
    // zip starts from nothing.
    QFile::remove(QDir(Application().cDirectory).filePath(cNameZip));
    if (!pack()) {
        MsgAlert(QStringLiteral("Não foi possível gerar o arquivo do BD"), QStringLiteral("Banco de Dados"));
        return;
    }
    // A cancel made while packing closes the window before any connection is opened.
    if (lCancel) {
        forceClose();
        return;
    }
    Set(QStringLiteral("Iniciando conexão..."));
    oTimer1.start(0);
}

void TEnviaBD::Timer1Timer()
{
    oTimer1.stop();
    IniciaEnvio();
}

void TEnviaBD::IniciaEnvio()
{
    TApplication &app = Application();
    const QString archive = QDir(app.cDirectory).filePath(cNameZip);
    // Every exit from IniciaEnvio goes through end, which closes the window.
    const auto end = [this] { forceClose(); };

    Set(QStringLiteral("Aplicando configurações de conexão"));
    FtpOptions options;
    // Settings from the ini file are applied first; the server directory entry then sets the user,
    // the password and the host.
    if (app.oIni)
        options.applySettings(app.InternetCFG, *app.oIni);
    // Without a server directory, cSErver keeps whatever it already held; if that is empty, the
    // connect step below stops.
    if (const TLoginXPZ *servers = main_.oServers()) {
        const GHTSofts entry = servers->Get(QStringLiteral("TIVRA"));
        cSErver = entry.Servidor->FTP();
        options.user = entry.Servidor->Login;
        options.password = entry.Servidor->Pass;
        registerSecret(options.password);
        BasePath = entry.Path;
        // The directory has no entry for the upload (the user was told which): no host to try.
        if (entry.Servidor->Dns.trimmed().isEmpty()) {
            Set(QStringLiteral("O arquivo de servidores não tem a entrada \"TIVRA\""));
            return end();
        }
    }
    options.host = cSErver;
    if (app.oIni)
        options.tlsSeen = FtpOptions::hasSpokenTls(*app.oIni, options.host);

    Set(QStringLiteral("Abrindo internet"));
    oFTP = std::make_unique<FtpClient>(options);
    if (!oFTP->open()) {
        Set(QStringLiteral("Não foi possível abrir uma conexão de interent"), true);
        return end();
    }
    Set(QStringLiteral("Conectando ao site de FTP"));
    // Because of short-circuit order, connect is never called when there is a cancel or an empty
    // host. Only the cancel case closes without logging or a message.
    if (lCancel || cSErver.isEmpty() || oFTP->connect() != FtpClient::Outcome::Ok) {
        if (!lCancel) {
            logTransferFailure(oFTP->errorCode(), oFTP->libraryText(), oFTP->address());
            Set(QStringLiteral("Não foi possível conectar ao servidor FTP"), true);
        }
        return end();
    }

    TFtpFile transfer(oFTP.get());
    transfer.notice = showNotice;
    // The maximum is the archive size in bytes, capped at INT_MAX because QProgressBar takes an
    // int; each send callback value is capped the same way.
    oProgressBar1->setMaximum(int(qMin<qint64>(QFileInfo(archive).size(), INT_MAX)));
    oProgressBar1->setValue(0);
    oProgressBar1->show();
    transfer.bOnSend = [this](qint64 done, qint64) {
        oProgressBar1->setValue(int(qMin<qint64>(done, oProgressBar1->maximum())));
        oProgressBar1->repaint();
    };
    // The transfer polls lCancel through this callback, so a cancel made during the send can stop
    // it.
    transfer.bOnCancel = [this] { return lCancel; };
    Set(QStringLiteral("Enviando Banco de Dados"));
    const bool sent = transfer.Send(archive, kRemoteFolder + cNameZip, !lCancel);
    oFTP->close();
    if (sent)
        Set(QStringLiteral("Banco de Dados enviado com sucesso"), true);
    else if (!lCancel)
        Set(QStringLiteral("Erro ao enviar Banco de Dados..."), true);
    // developmentMode may be empty and is called only when set; if it returns true, the archive is
    // kept.
    if (!(developmentMode && developmentMode()))
        QFile::remove(archive);
    end();
}

void registerDatabaseUploadWindow()
{
    ClassRegistry::instance().addWindow(QStringLiteral("TEnviaBD"), [](QWidget *parent) -> QWidget * {
        MainForm *main = mainForm();
        // The factory returns null when there is no main window, because the window needs one for
        // the store's CNPJ and the server directory.
        if (!main)
            return nullptr;
        auto *window = new TEnviaBD(*main, parent);
        // ISDESENVOLVIMENTO is stored as the callback, so the development check happens only when
        // the archive is about to be removed.
        window->developmentMode = ISDESENVOLVIMENTO;
        return window;
    });
}

} // namespace tivra
