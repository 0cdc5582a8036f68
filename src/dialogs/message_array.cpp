/*
 * MSGARRAY checks the data, builds a MsgArrayWindow over the owner window, runs it modally and
 * returns chosenRow(). The window fills a sortable single-selection grid in which each cell keeps
 * its row's answer under Qt::UserRole, so sorting and filtering never change what is returned;
 * optional filter, cancel and print controls are added below the grid.
 */
#include "dialogs/message_array.h"
#include "dialogs/dialog_owner.h"

#include "base/dialogs.h"
#include "dialogs/run_modal.h"
#include "base/services.h"
#include "base/value_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tivra {

namespace {

// A row that is not a list becomes a one-cell row, so plain values show as one column.
ValueList cells(const Value &row) { return row.isArray() ? row.list() : ValueList{row}; }

QTableWidgetItem *item(const Value &value, int position)
{
    auto *cell = new QTableWidgetItem;
    // Numbers keep their numeric type so sorting orders them by value; dates become dd/MM/yyyy
    // text; anything else goes through CVALTOCHAR.
    if (value.isNumber())
        cell->setData(Qt::DisplayRole, value.toNumber());
    else if (value.isDate())
        cell->setData(Qt::DisplayRole, value.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    else
        cell->setData(Qt::DisplayRole, CVALTOCHAR(value));
    cell->setData(Qt::UserRole, position);
    cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return cell;
}

} // namespace

MsgArrayWindow::MsgArrayWindow(const ValueList &rows, const MsgArrayOptions &options, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MsgArray"));
    setWindowTitle(options.title);
    auto *column = new QVBoxLayout(this);
    if (!options.prompt.isEmpty())
        column->addWidget(new QLabel(options.prompt, this));

    // The grid is as wide as the longest row; shorter rows leave empty cells at their end.
    int columns = 0;
    for (const Value &row : rows)
        columns = qMax(columns, int(cells(row).size()));
    grid_ = new QTableWidget(int(rows.size()), columns, this);
    grid_->setObjectName(QStringLiteral("grade"));
    grid_->setAlternatingRowColors(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setVisible(!options.headers.isEmpty());
    if (!options.headers.isEmpty())
        grid_->setHorizontalHeaderLabels(options.headers);
    // Every cell of a row gets the same answer: its position from 1, so the third row answers 3,
    // or with noIndex the number in its last value.
    for (int r = 0; r < rows.size(); ++r) {
        const ValueList values = cells(rows[r]);
        // With noIndex the last column carries the answer.
        const int position = options.noIndex ? int(values.last().toNumber()) : r + 1;
        for (int c = 0; c < values.size(); ++c)
            grid_->setItem(r, c, item(values[c], position));
    }
    if (options.noIndex && columns > 0)
        grid_->setColumnHidden(columns - 1, true);
    // Rows open in the order given; turning sorting on would sort them by the header's default
    // indicator (first column, descending) at once.
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid_->setSortingEnabled(true);
    grid_->resizeColumnsToContents();
    // The first row starts selected, so Ok at once answers that row.
    if (!rows.isEmpty())
        grid_->selectRow(0);
    column->addWidget(grid_, 1);

    auto *buttons = new QHBoxLayout;
    if (options.filterOption) {
        // The filter hides the rows whose texts do not contain what was typed.
        auto *use = new QCheckBox(QStringLiteral("Permitir buscas por filtro"), this);
        use->setObjectName(QStringLiteral("filtro"));
        auto *filter = new QLineEdit(this);
        filter->setObjectName(QStringLiteral("textoFiltro"));
        filter->setVisible(false);
        connect(use, &QCheckBox::toggled, filter, &QWidget::setVisible);
        connect(filter, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Matching is case-insensitive over every column; an empty text shows all rows again.
            for (int r = 0; r < grid_->rowCount(); ++r) {
                bool match = text.isEmpty();
                for (int c = 0; c < grid_->columnCount() && !match; ++c)
                    match = grid_->item(r, c) && grid_->item(r, c)->text().contains(text, Qt::CaseInsensitive);
                grid_->setRowHidden(r, !match);
            }
        });
        column->addWidget(use);
        column->addWidget(filter);
    }
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    buttons->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // A double-click on a cell accepts, like Ok.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    if (options.cancelButton) {
        auto *cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
        cancel->setObjectName(QStringLiteral("cancelar"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
    }
    // The button exists only while a printArray handler is installed, and the click looks the
    // handler up again, printing nothing if it is gone by then.
    if (options.printButton && services().printArray) {
        auto *print = new QPushButton(QStringLiteral("Imprimir"), this);
        print->setObjectName(QStringLiteral("imprimir"));
        // The lambda keeps its own copies of the rows and options, so it does not depend on the
        // caller's data after construction.
        const Value data(rows);
        connect(print, &QPushButton::clicked, this,
                [data, options] {
                    if (const auto &print = services().printArray)
                        print(data, options.headers, options.title, options.prompt);
                });
        buttons->addWidget(print);
    }
    column->addLayout(buttons);

    // As wide as the columns, up to the screen less 100.
    const QScreen *screen = this->screen();
    // Without a screen the limit is 1024. Example: columns 800 wide with a 1-pixel frame want 842;
    // on a 1920-wide screen the limit is 1820, so the window is 842 by 400, and never narrower
    // than 300.
    const int widest = screen ? screen->availableGeometry().width() - 100 : 1024;
    const int wanted = grid_->horizontalHeader()->length() + grid_->frameWidth() * 2 + 40;
    resize(qMin(qMax(wanted, 300), widest), 400);
}

int MsgArrayWindow::chosenRow() const
{
    // Reads column 0 of the current row, whose stored answer survives sorting; no current row
    // gives 0.
    const QTableWidgetItem *current = grid_->item(grid_->currentRow(), 0);
    return current ? current->data(Qt::UserRole).toInt() : 0;
}

Value MSGARRAY(const Value &data, const MsgArrayOptions &options)
{
    // Both non-list and empty data are refused with an alert and answer 0, the same as a cancel.
    if (!data.isArray()) {
        MsgAlert(QStringLiteral("Impossível mostrar dados que não são array.\r\n\r\nTipo dos dados ")
                 + data.typeLetter());
        return Value(0);
    }
    if (data.list().isEmpty()) {
        MsgAlert(QStringLiteral("Impossível mostrar array vazia"));
        return Value(0);
    }
    MsgArrayWindow window(data.list(), options, dialogOwner());
    // Cancel, Escape or closing the window all answer 0.
    if (runModal(window) != QDialog::Accepted)
        return Value(0);
    return Value(window.chosenRow());
}

} // namespace tivra
