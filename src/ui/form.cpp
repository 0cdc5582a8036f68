/*
 * Base dialog for the program's windows. It tracks a start-up state that goes from New to Starting
 * during the first show and then to Started, and it refuses to close before start-up ends. Every
 * close passes through done(), which asks OnClose, saves the grid and window layouts and releases
 * the record, while ShowModal restores those layouts first. Layouts are stored in per-user files
 * in the schema folder, keyed by class name and, for grids, by grid name and suffix. Normal bounds
 * are tracked on every move and resize so that a maximised window can still save them.
 */
#include "ui/form.h"

#include "base/application.h"
#include "base/call_trace.h"
#include "base/diagnostics_log.h"
#include "base/dialogs.h"
#include "base/pastas.h"
#include "dialogs/run_modal.h"
#include "base/services.h"
#include "ui/controls/next_control.h"
#include "ui/fit_content.h"
#include "ui/form_layout.h"
#include "ui/grid_layout.h"
#include "ui/layout_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTableView>

namespace tivra {

namespace {

// A layout saved on a screen that is gone would put the window where nobody can reach it.
QRect onSomeScreen(const QRect &bounds)
{
    // A layout that overlaps any screen's available area is kept. Otherwise it keeps its size and
    // is centred on the primary screen, and with no screens nothing moves.
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->availableGeometry().intersects(bounds))
            return bounds;
    }
    if (screens.isEmpty())
        return bounds;
    QRect moved = bounds;
    moved.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return moved;
}

} // namespace

TForm::TForm(const QString &className, QWidget *parent, const QVariant &operation)
    : QDialog(parent), Operacao(operation), className_(className)
{
    setObjectName(className);
    // Queued, so the first UpdateState runs from the event loop after construction, derived
    // classes included, has finished.
    RequestState(false);
}

TForm::~TForm() { state_ = Freeing; }

void TForm::SetLTransporta(bool pick)
{
    pick_ = pick;
    RequestState();
}

void TForm::SetAllways(bool always)
{
    always_ = always;
    const bool visible = isVisible();
    // Changing window flags hides a visible widget, so it is shown again. The attribute keeps that
    // show from taking focus, and it is cleared so that later shows activate normally.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, always);
    if (visible)
        show();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TForm::AddGrid(const QString &member, const QString &suffix)
{
    grids_.append({member, suffix});
}

int TForm::ShowModal(std::optional<bool> pick)
{
    TIVRA_TRACE("TFORM:SHOWMODAL");
    if (pick)
        SetLTransporta(*pick);
    // Layouts are restored before the modal loop starts.
    Restaura();
    return runModal(*this);
}

int TForm::FmRun(TForm &window, bool pick)
{
    const int result = window.ShowModal(pick);
    // Only result 1 copies Cargo into fmRet.
    if (result == 1)
        fmRet = window.Cargo;
    return result;
}

int TForm::Run(TForm &window, bool pick) { return window.ShowModal(pick); }

void TForm::confirmPick(const QVariant &value)
{
    // Cargo is set before done(1), so it keeps the value even if OnClose refuses the close.
    Cargo = value;
    done(1);
}

void TForm::ForceFocus(QWidget *control)
{
    QPointer<QWidget> target = control;
    // Focus moves only after the current event is handled; QPointer skips the move if the control
    // was deleted in the meantime.
    QMetaObject::invokeMethod(
        this, [target] {
            if (target)
                target->setFocus();
        },
        Qt::QueuedConnection);
}

bool TForm::GoNextControl(int key, bool backward)
{
    QWidget *current = focusWidget();
    // Only forward moves ask NextControl. A resolved widget gets focus; when none is resolved, a
    // valid answer is returned in place of Qt's tab order.
    if (!backward && current && NextControl::has(current)) {
        QVariant answer;
        if (QWidget *next = NextControl::resolve(current, key, &answer)) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (answer.isValid())
            return answer.toBool();
    }
    return QDialog::focusNextPrevChild(!backward);
}

// Qt calls this for Tab and Backtab, and both are treated as Tab, moving backward when next is
// false.
bool TForm::focusNextPrevChild(bool next) { return GoNextControl(Qt::Key_Tab, !next); }

// The alert lasts 500 ms per count, with at least one: a count of 3 gives 1500 ms, and 0 gives 500
// ms.
void TForm::FlashForm(int count) { QApplication::alert(this, qMax(1, count) * 500); }

void TForm::RequestState(bool now)
{
    if (!now) {
        // Posted with this as its context, so the call is dropped if the form is deleted first.
        QMetaObject::invokeMethod(this, [this] { RequestState(true); }, Qt::QueuedConnection);
        return;
    }
    UpdateState();
    Q_EMIT stateRequested();
}

QString TForm::GetNameSchema() const
{
    return GETPATHSCHEMA() + CNOMEUSU() + u'_' + className_ + QStringLiteral(".form");
}

QString TForm::gridSchemaName(const QString &member, const QString &suffix) const
{
    // The member and suffix follow the class name directly: for user u1, class TFmCli, member grid
    // and suffix 2, the name ends in u1_TFmCligrid2.grid.
    return GETPATHSCHEMA() + CNOMEUSU() + u'_' + className_ + member + suffix
           + QStringLiteral(".grid");
}

QString TForm::layoutText() const
{
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized
                                           | Qt::WindowFullScreen));
    FormLayout layout;
    // When the window is maximised, minimised or full screen, the last recorded normal bounds are
    // saved instead of the current geometry.
    layout.bounds = normal || !normalBounds_.isValid() ? QRect(pos(), size()) : normalBounds_;
    layout.state = isMinimized() ? u'M' : isMaximized() ? u'X' : u'N';
    // Lower case marks a hidden window; RestoreState shows the window for upper-case letters and
    // hides it for lower-case ones.
    if (!isVisible())
        layout.state = layout.state.toLower();
    return encodeFormLayout(layout);
}

void TForm::RestoreState(const QString &text, bool boundsOnly)
{
    const std::optional<FormLayout> layout = decodeFormLayout(text);
    if (!layout)
        return;
    const QRect bounds = onSomeScreen(layout->bounds);
    // Maximised and minimised are cleared first so that the move and resize apply to the normal
    // geometry.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    move(bounds.topLeft());
    resize(bounds.size());
    normalBounds_ = bounds;
    if (boundsOnly)
        return;
    // A window saved minimised opens at its normal bounds.
    if (layout->state.toUpper() == u'X')
        setWindowState(windowState() | Qt::WindowMaximized);
    if (layout->state.isUpper())
        show();
    else
        hide();
}

void TForm::RestoreForm()
{
    const QString name = GetNameSchema();
    if (!QFile::exists(name)) {
        // Earlier versions kept the layout in the temporary folder, without the user prefix.
        const QString old = QDir::temp().filePath(className_ + QStringLiteral(".form"));
        if (QFile::exists(old)) {
            // The schema folder is created first, since the copy cannot write into a missing
            // folder.
            QDir().mkpath(GETPATHSCHEMA());
            QFile::copy(old, name);
        }
    }
    if (QFile::exists(name))
        RestoreState(readLayoutFile(name), false);
}

void TForm::SaveForm() { writeLayoutFile(GetNameSchema(), layoutText()); }

void TForm::Restaura()
{
    for (const auto &[member, suffix] : std::as_const(grids_)) {
        const QString name = gridSchemaName(member, suffix);
        // A grid is restored only when a child with that object name and its layout file both
        // exist.
        if (auto *grid = findChild<QTableView *>(member); grid && QFile::exists(name))
            applyGridLayout(*grid, readLayoutFile(name));
    }
    if (AutoSave)
        RestoreForm();
}

void TForm::SalvaJanela()
{
    for (const auto &[member, suffix] : std::as_const(grids_)) {
        if (auto *grid = findChild<QTableView *>(member))
            writeLayoutFile(gridSchemaName(member, suffix), gridLayoutText(*grid));
    }
    if (AutoSave)
        SaveForm();
}

void TForm::forceClose(int result)
{
    // Skips OnClose and saving, but closeAllowed still applies. The flag is cleared so that later
    // closes take the normal path.
    forced_ = true;
    done(result);
    forced_ = false;
}

bool TForm::closeAllowed()
{
    // Closing is refused until start-up ends, unless the application sets naoBloqueiaform; each
    // refusal is logged with the call stack.
    if (state_ >= Started)
        return true;
    if (const TApplication *app = currentApplication(); app && app->naoBloqueiaform)
        return true;
    debugLog(QStringLiteral("O FORM ") + className_
             + QStringLiteral("] NÃO PODE SER FECHADO PORQUE AINDA ESTÁ COM STATUS: eStarting\r\n")
             + PPILHA());
    return false;
}

// QDialog routes accept, reject and Escape through here. Layouts are saved only after OnClose lets
// the close go ahead.
void TForm::done(int result)
{
    TIVRA_TRACE("TFORM:WMCLOSE");
    if (!closeAllowed())
        return;
    if (!forced_) {
        if (!OnClose())
            return;
        SalvaJanela();
    }
    DesbloqueiaRegistro();
    QDialog::done(result);
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (state_ != New)
        return;
    // A caption that only repeats the class name is no caption.
    if (windowTitle().compare(className_.mid(1), Qt::CaseInsensitive) == 0)
        setWindowTitle(QString());
    state_ = Starting;
    struct Started
    {
        int &state;
        // Even when the start-up step fails the window must become closable.
        ~Started() { state = TForm::Started; }
    } started{state_};
    fitToContent(*this);
    TIVRA_TRACE("TFORM:ONSTARTING");
    OnStarting();
    // The start-up filled the grids: their columns fit the rows now in sight.
    const QPointer<TForm> self(this);
    QMetaObject::invokeMethod(
        this, [self] {
            if (self)
                fitToContent(*self);
        },
        Qt::QueuedConnection);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    // F1, as everywhere, and Ctrl+F1 as the program has always had it (Shift may be held too).
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & ~(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier))) {
        // The window's help page belongs to the help window's module (Services::openHelp).
        if (const auto &openHelp = services().openHelp)
            openHelp(*this);
        // Accepted even with no help hook set.
        event->accept();
        return;
    }
    // Ctrl+P is consumed only when ImpressaoPadrao returns true; otherwise it goes on to QDialog.
    if (event->key() == Qt::Key_P && event->modifiers() == Qt::ControlModifier && ImpressaoPadrao()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm::keepNormalBounds()
{
    // Only normal-state geometry is recorded.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        normalBounds_ = QRect(pos(), size());
}

void TForm::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    keepNormalBounds();
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    keepNormalBounds();
}

TBqsFastReport *TForm::FastReport()
{
    const auto &forWindow = services().reports.forWindow;
    // Null when no report hook is set.
    return forWindow ? forWindow(*this) : nullptr;
}

} // namespace tivra
