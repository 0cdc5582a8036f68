/*
 * An editable combo box that completes the typed text with the first item that begins with it.
 * Every key press, whether it reaches the combo box or its line edit, sets lDelete through
 * noteKey. complete runs on textEdited and does nothing after Backspace or Delete, so deleting the
 * completed rest does not bring it back.
 */
#include "ui/controls/t_db_combo_box.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tivra {

TDBComboBox::TDBComboBox(QWidget *parent) : TComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // ours completes; Qt's would complete again after Backspace
    // The filter catches keys sent straight to the line edit, which never pass through
    // keyPressEvent.
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TDBComboBox::complete);
}

QString TDBComboBox::cText() const
{
    return lineEdit()->text();
}

void TDBComboBox::setCText(const QString &text)
{
    lineEdit()->setText(text);
}

void TDBComboBox::noteKey(int key)
{
    lDelete = key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

void TDBComboBox::keyPressEvent(QKeyEvent *event)
{
    noteKey(event->key());
    TComboBox::keyPressEvent(event);
}

bool TDBComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        noteKey(static_cast<QKeyEvent *>(event)->key());
    return TComboBox::eventFilter(watched, event);
}

void TDBComboBox::complete()
{
    if (lDelete)
        return;
    QLineEdit *edit = lineEdit();
    const QString typed = edit->text();
    const int cursor = edit->cursorPosition();
    // The selection is measured before setText replaces the text and clears it.
    const int selStart = edit->hasSelectedText() ? edit->selectionStart() : cursor;
    const int selEnd = edit->hasSelectedText() ? selStart + int(edit->selectedText().size()) : cursor;
    if (typed.isEmpty())
        return;
    // lNoCase is on by default, so "ab" completes to "ABC".
    const Qt::CaseSensitivity cs = lNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int i = 0; i < count(); ++i) {
        const QString item = itemText(i);
        if (!item.startsWith(typed, cs))
            continue;
        const QString rest = item.mid(typed.size());
        // The typed prefix keeps the user's case and is followed by the rest of the item; for
        // example, "sa" against "SAO PAULO" gives "saO PAULO".
        edit->setText(typed + rest);
        // A selection that ended inside the typed text is kept. Otherwise the added rest is
        // selected backwards, with the cursor after the typed part, so the next key replaces it.
        if (selEnd < typed.size())
            edit->setSelection(selStart, selEnd - selStart);
        else
            edit->setSelection(int(typed.size() + rest.size()), -int(rest.size()));
        return;
    }
}

} // namespace tivra
