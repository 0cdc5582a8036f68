/*
 * Configures QScintilla as the program's code editor and adds plain-text find and replace on top
 * of it. Setup sets the lexer, the keyword lists, the default font and colours, and the colours
 * per style. Searches run on a QString copy of the text through findIn, which applies the word and
 * case flags shared with TReplaceDialog. selectRange turns the resulting character offsets into
 * the byte offsets Scintilla uses.
 */
#include "ui/controls/t_scintilla.h"

#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "ui/controls/t_replace_dialog.h"

#include <QFile>
#include <QFontDatabase>
#include <QKeyEvent>

namespace tivra {

namespace {

// The dBASE-family lexer of the editing component.
constexpr int kLexer = 73;

// The script language's words, one list per keyword set. The lexer compares words in lower
// case, so the lists are given in lower case too (the language ignores case).
const char *const kKeywords[] = {
    "class public protected private reserved published Super from data classdata method inline virtual "
    "setget endclass return function select from where like event property data component",
    "LOCAL public static private if IF else endif elseif ENDIF wquery endquery for next do while endwhile "
    "end DO CASE do case with object end EACH IN otherwise end CASE super default update to",
    ".and. .not. .or. init write read inline values",
    "DEFINE ACTIVATE WINDOW TITLE VALID ACTION FORM MAXIMIZED BUTTONBAR FILENAME BUTTON SIZE OF 2007 "
    "MSGBAR PROMPT KEYBOARD MENU MENUITEM TOOLTIP MESSAGE ACTION SEPARATOR MAXIMIZED ",
};

// Pairs a lexer style number with its foreground colour; Setup applies the pairs after the styles
// are cleared.
struct StyleColour
{
    int style;
    QColor colour;
};
const StyleColour kStyleColours[] = {
    {2, QColor(192, 192, 192)}, {7, QColor(0, 100, 150)}, {8, QColor(0, 0, 100)},  {9, QColor(100, 100, 250)},
    {10, QColor(150, 50, 150)}, {11, QColor(255, 0, 0)},  {12, QColor(0, 129, 139)}, {13, QColor(128, 0, 128)},
    {14, QColor(200, 0, 0)},    {71, QColor(0, 100, 10)}, {72, QColor(0, 128, 0)},
    // Block comments and "//" comments look like "&&" and "*" ones.
    {1, QColor(192, 192, 192)}, {3, QColor(192, 192, 192)}, {4, QColor(192, 192, 192)},
};

// Letters, digits and underscore count as part of a word for whole-word matching.
bool wordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QFont fixedFont(int points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(points);
    return font;
}

} // namespace

TScintilla::TScintilla(QWidget *parent) : QsciScintilla(parent)
{
    setObjectName(QStringLiteral("TScintilla"));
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
    Setup();
    connect(this, &QsciScintilla::textChanged, this, &TScintilla::OnChange);
    // OnChange also fires when only the caret moves, so anything showing the line and column stays
    // current.
    connect(this, &QsciScintilla::cursorPositionChanged, this, [this](int, int) { Q_EMIT OnChange(); });
}

void TScintilla::Setup()
{
    SendScintilla(SCI_SETLEXER, kLexer);
    for (int set = 0; set < int(std::size(kKeywords)); ++set)
        SendScintilla(SCI_SETKEYWORDS, set, QByteArray(kKeywords[set]).toLower().constData());
    const QColor window = palette().color(QPalette::Base);
    const QFont font = fixedFont(9);
    StyleSetFont(STYLE_DEFAULT, font.family());
    StyleSetSize(STYLE_DEFAULT, font.pointSize());
    SetColor(QColor(60, 110, 60), window);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(220, 249, 255));
    // SCI_STYLECLEARALL copies the default style to every style. The default font, size and
    // colours must be set before it, and the per-style colours after it, or the clear would reset
    // them.
    SendScintilla(SCI_STYLECLEARALL);
    for (const StyleColour &s : kStyleColours)
        StyleSetFore(s.style, s.colour);
    StyleSetBold(74, true);
}

int TScintilla::nLine() const
{
    // getCursorPosition counts from 0; nLine and nCol answer from 1.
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
    // Line numbers below 1 go to the first line.
    setCursorPosition(qMax(0, line - 1), 0);
}

qsizetype TScintilla::findIn(const QString &all, const QString &text, qsizetype from, bool forward) const
{
    const Qt::CaseSensitivity cs = lFindCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A rejected candidate moves the start one character on, or back, so overlapping occurrences
    // are still tried. Example with lFindWord: "id" in "void id" is found at 2 and rejected
    // because "o" precedes it. It is found again at 5, preceded by a blank and ending the text, so
    // 5 is answered.
    for (qsizetype at = from; at >= 0 && at <= all.size();) {
        at = forward ? all.indexOf(text, at, cs) : all.lastIndexOf(text, at, cs);
        if (at < 0)
            return -1;
        const qsizetype after = at + text.size();
        if (!lFindWord || ((at == 0 || !wordCharacter(all.at(at - 1)))
                           && (after >= all.size() || !wordCharacter(all.at(after)))))
            return at;
        at += forward ? 1 : -1;
    }
    return -1;
}

bool TScintilla::isMatch(const QString &candidate, const QString &text) const
{
    // The whole candidate must be one match from its start, under the current case and word flags;
    // an empty text never matches.
    return !text.isEmpty() && findIn(candidate, text, 0, true) == 0 && candidate.size() == text.size();
}

void TScintilla::selectRange(qsizetype at, qsizetype length)
{
    // The editor counts in bytes of UTF-8.
    const QString all = this->text();
    // Example: in "ção x", character 4 is byte 6, since ç and ã take two bytes each.
    const auto start = all.left(at).toUtf8().size();
    const auto end = start + all.mid(at, length).toUtf8().size();
    SendScintilla(SCI_SETSEL, start, end);
}

bool TScintilla::FindText(const QString &text, bool forward)
{
    // Stored even when empty or not found, so FindNext and the dialogs preset it.
    cLastFind = text;
    if (text.isEmpty())
        return false;
    const QString all = this->text();
    const QByteArray bytes = all.toUtf8();
    // Turns a Scintilla byte position back into a character index by decoding the bytes before it.
    auto charAt = [&bytes](long bytePos) { return qsizetype(QString::fromUtf8(bytes.left(bytePos)).size()); };
    const qsizetype caret = charAt(SendScintilla(SCI_GETCURRENTPOS));
    qsizetype at = -1;
    if (forward) {
        // Starting one character after the caret skips a match that begins at the caret.
        at = findIn(all, text, caret + 1, true);
    } else {
        // Backward starts before the selection, so the match just selected is not found again; at
        // the text's start nothing is searched.
        const qsizetype start = hasSelectedText() ? charAt(SendScintilla(SCI_GETSELECTIONSTART)) : caret;
        if (start - 1 >= 0)
            at = findIn(all, text, start - 1, false);
    }
    if (at < 0)
        return false;
    selectRange(at, text.size());
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // SCI_SETSEL leaves the caret at the match's end; that line is scrolled into view.
    ensureLineVisible(line);
    setFocus();
    return true;
}

bool TScintilla::FindNext()
{
    // Selected text takes precedence over the last find text.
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
    // Any reply other than result 1 leaves the editor as it was.
    if (reply.result != 1)
        return;
    setFocus();
    FindText(reply.value.toString(), true);
}

void TScintilla::ReplaceDlg()
{
    // The window stores its texts and flags in this editor, so the next find or replace starts
    // from them.
    TReplaceDialog window(*this);
    runModal(window);
}

int TScintilla::ReplaceAll(const QString &text, const QString &replacement)
{
    cLastFind = text;
    cReplace = replacement;
    int count = 0;
    if (!text.isEmpty()) {
        QString all = this->text();
        qsizetype from = 0;
        // The search resumes after the inserted replacement, so the replacement is never matched
        // again. Replacing "a" with "aa" in "aa" gives "aaaa" and a count of 2, not an endless
        // loop.
        for (qsizetype at; (at = findIn(all, text, from, true)) >= 0;) {
            all.replace(at, text.size(), replacement);
            from = at + replacement.size();
            ++count;
        }
        if (count > 0) {
            // One undo step, drawn once.
            beginUndoAction();
            selectAll();
            replaceSelectedText(all);
            endUndoAction();
        }
    }
    // OnChange and the message come even when nothing was replaced.
    Q_EMIT OnChange();
    if (lShowMessages)
        MsgInfo(QStringLiteral("Foram feitas ") + QString::number(count) + QStringLiteral(" substituições."));
    return count;
}

bool TScintilla::ReplaceSelection(const QString &text, const QString &replacement)
{
    cLastFind = text;
    cReplace = replacement;
    // Only a selection that is a match is replaced: Replace after a click elsewhere must not
    // overwrite whatever happens to be selected.
    if (!hasSelectedText() || !isMatch(selectedText(), text))
        return FindText(text, true);
    // No next match is sought after replacing; the next press finds it.
    replaceSelectedText(replacement);
    return true;
}

bool TScintilla::OpenFile(const QString &fileName)
{
    // An empty name reopens the current cFileName.
    if (!fileName.isEmpty())
        cFileName = fileName;
    QFile file(cFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        MsgStop(QStringLiteral("Erro ao abrir o arquivo: ") + cFileName);
        return false;
    }
    setText(QString::fromUtf8(file.readAll()));
    // Emptying the undo history keeps undo from going back before the loaded text.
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
    // A short write fails and leaves the text marked modified.
    if (file.write(bytes) != bytes.size())
        return false;
    setModified(false);
    return true;
}

void TScintilla::AddKey(int key, std::function<void(TScintilla &)> callback)
{
    // A second callback for the same key replaces the first.
    keys_.insert(key, std::move(callback));
}

void TScintilla::SetColor(const QColor &foreground, const QColor &background)
{
    if (foreground.isValid())
        StyleSetFore(STYLE_DEFAULT, foreground);
    if (background.isValid())
        StyleSetBack(STYLE_DEFAULT, background);
}

void TScintilla::SetAStyle(int style, const QColor &foreground, const QColor &background, int size,
                           const QString &font)
{
    StyleSetFore(style, foreground);
    StyleSetBack(style, background);
    // A size of 0 or an empty font keeps the style's current one.
    if (size > 0)
        StyleSetSize(style, size);
    if (!font.isEmpty())
        StyleSetFont(style, font);
}

void TScintilla::StyleSetFont(int style, const QString &font)
{
    SendScintilla(SCI_STYLESETFONT, style, font.toUtf8().constData());
}

void TScintilla::StyleSetFore(int style, const QColor &color)
{
    SendScintilla(SCI_STYLESETFORE, style, color);
}

void TScintilla::StyleSetBack(int style, const QColor &color)
{
    SendScintilla(SCI_STYLESETBACK, style, color);
}

void TScintilla::StyleSetBold(int style, bool on)
{
    SendScintilla(SCI_STYLESETBOLD, style, long(on));
}

void TScintilla::StyleSetItalic(int style, bool on)
{
    SendScintilla(SCI_STYLESETITALIC, style, long(on));
}

void TScintilla::StyleSetSize(int style, int points)
{
    SendScintilla(SCI_STYLESETSIZE, style, long(points));
}

void TScintilla::StyleSetUnderline(int style, bool on)
{
    SendScintilla(SCI_STYLESETUNDERLINE, style, long(on));
}

int TScintilla::styleAt(int position) const
{
    return int(SendScintilla(SCI_GETSTYLEAT, position));
}

int TScintilla::GetCurrentStyle() const
{
    return styleAt(int(SendScintilla(SCI_GETCURRENTPOS)));
}

QColor TScintilla::styleFore(int style) const
{
    const long bgr = SendScintilla(SCI_STYLEGETFORE, style);
    // Scintilla packs colours with red in the low byte: 0x804020 gives red 0x20, green 0x40, blue
    // 0x80.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

bool TScintilla::styleBold(int style) const
{
    return SendScintilla(SCI_STYLEGETBOLD, style) != 0;
}

void TScintilla::SetFixedFont()
{
    // Only the style at the caret changes, so all text in that style takes the font.
    const int style = GetCurrentStyle();
    const QFont font = fixedFont(10);
    StyleSetFont(style, font.family());
    StyleSetSize(style, 10);
    StyleSetBold(style, false);
    StyleSetItalic(style, false);
    StyleSetUnderline(style, false);
}

void TScintilla::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Ctrl+F opens the find prompt and goes no further.
    if (key == Qt::Key_F && (event->modifiers() & Qt::ControlModifier)) {
        FindDlg();
        return;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // After the callback the key continues below.
        if (const auto it = keys_.constFind(key); it != keys_.cend())
            (*it)(*this);
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !isReadOnly()) {
        int line = 0, index = 0;
        getCursorPosition(&line, &index);
        const QString current = this->text(line);
        qsizetype blanks = 0;
        // Only leading spaces are counted; a tab ends the count.
        while (blanks < current.size() && current.at(blanks) == u' ')
            ++blanks;
        // A blank line leaves nEdenta unchanged.
        if (!current.trimmed().isEmpty())
            nEdenta = int(blanks);
        // A plain line break: the new line is not indented.
        insert(QStringLiteral("\r\n"));
        // insert() does not move the cursor, so the caret is placed at the start of the new line
        // here; text after the caret moves down with it.
        setCursorPosition(line + 1, 0);
        return;
    }
    QsciScintilla::keyPressEvent(event);
}

} // namespace tivra
