#pragma once
#include "base/notice.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <functional>

class QPrinter;
class QUrl;
class QWidget;

// Every piece of work a library calls but does not own, in one object: the main window's start-
// up steps, the other halves of the error form, the sender behind request entry, and the like.
// The program fills it once at start (wireServices in shell/services_wiring.cpp is where every
// wiring is found; what needs the main window follows there once it is up); an empty member
// means the owner is not in this build, and each caller says what it does then.
//
// The main window receives it as a constructor argument. The rest of the program reaches the
// same object through services(): the clock, the data layer's error reports and the error
// handler are called from everywhere, and threading a reference through every call would not
// make them clearer. Tests set the members they need and put them back when done.
namespace tivra {

class DialogService;
class MainForm;
class PageDocument;
class TBQSADSDataSource;
class TBqsFastReport;
class TForm;
struct ErrorContext;
struct FileChoice;
struct Holiday;
struct ScriptRun;
class Value;
using ValueList = QList<Value>;

struct Services
{
    // The main window's work done by other parts. Empty: the main window goes on as each
    // comment says.
    struct MainWindow
    {
        // Checks, creates and repairs the local tables before anything reads them (the splash
        // window). Empty: tables are used as they are.
        std::function<void(MainForm &, TBQSADSDataSource &)> checkTables;
        // Deletes the local data for a rebuild, asking first when `ask`; true when it deleted.
        // Empty: the rebuild is reported as not available.
        std::function<bool(MainForm &, bool ask)> deleteDatabase;
        // Reads the command line and any file it names, then takes the server directory.
        std::function<void(MainForm &)> readCommandLine;
        // Gives the installation its central and its stores' codes when it has none (an
        // installation file named on the command line, or the set-up window). Empty: the
        // installation is used as it is.
        std::function<void(MainForm &)> setUpInstallation;
        // Installs a waiting remote-support package; told whether stores exist.
        std::function<void(bool storesExist)> detectRemoteSupport;
        // Imports the e-mailed package named on the command line (aFiles).
        std::function<void(MainForm &)> importMailedPackage;
        // Connects to the central's server and opens the proposal selection (always: even with
        // no open proposal).
        std::function<void(MainForm &, bool always)> conectarPropostas;
        // Runs the download and import window for an option; for option 1, whether it imported
        // an agenda. Empty: nothing is downloaded and the answer is false.
        std::function<bool(MainForm &, int option)> downloadAndImport;
        // Runs the online refresh of a topic; true when it ended well.
        std::function<bool(MainForm &, const QString &topic)> refreshOnline;
        // Sends the unsent requests; true when they were sent.
        std::function<bool(MainForm &)> sendRequests;
        // At start: asks the central about order files a send left unconfirmed and marks sent
        // the requests it holds. Empty: the next send asks.
        std::function<void(MainForm &)> settleSends;
        // Asks the update server for another version and runs the live update; true when an
        // update was installed. Empty: "no newer version".
        std::function<bool(MainForm &)> liveUpdate;
        // The program-wide SQL console (Ctrl+F9).
        std::function<void(MainForm &)> sqlConsole;
        // The version history of the update server ("TIVRA.VVR"); empty when it cannot be had.
        std::function<QByteArray(MainForm &)> fetchVersionHistory;
        // Shows the update-check window with the news; mandatory shows only "OK". Modal result.
        std::function<int(MainForm &, const QString &news, bool mandatory)> showUpdateCheck;
        // Whether the development mode is on, whether the desktop has a notification area.
        // Empty: asked from the system. (The Ctrl key: keyboardModifiers below.)
        std::function<bool()> developmentMode;
        std::function<bool()> trayAvailable;
    };
    MainWindow mainWindow;

    // Every message box, question and modal window goes through this service (base/dialogs.h);
    // tests install a scripted one. The program's application installs the on-screen dialogs
    // (dialogs/dialogs_qt.h) at start. Null: nobody sees them (see dialogService()).
    DialogService *dialogs = nullptr;

    // The main window's local data source while it is open. Windows reach the database through
    // MDATASOURCE() (data/sql_helpers.h), which answers this; engine code takes the
    // db::Connection& its caller gives it. Null: no database is open (queries answer empty).
    TBQSADSDataSource *mainDataSource = nullptr;

    // The error form (message, the choices offered, the error log's path; the modal result).
    // Empty: nothing is shown.
    std::function<int(const QString &message, const QStringList &options, const QString &logFile)> errorForm;
    // What ends the program when the error handler itself fails. Empty: the program ends with 1.
    std::function<void()> fatalExit;
    // What the data layer and the main window know at the time of an error, for the error log.
    // Empty: those sections of the log are empty.
    std::function<ErrorContext()> errorContext;
    // The error form's "Enviar Notificação", "Atualizar Sistema" and "Chamar Suporte Técnico".
    // sendErrorLogs uploads the files (names in the folder), reporting a label and progress.
    std::function<void(const QStringList &files, const QString &folder,
                       const std::function<void(const QString &)> &label,
                       const std::function<void(int, int)> &progress)>
        sendErrorLogs;
    std::function<void()> updateProgram;
    std::function<void()> callSupport;
    // Whether the error form sent the logs in this run: it sends them once per run.
    bool errorLogsSent = false;

    // How a failure of the data layer is shown. Empty: it goes to the warning output.
    std::function<void(const QString &text, const QString &title)> dataError;
    // How the data layer tells the user something or asks a yes/no question on its way (a lock
    // another station holds, a table to rebuild) without showing anything itself. The defaults
    // put them through the program's dialogs (base/dialogs.h); a window or a test may put others.
    struct Prompts
    {
        NoticeSink tell;
        // yesFirst: "Sim" preselected; the answer is true for "Sim".
        std::function<bool(const QString &text, const QString &title, bool yesFirst)> ask;
        static Prompts onDialogs();
    };
    Prompts prompts = Prompts::onDialogs();
    // The Feriados table, for ISFERIADO called by name. Empty: nothing is a holiday.
    std::function<QList<Holiday>(const Value &dataSource)> holidays;
    // The lock server's lock, taken around a transaction when asked for. Empty: no lock server.
    struct LockServer
    {
        std::function<bool()> acquire; // false: not granted
        std::function<void()> release; // nothing when none is held
    };
    LockServer lockServer;

    // The desktop: opening a document with its program, the file-open dialog, the keyboard.
    // Empty: the desktop's own; but the file-open dialog and the warning sound are windows'
    // work (the program wires them), so without them no file is chosen and nothing sounds. The
    // keyboard is read only through heldModifiers() (base/keyboard.h) and VKCONTROL(), never
    // asked of the system elsewhere.
    std::function<bool(const QString &path)> openDocument;
    std::function<QString(const FileChoice &choice)> chooseFile;
    std::function<void()> beep;
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;
    // The window's help (F1). Empty: no help.
    std::function<void(QWidget &window)> openHelp;

    // The script module's runner of script files. Empty: scripts do not run.
    std::function<ScriptRun(const QString &text, const ValueList &args)> runScriptFile;
    // Prints a list shown by MSGARRAY ("Imprimir" is hidden without it).
    std::function<void(const Value &data, const QStringList &headers, const QString &title,
                       const QString &prompt)>
        printArray;
    // Opens the printout of the newest agenda (the download window's "Imprimir").
    std::function<void(QWidget *parent)> printAgenda;

    // The report component, its designer and print step, and the print preview's questions.
    struct Reports
    {
        // The program's report component, cleared and bound to a window (TForm::FastReport).
        // Empty: the report library is not in this build, and windows get no component.
        std::function<TBqsFastReport *(TForm &window)> forWindow;
        // The template designer for a run in design mode. Empty: the designer window.
        std::function<void(TBqsFastReport &report, const QString &file)> design;
        // Prints a run shown without preview. Empty: the printer the run names.
        std::function<bool(const PageDocument &doc, bool showDialog, const QString &printer, int copies)> print;
        // Whether the print preview offers "PDF" (false: the button is hidden).
        bool pdfExport = false;
        // The preview's PDF file to write (a suggested name is given; "" cancels). Empty: the
        // file dialog.
        std::function<QString(QWidget *parent, const QString &suggested)> pdfFile;
        // The preview's print dialog over `printer`; false cancels. Empty: the system's.
        std::function<bool(QWidget *parent, QPrinter &printer)> printDialog;
    };
    Reports reports;

    // What windows hand to the desktop.
    struct Desktop
    {
        // Opens an address; false when it could not. Empty: the user's browser.
        std::function<bool(const QUrl &url)> openUrl;
        // The user's desktop and documents folders as the platform names them, whether or not
        // they exist. Empty: the platform's standard locations.
        std::function<QString()> desktopFolder;
        std::function<QString()> documentsFolder;
    };
    Desktop desktop;

    // The update server's entry in use (1 "VERSOES", 2 "ATUALIZA") and the one switch from an
    // empty "ATUALIZA" to "VERSOES" a run allows (admin/update_server.h). Not a seam: the state
    // the update check and the live update share for the whole run.
    struct UpdateServer
    {
        int entry = 1;
        int fallbacks = 0;
        bool toldMissing = false; // a directory without the update entries is told once a run
    };
    UpdateServer updateServer;

    // Takes the place of the send routes (exchange/send_window.h, sendRequests) for every send of
    // the request windows; true when the requests were sent. Empty: the routes of the central.
    std::function<bool(QWidget *parent)> requestSender;

    // What only tests set: a fixed clock and the points where a test stops or watches a run.
    struct Tests
    {
        // The program's clock (base/clock.h). Empty: the system clock.
        std::function<QDateTime()> now;
        // The steady milliseconds that time-outs are measured on. Empty: the system's.
        std::function<qint64()> elapsedMs;
        // The pause between two tries of a lock another station holds. Empty: a real pause.
        std::function<void(int milliseconds)> lockPause;
        // Runs right after a request save has committed.
        std::function<void()> afterSaveCommit;
        // Runs between an order file's rename seen done and its requests' status update.
        std::function<void()> afterRename;
        // Runs between a send's order files written and read back.
        std::function<void()> afterOrderFilesWritten;
        // Receives every line of the debug log (base/diagnostics_log.h) besides its output.
        std::function<void(const QString &line)> debugLog;
        // Runs at each point of a move between backends ("<table>:<rows copied>",
        // "<table>:copiada", "concluida"), where a test stops it.
        std::function<void(const QString &point)> movePoint;
    };
    Tests tests;
};

// The program's services.
Services &services();

} // namespace tivra
