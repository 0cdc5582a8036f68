/*
 * Builds a help window for another window: a white band with that window's title, a save notice
 * and Sair, above two tabs. Each tab holds a rich-text editor loaded from <class>.hpu or
 * <class>.hpp in the application folder. page() builds each tab and its toolbar, and sets the
 * editor through the pointer it is passed, so user_ and standard_ are filled during construction.
 * save() writes one editor back to its own file. ACIONAHELP finds the window that holds a control
 * and shows this window modally for it.
 */
#include "ui/helpers/help_window.h"

#include "base/application.h"
#include "base/dev_mode.h"
#include "base/dialogs.h"
#include "base/keyboard.h"
#include "base/rtf_reader.h"
#include "base/rtf_writer.h"
#include "dialogs/run_modal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivra {

namespace {

// 8 * 1024 * 1024 bytes, the 8 MB that the refusal message names.
constexpr qint64 kLargestPage = 8 * 1024 * 1024;

// Takes the first non-empty of: the TForm's own help title, the window caption, the text of its
// label oBanner1. A widget that is not a TForm skips the first step.
QString titleOf(QWidget &window)
{
    if (auto *form = qobject_cast<TForm *>(&window); form && !form->TituloHelp.isEmpty())
        return form->TituloHelp;
    if (!window.windowTitle().isEmpty())
        return window.windowTitle();
    if (auto *banner = window.findChild<QLabel *>(QStringLiteral("oBanner1")))
        return banner->text();
    return {};
}

// The window's class as the help files are named by it.
QString classOf(QWidget &window)
{
    // Example: a window with object name "fmClientes" uses fmClientes.hpu and fmClientes.hpp; a
    // window with no object name uses its C++ class name.
    return window.objectName().isEmpty() ? QString::fromLatin1(window.metaObject()->className()) : window.objectName();
}

} // namespace

TFmAcionaHelp::TFmAcionaHelp(QWidget &window, QWidget *parent)
    : TForm(QStringLiteral("TFmAcionaHelp"), parent), className_(classOf(window))
{
    const TApplication *app = currentApplication();
    // Without a current application the files are looked for in the process's working folder.
    folder_ = app ? app->cDirectory : QDir::currentPath();
    auto *form = qobject_cast<TForm *>(&window);
    // A window that is not a TForm counts as configurable, and development mode makes every window
    // configurable.
    const bool configurable = (form ? form->configuraAjuda : true) || ISDESENVOLVIMENTO();
    // Shift is read only once, while the window is built, so it must already be held when the help
    // opens.
    const bool standardTools = CPDBQS() || (heldModifiers() & Qt::ShiftModifier);
    setWindowTitle(configurable ? QStringLiteral("Ajuda configurável pelo usuário") : QStringLiteral("Informações"));

    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("faixaTitulo"));
    band->setStyleSheet(QStringLiteral("#faixaTitulo { background: white; }"));
    auto *bandLayout = new QHBoxLayout(band);
    auto *title = new QLabel(titleOf(window), band);
    title->setObjectName(QStringLiteral("lbTitulo"));
    QFont big = title->font();
    big.setPointSize(18);
    big.setBold(true);
    title->setFont(big);
    bandLayout->addWidget(title, 1);
    saved_ = new QLabel(band);
    saved_->setObjectName(QStringLiteral("lbGravado"));
    bandLayout->addWidget(saved_);
    auto *leave = new QPushButton(QStringLiteral("Sa&ir"), band);
    leave->setObjectName(QStringLiteral("btnSair"));
    leave->setAutoDefault(false);
    // Leaving ends the modal run with result 2.
    connect(leave, &QPushButton::clicked, this, [this] { done(2); });
    bandLayout->addWidget(leave);

    tabs_ = new QTabWidget(this);
    // The user page always shows its toolbar, but its editor and editing buttons follow
    // configurable. The standard page is always editable, but its toolbar shows only with
    // standardTools.
    tabs_->addTab(page(user_, className_ + QStringLiteral(".hpu"), true, true, configurable),
                  QStringLiteral("Ajuda definida pelo Usuário"));
    tabs_->addTab(page(standard_, className_ + QStringLiteral(".hpp"), false, standardTools, true), QStringLiteral("Padrão"));
    // The help the user wrote for this window opens first; without it, the standard page.
    tabs_->setCurrentIndex(user_->toPlainText().trimmed().isEmpty() ? 1 : 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(band);
    layout->addWidget(tabs_, 1);
    resize(720, 520);
}

// Builds one tab and assigns the editor through `editor`, so the caller's member points at it once
// this returns. userPage picks the object names and texts, tools shows the toolbar, and
// configurable sets read-only and the editing buttons.
QWidget *TFmAcionaHelp::page(QTextEdit *&editor, const QString &file, bool userPage, bool tools, bool configurable)
{
    auto *page = new QWidget(this);
    editor = new QTextEdit(page);
    editor->setObjectName(userPage ? QStringLiteral("oRichUsuario") : QStringLiteral("oRichPadrao"));
    editor->setFrameShape(QFrame::NoFrame);
    editor->setFont(QFont(QStringLiteral("Arial"), 10));
    editor->setReadOnly(!configurable);
    // A page is a regular file of reasonable size: anything else is not read.
    const QFileInfo stored(QDir(folder_).filePath(file));
    // An existing path that is not a regular file, is a link, or is larger than kLargestPage is
    // reported and left unread. A missing or unopenable file just leaves the page empty.
    if (stored.exists() && (!stored.isFile() || stored.isSymLink() || stored.size() > kLargestPage)) {
        MsgAlert(QStringLiteral("A ajuda em ") + stored.filePath()
                 + QStringLiteral(" não é um arquivo comum de até 8 MB e não foi aberta."));
    } else if (QFile page(stored.filePath()); page.open(QIODevice::ReadOnly)) {
        readRtf(page.readAll(), editor->document());
    }
    // An empty page says why it is empty rather than showing a blank.
    editor->setPlaceholderText(userPage ? QStringLiteral("Você ainda não escreveu ajuda para esta janela.")
                                        : QStringLiteral("Não há ajuda padrão para esta janela.\nEscreva a sua na aba "
                                                         "\"Ajuda definida pelo Usuário\"."));

    auto *bar = new QHBoxLayout;
    QTextEdit *target = editor;
    // Buttons take no focus, so the editor keeps its cursor and selection. Buttons marked `always`
    // (search, print, copy) stay enabled on a read-only page; the others follow configurable.
    // Every click returns the focus to the editor.
    const auto button = [&](const QString &caption, const char *name, const std::function<void()> &act, bool always = false) {
        auto *b = new QToolButton(page);
        b->setText(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(always || configurable);
        connect(b, &QToolButton::clicked, page, [act, target] {
            act();
            target->setFocus();
        });
        bar->addWidget(b);
        return b;
    };
    // Saving keeps the window open, to go on writing; the band says it was saved.
    button(QStringLiteral("&Salvar"), "btnSalvar", [this, target, file] {
        // The notice is cleared first, so a failed save never leaves an earlier "Ajuda gravada."
        // showing.
        saved_->clear();
        if (save(*target, file)) {
            target->document()->setModified(false);
            saved_->setText(QStringLiteral("Ajuda gravada."));
        }
    });
    button(QStringLiteral("&Fonte"), "btnFonte", [target] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, target->currentFont(), target);
        if (ok)
            target->setCurrentFont(font);
    });
    button(QStringLiteral("&Procurar"), "btnProcurar", [target] {
        const QString text = QInputDialog::getText(target, QStringLiteral("Procurar"), QStringLiteral("Procurar:"));
        // The search starts at the cursor. When nothing more is found it wraps once to the start,
        // so a second miss means the text is absent.
        if (!text.isEmpty() && !target->find(text)) {
            target->moveCursor(QTextCursor::Start);
            target->find(text);
        }
    }, true);
    button(QStringLiteral("S&ubstituir"), "btnSubstituir", [target] {
        const QString from = QInputDialog::getText(target, QStringLiteral("Substituir"), QStringLiteral("Procurar:"));
        if (from.isEmpty())
            return;
        const QString to = QInputDialog::getText(target, QStringLiteral("Substituir"), QStringLiteral("Substituir por:"));
        // Replacement runs from the start: each find selects the next match after the cursor, and
        // insertText replaces that selection and leaves the cursor after it.
        target->moveCursor(QTextCursor::Start);
        while (target->find(from))
            target->textCursor().insertText(to);
    });
    button(QStringLiteral("I&mprimir"), "btnImprimir", [target] {
        QPrinter printer;
        QPrintDialog dialog(&printer, target);
        if (dialog.exec() == QDialog::Accepted)
            target->document()->print(&printer);
    }, true);
    button(QStringLiteral("&Copiar"), "btnCopiar", [target] { target->copy(); }, true);
    button(QStringLiteral("Co&lar"), "btnColar", [target] { target->paste(); });
    // The button itself does nothing; InstantPopup makes a click open the alignment menu.
    QToolButton *align = button(QStringLiteral("&Alinhar"), "btnAlinhar", [] {});
    align->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(align);
    const QList<QPair<QString, Qt::Alignment>> alignments = {
        {userPage ? QStringLiteral("A Direita") : QStringLiteral("Direita"), Qt::AlignRight},
        {QStringLiteral("Centro"), Qt::AlignHCenter},
        {QStringLiteral("Esquerda"), Qt::AlignLeft},
        {QString(), Qt::Alignment()},
        {QStringLiteral("Justificar"), Qt::AlignJustify}};
    for (const auto &[caption, alignment] : alignments) {
        // The entry with no caption becomes the separator before Justificar.
        if (caption.isEmpty())
            menu->addSeparator();
        else
            menu->addAction(caption, target, [target, a = alignment] { target->setAlignment(a); });
    }
    align->setMenu(menu);
    bar->addStretch();

    auto *toolbar = new QWidget(page);
    toolbar->setLayout(bar);
    toolbar->setVisible(tools);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolbar);
    layout->addWidget(editor, 1);
    return page;
}

bool TFmAcionaHelp::save(QTextEdit &editor, const QString &file)
{
    // Whole or not at all: a help page is never left half written.
    QSaveFile out(QDir(folder_).filePath(file));
    // The checks short-circuit: a failed open skips the write, and a failed write skips the
    // commit, so the page file is replaced only after a full write.
    if (out.open(QIODevice::WriteOnly) && out.write(writeRtf(*editor.document())) >= 0 && out.commit())
        return true;
    MsgStop(QStringLiteral("Não foi possível gravar a ajuda em ") + out.fileName() + QStringLiteral(":\r\n")
            + out.errorString());
    return false;
}

void ACIONAHELP(QWidget &control)
{
    // Help belongs to the top-level window that holds the control, not to the control itself.
    QWidget *window = control.window();
    // From inside a help window, recognised by type or by object name, nothing opens, so help
    // never stacks on help.
    if (!window || qobject_cast<TFmAcionaHelp *>(window) || window->objectName() == QLatin1String("TFmAcionaHelp"))
        return;
    // The help is parented to the control and lives on the stack until the modal run returns.
    TFmAcionaHelp help(*window, &control);
    runModal(help);
}

} // namespace tivra
