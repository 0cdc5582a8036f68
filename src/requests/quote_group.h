#pragma once
#include <QGroupBox>

class QButtonGroup;
class QPlainTextEdit;

// The note and priority a store sends the buyer with an item ("Comunique ao comprador...").
namespace tivra {

class QuoteGroup : public QGroupBox
{
    Q_OBJECT
public:
    QuoteGroup(const QString &banner, QWidget *parent = nullptr);

    QString note() const;
    void setNote(const QString &note);
    int priority() const; // 0 when none is chosen
    void setPriority(int priority);
    QPlainTextEdit *memo() const { return memo_; }

private:
    QPlainTextEdit *memo_;
    QButtonGroup *priorities_;
};

} // namespace tivra
