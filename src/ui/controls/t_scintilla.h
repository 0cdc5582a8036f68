#pragma once
// QScintilla's headers use the Qt keywords the program builds without.
#include <QObject>
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qsciscintilla.h>
#undef signals
#undef slots

#include <QHash>
#include <QString>

#include <functional>

// TScintilla: the program's code editor for SQL, scripts and report templates, over QScintilla:
// line numbers, the caret line in pale blue, tab width and indent 4, white on dark blue
// selections, Enter inserting CR LF. Find goes from one character after the caret and ignores
// case; Ctrl+F asks for the text; replace-all tells how many it replaced.
namespace tivra {

class TScintilla : public QsciScintilla
{
    Q_OBJECT
public:
    explicit TScintilla(QWidget *parent = nullptr);

    QString cFileName;
    QString cLastFind;
    QString cReplace;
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
    // Replaces every match; answers how many (and tells with lShowMessages).
    int ReplaceAll(const QString &text, const QString &replacement);

    bool OpenFile(const QString &fileName = {});
    bool SaveFile();

    // A function key's callback; the key goes on to the editor afterwards.
    void AddKey(int key, std::function<void(TScintilla &)> callback);

Q_SIGNALS:
    void OnChange();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<int, std::function<void(TScintilla &)>> keys_;
};

} // namespace tivra
