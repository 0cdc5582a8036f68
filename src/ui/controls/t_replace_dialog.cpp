/*
 * Lays out the replace window's fields beside a column of buttons. The fields start from the
 * editor's cLastFind, cReplace and flags. Every action first copies the fields back through store,
 * then calls the matching TScintilla find or replace with the stored texts, so the editor keeps
 * them for the next window.
 */
#include "ui/controls/t_replace_dialog.h"

#include "ui/controls/t_scintilla.h"
#include "ui/fit_content.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

// Parenting to the editor's window makes the dialog open over it.
TReplaceDialog::TReplaceDialog(TScintilla &editor)
    : QDialog(editor.window()), editor_(editor), find_(new QLineEdit(editor.cLastFind, this)),
      replacement_(new QLineEdit(editor.cReplace, this)),
      word_(new QCheckBox(QStringLiteral("Somente palavras &inteiras"), this)),
      case_(new QCheckBox(QStringLiteral("&Diferenciar maiúsculas e minúsculas"), this))
{
    setObjectName(QStringLiteral("TReplaceDialog"));
    setWindowTitle(QStringLiteral("Substituir"));
    find_->setObjectName(QStringLiteral("find"));
    replacement_->setObjectName(QStringLiteral("replacement"));
    word_->setObjectName(QStringLiteral("word"));
    case_->setObjectName(QStringLiteral("case"));
    word_->setChecked(editor.lFindWord);
    case_->setChecked(editor.lFindCase);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Localizar:"), find_);
    fields->addRow(QStringLiteral("Substituir &por:"), replacement_);
    fields->addRow(word_);
    fields->addRow(case_);

    auto *buttons = new QVBoxLayout;
    auto button = [this, buttons](const QString &name, const QString &caption, void (TReplaceDialog::*act)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Return then goes to the default Localizar próxima button, not to whichever button has
        // the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, act);
        return b;
    };
    button(QStringLiteral("findNext"), QStringLiteral("&Localizar próxima"), &TReplaceDialog::FindNext)
        ->setDefault(true);
    button(QStringLiteral("replace"), QStringLiteral("&Substituir"), &TReplaceDialog::Replace);
    button(QStringLiteral("replaceAll"), QStringLiteral("Substituir &todas"), &TReplaceDialog::ReplaceAll);
    // Cancelar only rejects; the settings are stored only by the other buttons.
    button(QStringLiteral("cancel"), QStringLiteral("Cancelar"), &QDialog::reject);
    buttons->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);
    // The buttons' column as wide as its longest caption.
    fitToContent(*this);
}

void TReplaceDialog::store()
{
    editor_.cLastFind = find_->text();
    editor_.cReplace = replacement_->text();
    editor_.lFindWord = word_->isChecked();
    editor_.lFindCase = case_->isChecked();
    // Every action from this window searches forward.
    editor_.lFindDown = true;
}

void TReplaceDialog::FindNext()
{
    store();
    // The stored text is passed explicitly, so a selection in the editor does not take its place
    // as it would in TScintilla::FindNext.
    editor_.FindText(editor_.cLastFind, true);
}

void TReplaceDialog::Replace()
{
    store();
    editor_.ReplaceSelection(editor_.cLastFind, editor_.cReplace);
}

void TReplaceDialog::ReplaceAll()
{
    store();
    editor_.ReplaceAll(editor_.cLastFind, editor_.cReplace);
}

} // namespace tivra
