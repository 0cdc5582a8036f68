#include "ui/controls/t_scintilla.h"

#include "base/dialogs.h"

#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>

namespace tivra {

TScintilla::TScintilla(QWidget *parent) : QsciScintilla(parent)
{
    setObjectName(QStringLiteral("TScintilla"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    setFont(font);
    setColor(QColor(60, 110, 60));
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(220, 249, 255));
    setSelectionForegroundColor(Qt::white);
    setSelectionBackgroundColor(QColor(0, 0, 128));
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginWidth(0, 35);
    setMarginLineNumbers(0, true);
    setTabWidth(4);
    setIndentationWidth(4);
    setTabIndents(true);
    setEolMode(QsciScintilla::EolWindows);
    setUtf8(true);
    connect(this, &QsciScintilla::textChanged, this, &TScintilla::OnChange);
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { Q_EMIT OnChange(); });
}

int TScintilla::nLine() const
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

int TScintilla::nCol() const
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return index + 1;
}

void TScintilla::GotoLine(int line)
{
    setCursorPosition(qMax(0, line - 1), 0);
}

bool TScintilla::FindText(const QString &text, bool forward)
{
    cLastFind = text;
    if (text.isEmpty())
        return false;
    // Positions in characters of the whole text.
    const QString all = this->text();
    auto offsetOf = [this](int line, int index) {
        qsizetype pos = 0;
        for (int l = 0; l < line; ++l)
            pos += this->text(l).size();
        return pos + index;
    };
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const qsizetype caret = offsetOf(line, index);
    qsizetype at = -1;
    if (forward) {
        at = all.indexOf(text, caret + 1, Qt::CaseInsensitive);
    } else {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        const qsizetype start = lineFrom >= 0 && hasSelectedText() ? offsetOf(lineFrom, indexFrom) : caret;
        if (start - 1 >= 0)
            at = all.lastIndexOf(text, start - 1, Qt::CaseInsensitive);
    }
    if (at < 0)
        return false;
    // Back from a character position to line and index.
    auto place = [this](qsizetype pos, int *l, int *i) {
        int ln = 0;
        while (ln < lines() && pos > this->text(ln).size()) {
            pos -= this->text(ln).size();
            ++ln;
        }
        if (ln < lines() && pos == this->text(ln).size() && ln + 1 < lines() && this->text(ln).endsWith(u'\n')) {
            pos = 0;
            ++ln;
        }
        *l = ln;
        *i = int(pos);
    };
    int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    place(at, &l1, &i1);
    place(at + text.size(), &l2, &i2);
    setSelection(l1, i1, l2, i2);
    ensureLineVisible(l1);
    setFocus();
    return true;
}

bool TScintilla::FindNext()
{
    return FindText(hasSelectedText() ? selectedText() : cLastFind, true);
}

bool TScintilla::FindPrev()
{
    return FindText(hasSelectedText() ? selectedText() : cLastFind, false);
}

void TScintilla::FindDlg()
{
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.title = QStringLiteral("Localizar");
    request.text = QStringLiteral("Localizar:");
    request.value = cLastFind;
    const DialogReply reply = dialogService().show(request);
    if (reply.result != 1)
        return;
    setFocus();
    FindText(reply.value.toString(), true);
}

int TScintilla::ReplaceAll(const QString &text, const QString &replacement)
{
    cLastFind = text;
    cReplace = replacement;
    int count = 0;
    if (!text.isEmpty()) {
        QString all = this->text();
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = all.indexOf(text, from, Qt::CaseInsensitive);
            if (at < 0)
                break;
            all.replace(at, text.size(), replacement);
            from = at + replacement.size();
            ++count;
        }
        if (count > 0) {
            beginUndoAction();
            selectAll();
            replaceSelectedText(all);
            endUndoAction();
        }
    }
    Q_EMIT OnChange();
    if (lShowMessages)
        MsgInfo(QStringLiteral("Foram feitas ") + QString::number(count) + QStringLiteral(" substituições."));
    return count;
}

bool TScintilla::OpenFile(const QString &fileName)
{
    if (!fileName.isEmpty())
        cFileName = fileName;
    QFile file(cFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgStop(QStringLiteral("Erro ao abrir o arquivo: ") + cFileName);
        return false;
    }
    setText(QString::fromUtf8(file.readAll()));
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
    setCursorPosition(0, 0);
    return true;
}

bool TScintilla::SaveFile()
{
    if (cFileName.isEmpty())
        return false;
    QFile file(cFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text().toUtf8();
    if (file.write(bytes) != bytes.size())
        return false;
    setModified(false);
    return true;
}

void TScintilla::AddKey(int key, std::function<void(TScintilla &)> callback)
{
    keys_.insert(key, std::move(callback));
}

void TScintilla::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)) {
        FindDlg();
        return;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        if (const auto it = keys_.constFind(key); it != keys_.cend())
            (*it)(*this);
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isReadOnly()) {
        int line = 0, index = 0;
        getCursorPosition(&line, &index);
        const QString current = this->text(line);
        qsizetype blanks = 0;
        while (blanks < current.size() && current.at(blanks) == u' ')
            ++blanks;
        if (!current.trimmed().isEmpty())
            nEdenta = int(blanks);
        // A plain line break: the new line is not indented.
        insert(QStringLiteral("\r\n"));
        setCursorPosition(line + 1, 0);
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

} // namespace tivra
