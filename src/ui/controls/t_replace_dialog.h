#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The code editor's replace window: preset with the editor's last texts and settings, each
// button stores them back in the editor before it acts on it. Child object names: "find",
// "replacement", "word", "case", "findNext", "replace", "replaceAll", "cancel".
namespace tivra {

class TScintilla;

class TReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReplaceDialog(TScintilla &editor);

    void FindNext();
    void Replace();
    void ReplaceAll();

private:
    void store();

    TScintilla &editor_;
    QLineEdit *find_;
    QLineEdit *replacement_;
    QCheckBox *word_;
    QCheckBox *case_;
};

} // namespace tivra
