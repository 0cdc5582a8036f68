#pragma once
#include "requests/request_sheet.h"
#include "requests/row_grid.h"
#include "ui/form.h"

#include <QMap>

class QLineEdit;

// The view of one saved request, with its header, its items and the request sheet.
namespace tivra {

class RowView;

class TVisualizaSOL : public TForm
{
public:
    // `code` is the request's CODIGO; an unknown code says so and the window opens empty. A
    // "codigo" property set on the window before it is shown names the request instead.
    TVisualizaSOL(db::Connection &c, const QString &code, QWidget *parent = nullptr);

    void load(const QString &code);

    // The header; its items are held flat and read whole only to print the sheet.
    const SavedRequest &request() const { return request_; }
    // The cells of one item, made when the grid shows it.
    virtual RowGrid::Row itemRow(int row) const;
    // "Imprimir": the request sheet in the preview.
    void BtnBmp2Click();

protected:
    void OnStarting() override;

private:
    db::Connection &c_;
    QString code_;
    SavedRequest request_;
    db::FlatRows itemRows_;
    RowView *items_ = nullptr;
    QMap<QString, QLineEdit *> fields_;
};

// The request code a window hands to the views it opens (its "tbSolicit" property).
QString openerRequestCode(const QWidget *opener);
// Opens the request view modally over `opener`, on that request.
void showRequestView(db::Connection &c, const QString &code, QWidget *opener);
// Prints the request's sheet without showing the view.
void printRequestSheet(db::Connection &c, const QString &code, QWidget *opener);

} // namespace tivra
