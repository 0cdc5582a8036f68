#pragma once
#include "ui/form.h"

class QLabel;
class QTabWidget;
class QTextEdit;

namespace tivra {

// A window's own help, Ctrl+F1: the standard page that comes with the program (<class>.hpp) and
// the page the users write (<class>.hpu), rich-text files in the program folder. The standard
// page's tools show only on the makers' machines or with Shift held; a window that does not let
// its help be configured shows the user page read only.
class TFmAcionaHelp : public TForm
{
    Q_OBJECT
public:
    TFmAcionaHelp(QWidget &window, QWidget *parent = nullptr);

    QTextEdit *userPage() const { return user_; }
    QTextEdit *standardPage() const { return standard_; }

private:
    QWidget *page(QTextEdit *&editor, const QString &file, bool userPage, bool tools, bool configurable);
    bool save(QTextEdit &editor, const QString &file);

    QString folder_;
    QString className_;
    QTabWidget *tabs_;
    QLabel *saved_ = nullptr;
    QTextEdit *user_ = nullptr;
    QTextEdit *standard_ = nullptr;
};

// Opens the help of the window that holds `control`; nothing inside the help window itself.
void ACIONAHELP(QWidget &control);

} // namespace tivra
