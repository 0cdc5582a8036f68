/*
 * Shows the start-up splash and runs the database check from it. Showing it starts a single-shot
 * timer. The first tick offers the complete wipe when F2 was pressed, checks the database's
 * integrity, marks a file database in use and checks every local table with progress on the bar.
 * It then rewires the same timer to a second tick that allows closing, waits and accepts. Until
 * that second tick PodeFechar is false, so closing and Escape are refused.
 */
#include "ui/splash_window.h"

#include "base/application.h"
#include "base/dev_mode.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "base/keyboard.h"
#include "base/main_form.h"
#include "dialogs/run_modal.h"
#include "data/catalogue/local_catalogue.h"
#include "data/structure/database_backup.h"
#include "data/db/database.h"
#include "data/structure/start_check.h"
#include "data/wipes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace tivra {

namespace {

QLabel *label(const QString &text, const QString &family, int points, const QString &style = QString())
{
    auto *l = new QLabel(text);
    QFont font(family, points);
    font.setBold(true);
    l->setFont(font);
    l->setStyleSheet(style);
    return l;
}

QString versionText()
{
    if (TApplication *app = currentApplication())
        return app->cVersion;
    return QCoreApplication::applicationVersion();
}

// Ctrl and Shift held together stop the check after the table under way.
bool ctrlShiftHeld()
{
    // Both modifiers must be held; either one alone lets the check go on.
    const Qt::KeyboardModifiers held = heldModifiers();
    return held.testFlag(Qt::ControlModifier) && held.testFlag(Qt::ShiftModifier);
}

} // namespace

TSlashTVS::TSlashTVS(db::Connection &db, IniFile &ini, QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), db_(db), ini_(ini)
{
    setObjectName(QStringLiteral("TSlashTVS"));
    setWindowTitle(QStringLiteral("TIVRA - Apoio às Compras")); // the taskbar shows it while the splash is up
    setModal(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto *upper = new QWidget;
    upper->setStyleSheet(QStringLiteral("background: white"));
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->addWidget(label(QStringLiteral("TIVRA"), QStringLiteral("Tahoma"), 24));
    upperLayout->addWidget(label(QStringLiteral("Apoio às Compras"), QStringLiteral("Tahoma"), 12));
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(label(QStringLiteral("Versão"), QStringLiteral("MS Sans Serif"), 10));
    QLabel *version = label(versionText(), QStringLiteral("MS Sans Serif"), 10);
    version->setObjectName(QStringLiteral("version"));
    versionRow->addWidget(version);
    versionRow->addStretch();
    upperLayout->addLayout(versionRow);
    upperLayout->addWidget(new QLabel(QStringLiteral("Sistema de Integração à Central de Negócios")));

    auto *lower = new QWidget;
    lower->setStyleSheet(QStringLiteral("background: #1f4e8c"));
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->addWidget(label(QStringLiteral("Sistemas TIV"), QStringLiteral("Arial"), 26, QStringLiteral("color: white")));

    auto *bottom = new QHBoxLayout;
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("LogoBQS"));
    bottom->addWidget(logo);
    QLabel *badge = label(QStringLiteral("12 Anos"), QStringLiteral("Courier New"), 9,
                          QStringLiteral("color: white; background: #8b0000; padding: 2px"));
    badge->setAlignment(Qt::AlignCenter);
    bottom->addWidget(badge);
    bottom->addStretch();
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setTextVisible(false);
    progress_->setRange(0, 0); // busy until the check counts its tables
    bottom->addWidget(progress_);

    bottom->setContentsMargins(6, 6, 6, 6);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(upper);
    layout->addWidget(lower);
    layout->addLayout(bottom);

    // With zero, SYSWAIT returns at once in closeTick.
    if (ISDESENVOLVIMENTO())
        closeWaitMs = 0; // developers do not wait for the logo
    // Placed before it is shown: a window manager would otherwise put it over the main window,
    // which is not on screen yet.
    centre();
    // One timer serves both ticks; single-shot, so each tick runs once.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TSlashTVS::firstTick);
    // Copied into the checker only when CheckDBF runs, so a caller may replace it before the first
    // tick.
    stopRequested = ctrlShiftHeld;
}

TSlashTVS::~TSlashTVS() = default;

void TSlashTVS::setTray(bool tray)
{
    tray_ = tray;
    if (!tray)
        return;
    // Without the layout's constraint the fixed 0×0 size holds.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setFixedSize(0, 0);
    // Top centre of the primary screen; with no screen it stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center().x(), screen->geometry().top());
}

// The first thing a start shows: in the middle of the screen, wherever the main window is.
void TSlashTVS::centre()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // A tray start keeps its zero size and the place setTray gave it.
    if (!screen || tray_)
        return;
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TSlashTVS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    centre();
    // A later show only centres again; the check starts once per window.
    if (started_)
        return;
    started_ = true;
    timer_.start(firstTickMs);
}

void TSlashTVS::keyPressEvent(QKeyEvent *event)
{
    // F2 is only remembered here; firstTick acts on it, so it counts only if pressed before the
    // first tick fires.
    if (event->key() == Qt::Key_F2) {
        Key = kF2;
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSlashTVS::closeEvent(QCloseEvent *event)
{
    // Refused until closeTick sets PodeFechar, so the window cannot be closed during the check.
    if (PodeFechar)
        event->accept();
    else
        event->ignore();
}

void TSlashTVS::reject()
{
    // Escape reaches here and does nothing until closing is allowed.
    if (PodeFechar)
        QDialog::reject();
}

void TSlashTVS::firstTick()
{
    // The offered wipe runs before the integrity check, so the check sees the database as the wipe
    // left it.
    if (Key == kF2)
        ChamaFuncaoparaRecriar();
    const backup::IntegrityReport integrity = backup::checkAtStart(db_).integrity;
    // A failed start check is reported and the tables are not checked; the splash still goes on to
    // close.
    if (integrity.ok) {
        // Only a file database is marked, and the mark lasts as long as this window.
        if (!db_.isServer())
            inUse_ = std::make_unique<backup::UseMarker>(db_.path());
        CheckDBF();
    } else {
        MsgStop(integrity.message, QStringLiteral("BQS"));
    }
    progress_->setRange(0, 0); // the waits before closing
    // Drops the firstTick connection first, so the second timeout does not run the check again.
    disconnect(&timer_, &QTimer::timeout, this, nullptr);
    connect(&timer_, &QTimer::timeout, this, &TSlashTVS::closeTick);
    timer_.start(closeTickMs);
}

void TSlashTVS::closeTick()
{
    PodeFechar = true;
    // With the defaults the splash stays up 1 s after showing, then through the check, then 1 s
    // and 2 s more.
    SYSWAIT(closeWaitMs);
    accept();
}

bool TSlashTVS::CheckDBF(const QString &argument)
{
    // Each call replaces the previous checker and its declarations.
    oChk = std::make_unique<TChkStru>();
    declareLocalTables(*oChk);
    // Case-insensitive; it returns before the progress hook or the check is set up.
    if (argument.compare(QLatin1String("RETORNA"), Qt::CaseInsensitive) == 0)
        return true;
    oChk->progress = [this](int done, int total, const QString &) {
        // The maximum is set on every report, so 3 of 40 shows 3/40 although the bar started busy
        // at 0..0.
        progress_->setMaximum(total);
        progress_->setValue(done);
        QCoreApplication::processEvents();
    };
    oChk->stopRequested = stopRequested;
    oChk->developmentMode = ISDESENVOLVIMENTO();
    return oChk->CHKSTT(db_);
}

bool TSlashTVS::DeleteBD(bool ask)
{
    if (ask && !MsgNoYes(QStringLiteral("Atenção: Este procedimento irá apagar todas as informações relativas às "
                                        "solicitações de compra , Notas Fiscais, contas a pagar...\r\n\r\n"
                                        "Aconselhamos fazer isto somente sob orientação da BREVANO Quilm Software"),
                         QStringLiteral("ATENÇÃO")))
        return false;
    // The full check, which the start leaves out: a damaged file is not rewritten.
    const backup::IntegrityReport integrity = backup::checkIntegrity(
        db_, backup::CheckDepth::Full, QStringLiteral("O banco de dados não será reconstruído."));
    if (!integrity.ok) {
        MsgStop(integrity.message, QStringLiteral("ATENÇÃO"));
        return false;
    }
    MainForm *main = mainForm();
    if (main)
        main->LimpandoBD = true;
    // Fills oChk with the declarations the wipe works from, without checking tables.
    CheckDBF(QStringLiteral("RETORNA"));
    QString error;
    if (!wipeDatabase(db_, *oChk, ini_, &error)) {
        // Reset only on failure; on success the flag stays set.
        if (main)
            main->LimpandoBD = false;
        MsgStop(error, QStringLiteral("ATENÇÃO"));
        return false;
    }
    if (main) {
        main->uProduto = ini_.value(QStringLiteral("Atualiza"), QStringLiteral("LISTA"), QString());
        main->uPauta = ini_.value(QStringLiteral("Atualiza"), QStringLiteral("Pauta"), QString());
    }
    return true;
}

bool TSlashTVS::ChamaFuncaoparaRecriar()
{
    if (!MsgNoYes(QStringLiteral("Você pressionou a tecla F2\r\nTem certeza que deseja remover todas as tabelas "
                                 "do sistema TIVRA?"),
                  QStringLiteral("BQS")))
        return false;
    QString error;
    if (!wipeAllTables(db_, ini_, &error)) {
        MsgStop(error, QStringLiteral("BQS"));
        return false;
    }
    return true;
}

void TSlashTVS::SYSWAIT(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::unique_ptr<TSlashTVS> runStartupSplash(MainForm &main, db::Connection &db)
{
    auto splash = std::make_unique<TSlashTVS>(db, main.oIni(), main.window());
    splash->setTray(main.lTray);
    runModal(*splash);
    // Handed back after the modal run ends; the caller keeps it, and with it the in-use mark.
    return splash;
}

} // namespace tivra
