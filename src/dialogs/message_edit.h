#pragma once
#include "base/dialogs.h"

#include <QDialog>
#include <QVariant>

class QCheckBox;
class QDateEdit;
class QLineEdit;

// The one-value input dialog. The value's type chooses the editor: QString, a number, QDate or
// bool. Bounds, when given, are checked on "&Ok" and the dialog stays open on a wrong value.
namespace tivra {

struct MsgEditOptions
{
    QVariant minimum; // no bound when null
    QVariant maximum;
    QString image;
    bool password = false;
    bool okOnly = false;
    QString picture;
};

// Answers true and writes the value back when the user confirms; false leaves it unchanged.
bool MSGEDIT(QVariant &value, const QString &prompt = QStringLiteral("Informe um valor"),
             const QString &title = QString(), const MsgEditOptions &options = {});

// "El límite inferior es 1", "El límite superior es 10", or empty when the value fits.
QString msgEditBoundsError(const QVariant &value, const QVariant &minimum, const QVariant &maximum);

// The on-screen dialog behind MSGEDIT (child object names: "editor", "ok", "cancel").
class MsgEditDialog : public QDialog
{
    Q_OBJECT
public:
    MsgEditDialog(const DialogRequest &request, QWidget *parent = nullptr);
    QVariant value() const;

private:
    void confirm();
    QWidget *editor() const;

    DialogRequest request_;
    QLineEdit *line_ = nullptr;
    QDateEdit *date_ = nullptr;
    QCheckBox *check_ = nullptr;
};

} // namespace tivra
