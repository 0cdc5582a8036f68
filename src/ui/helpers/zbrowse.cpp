/*
 * Shows a read-only modal grid over a dataset, with first, previous, next and last buttons above
 * it. Each way out (Sair, a double click, Enter in the grid) ends the run with result 1. The
 * buttons go through move(), which ignores rows outside the dataset. They take no focus, so the
 * grid keeps it.
 */
#include "ui/helpers/zbrowse.h"

#include "dialogs/run_modal.h"
#include "ui/controls/bound_data_set.h"
#include "ui/grid/t_db_browse.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tivra {

TZBrowse::TZBrowse(BoundDataSet *dataSet, QWidget *parent)
    : TForm(QStringLiteral("TZBrowse"), parent), dataSet_(dataSet)
{
    auto *top = new QHBoxLayout;
    const struct
    {
        const char *name;
        QString caption;
        QString tip;
    } moves[] = {{"btnPrimeiro", QStringLiteral("|<"), QStringLiteral("Primeiro")},
                 {"btnAnterior", QStringLiteral("<"), QStringLiteral("Anterior")},
                 {"btnProximo", QStringLiteral(">"), QStringLiteral("Próximo")},
                 {"btnUltimo", QStringLiteral(">|"), QStringLiteral("Último")}};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(moves[i].caption, this);
        button->setObjectName(QString::fromLatin1(moves[i].name));
        button->setToolTip(moves[i].tip);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // An empty dataset gives last as -1, and previous on row 0 gives -1; move() ignores
            // both.
            const int last = dataSet_ ? dataSet_->rowCount() - 1 : -1;
            const int now = dataSet_ ? dataSet_->currentRow() : -1;
            move(i == 0 ? 0 : i == 1 ? now - 1 : i == 2 ? now + 1 : last);
        });
        top->addWidget(button);
    }
    top->addStretch();
    auto *leave = new QPushButton(QStringLiteral("Sair"), this);
    leave->setObjectName(QStringLiteral("btnSair"));
    QFont bold = leave->font();
    bold.setBold(true);
    leave->setFont(bold);
    connect(leave, &QPushButton::clicked, this, [this] { done(1); });
    top->addWidget(leave);

    grid_ = new TDBBrowse(this);
    grid_->setObjectName(QStringLiteral("oBrw"));
    grid_->AutoOrder = true;
    if (dataSet_)
        grid_->SetDataSet(dataSet_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This filter on the grid is what lets Enter close the window.
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { done(1); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addSpacing(46);
    resize(640, 420);
}

void TZBrowse::move(int row)
{
    if (!dataSet_ || row < 0 || row >= dataSet_->rowCount())
        return;
    // Keeps the current column. With no current cell that column is -1, so column 0 is used
    // instead.
    grid_->setCurrentIndex(grid_->model()->index(row, qMax(0, grid_->currentIndex().column())));
}

bool TZBrowse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            done(1);
            // Returning true consumes the key, so the grid does not also handle Enter.
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void ZBROWSE(BoundDataSet *dataSet, const QString &title, bool edit)
{
    Q_UNUSED(edit) // always read only
    TZBrowse window(dataSet, QApplication::activeWindow());
    window.setWindowTitle(title);
    runModal(window);
}

} // namespace tivra
