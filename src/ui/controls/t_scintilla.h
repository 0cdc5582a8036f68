#pragma once
// QScintilla's headers use the Qt keywords the program builds without.
#include <QObject>
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

#include <QColor>
#include <QHash>
#include <QString>

#include <functional>

// TScintilla: the program's code editor for SQL, scripts and report templates, over QScintilla:
// the script language's keywords coloured by the editor's dBASE-family lexer, line numbers, the
// caret line in pale blue, tab width and indent 4, white on dark blue selections, Enter
// inserting CR LF. Find goes from one character after the caret and ignores case unless the
// find or replace window asked for it; Ctrl+F asks for the text; replace-all tells how many it
// replaced.
namespace tivra {

class TScintilla : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TScintilla(QWidget *parent = nullptr);

    QString cFileName;
    QString cLastFind;
    QString cReplace;
    // The last settings of the find and replace windows; word and case reach the search.
    bool lFindDown = false;
    bool lFindWord = false;
    bool lFindCase = false;
    bool lShowMessages = true;
    int nEdenta = 1;

    QString GetText() const { return text(); }
    void SetText(const QString &text) { setText(text); }
    bool GetReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    int nLine() const;
    int nCol() const;
    void GotoLine(int line); // from 1

    // Forward: from one character after the caret to the end; backward: from one character
    // before the selection (or the caret) to the start. Case ignored. Selects the match.
    bool FindText(const QString &text, bool forward = true);
    bool FindNext();
    bool FindPrev();
    // Asks for the text (the last one preset) and finds it forward.
    void FindDlg();
    // The replace window (TReplaceDialog), preset with the last texts and settings.
    void ReplaceDlg();
    // Replaces every match; answers how many (and tells with lShowMessages).
    int ReplaceAll(const QString &text, const QString &replacement);
    // The replace window's "Substituir": a selection that is a match becomes the replacement;
    // otherwise the next match is found. True when something was replaced or found.
    bool ReplaceSelection(const QString &text, const QString &replacement);

    bool OpenFile(const QString &fileName = {});
    bool SaveFile();

    // A function key's callback; the key goes on to the editor afterwards.
    void AddKey(int key, std::function<void(TScintilla &)> callback);

    // Styles, by the lexer's style numbers (the default style is STYLE_DEFAULT, 32).
    // SetColor: the default style's colours (an invalid colour is left as it is).
    void SetColor(const QColor &foreground, const QColor &background = QColor());
    void SetAStyle(int style, const QColor &foreground, const QColor &background = Qt::white, int size = 0,
                   const QString &font = {});
    void StyleSetFont(int style, const QString &font);
    void StyleSetFore(int style, const QColor &color);
    void StyleSetBack(int style, const QColor &color);
    void StyleSetBold(int style, bool on);
    void StyleSetItalic(int style, bool on);
    void StyleSetSize(int style, int points);
    void StyleSetUnderline(int style, bool on);
    int GetCurrentStyle() const; // the style at the caret
    int styleAt(int position) const;
    QColor styleFore(int style) const;
    bool styleBold(int style) const;
    // The fixed-width font, 10 points, plain, for the style at the caret.
    void SetFixedFont();

Q_SIGNALS:
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Setup();
    // Where the text occurs from `from` on (backward: at or before it), with the word and case
    // settings; -1 when nowhere.
    qsizetype findIn(const QString &all, const QString &text, qsizetype from, bool forward) const;
    bool isMatch(const QString &candidate, const QString &text) const;
    void selectRange(qsizetype at, qsizetype length);

    QHash<int, std::function<void(TScintilla &)>> keys_;
};

} // namespace tivra
