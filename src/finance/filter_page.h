#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The filter page the account lists and the bill list share: a date range, an amount range, the
// list's own text boxes and "FILTRAR", "Cancela", "Limpa o Filltro". Each window keeps the rules
// of its filter; the page holds the boxes and says when one is edited. GUI thread only.
namespace tivra {

class TDBDateEdit;

class FilterPage : public QWidget
{
    Q_OBJECT
public:
    // A box on the row under the amounts: its object name and caption. One box takes the row.
    struct TextBox
    {
        const char *name;
        QString caption;
    };

    FilterPage(const QString &datesCaption, const QList<TextBox> &texts, QWidget *parent);

    QLabel *heading() const { return heading_; }
    TDBDateEdit *startEdit() const { return start_; }
    QLineEdit *textEdit(int index) const { return texts_.at(index); }
    QDate start() const;
    QDate end() const;
    double minimum() const;
    double maximum() const;

    // "FILTRAR" enabled and "Limpa o Filltro" shown as the window's filter allows.
    void setButtons(bool canApply, bool canClear);
    // False, after the alert and with the box focused, when typed digits make no date.
    bool datesReadable() const;
    // The end and maximum a completed filter defaulted to show in their boxes, then the alert
    // when there is a problem; true when the filter may run.
    bool takeCompleted(const QDate &end, double maximum, const QString &problem);
    // Both dates blank and both amounts zero; the text boxes are the window's to clear.
    void clearRanges();
    // Whether a window's filter may run: dates readable, its defaults completed and shown.
    template <typename Filter>
    bool accepts(Filter filter)
    {
        if (!datesReadable())
            return false;
        const QString problem = filter.complete();
        return takeCompleted(filter.end, filter.maximum, problem);
    }

    // The page shares a stack with its list: while it shows, `hidden` hide and `disabled` are
    // disabled; back on the list (also by "Cancela" or Escape) they return and `listFocus` takes
    // the focus.
    void setList(QStackedWidget *pages, QWidget *listFocus, const QList<QWidget *> &hidden,
                 const QList<QWidget *> &disabled);
    void showPage();
    void showList();
    bool isShown() const;

Q_SIGNALS:
    void edited();
    void applyClicked();
    void cancelClicked();
    void clearClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *heading_ = nullptr;
    TDBDateEdit *start_ = nullptr;
    TDBDateEdit *end_ = nullptr;
    QLineEdit *minimum_ = nullptr;
    QLineEdit *maximum_ = nullptr;
    QList<QLineEdit *> texts_;
    QPushButton *apply_ = nullptr;
    QPushButton *clear_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    QWidget *listFocus_ = nullptr;
    QList<QWidget *> hidden_;
    QList<QWidget *> disabled_;
};

// The amount typed in a value box ("1.234,56"); 0 when it is no number.
double typedAmount(const QString &text);

} // namespace tivra
