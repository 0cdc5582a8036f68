#pragma once
#include <QDialog>
#include <QList>
#include <QPair>
#include <QRect>
#include <QVariant>

#include <functional>
#include <optional>

// TForm: the base of every window of the program. It adds
// - the start-up step: OnStarting() runs once, after the first show; until it has returned the
//   window refuses to close (nFormState 0 new, 2 starting, 4 started, 512 being freed);
// - layout files in the Schema folder: "BQS_<class>.form" for the window (with AutoSave) and
//   "BQS_<class><grid><suffix>.grid" for each grid registered with AddGrid (always);
// - pick mode: a window opened with lTransporta true puts the chosen value in Cargo and closes
//   with result 1 (confirmPick); FmRun() opens such a window and keeps its Cargo in fmRet;
// - Esc closes (as "Cancelar"), Ctrl+F1 opens the window's help page, always-on-top, flashing,
//   a state refresh now or after the current event (RequestState).
//
// A window: class TMyWindow : public TForm { TMyWindow(QWidget *parent)
//   : TForm(QStringLiteral("TMyWindow"), parent) { ...controls...; AutoSave = true;
//   AddGrid(QStringLiteral("oDbBrowse1")); } protected: void OnStarting() override; };
// Open it modally with ShowModal() (through the dialog service, so tests can drive it).
namespace tivra {

class TBqsFastReport;

class TForm : public QDialog
{
    Q_OBJECT
public:
    enum State { New = 0, Starting = 2, Started = 4, Freeing = 512 };

    // className names the layout files and the help page; it is also the objectName.
    explicit TForm(const QString &className, QWidget *parent = nullptr,
                   const QVariant &operation = QVariant());
    ~TForm() override;

    QString className() const { return className_; }
    int nFormState() const { return state_; }

    // Members the windows share.
    QVariant IDBlock;
    bool lSoConsulta = false;
    QString TituloHelp;
    bool configuraAjuda = true;
    bool lCancel = false;
    bool AutoSave = false;
    QVariant Operacao;
    QString Fr3Nome;
    QVariant fmRet;
    QVariant Cargo;

    bool lTransporta() const { return pick_; }
    void SetLTransporta(bool pick);
    bool lAllways() const { return always_; }
    void SetAllways(bool always);

    // Registers the grid (a QTableView child of that objectName) for its layout file.
    void AddGrid(const QString &member, const QString &suffix = QString());
    QList<QPair<QString, QString>> aGridSave() const { return grids_; }

    // Restores the layouts, then runs the window modally; `pick` sets lTransporta first.
    int ShowModal(std::optional<bool> pick = std::nullopt);
    // Opens `window` (built with this window as parent) modally in pick mode; a result of 1
    // keeps its Cargo in fmRet.
    int FmRun(TForm &window, bool pick = true);
    int Run(TForm &window, bool pick = true);
    // In pick mode: the chosen value goes into Cargo and the window closes with result 1.
    void confirmPick(const QVariant &value);

    void ForceFocus(QWidget *control);
    // Tab and Enter: going forward from a control with a next control (ui/controls/next_control.h)
    // follows it; otherwise, and always going back, the usual focus order applies.
    bool GoNextControl(int key, bool backward = false);
    void FlashForm(int count = 10);
    // With now false the refresh runs after the current event.
    void RequestState(bool now = true);

    // The program's report component, cleared and bound to this window for a new run
    // (Services::reports.forWindow); null without the report library.
    TBqsFastReport *FastReport();

    QString GetNameSchema() const;
    QString gridSchemaName(const QString &member, const QString &suffix) const;
    // The layout text of the window now: its normal bounds and state.
    QString layoutText() const;
    void RestoreState(const QString &text, bool boundsOnly = false);
    void RestoreForm();
    void SaveForm();
    void Restaura();
    void SalvaJanela();

    // Keep and load the values of the named controls in the application's settings file
    // (section: the class name; key: the control's name): checkable controls as logicals, the
    // others by their value. Names that are no control of the window are skipped.
    void SalvaParametrosINI(const QStringList &names);
    void CarregaParametrosINI(const QStringList &names);

    // Closes without asking OnClose and without saving layouts; the start-up guard still holds.
    void forceClose(int result = QDialog::Rejected);

    // The record-lock pair has no lock to take with this data layer.
    bool BloqueiaRegistro() { return true; }
    void DesbloqueiaRegistro() {}

    void done(int result) override;

Q_SIGNALS:
    // Emitted by RequestState, for controls whose enabled or visible state depends on others.
    void stateRequested();

protected:
    // Runs once, after the first show; the window cannot close until it returns.
    virtual void OnStarting() {}
    // Asked before an ordinary close; false keeps the window open.
    virtual bool OnClose() { return true; }
    // Re-evaluates the controls' states.
    virtual void UpdateState() {}
    // Ctrl+P: a window's standard printout; false lets the key through.
    virtual bool ImpressaoPadrao() { return false; }

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool closeAllowed();
    void keepNormalBounds();

    QString className_;
    int state_ = New;
    bool pick_ = false;
    bool always_ = false;
    bool forced_ = false;
    QList<QPair<QString, QString>> grids_;
    QRect normalBounds_;
};

} // namespace tivra
