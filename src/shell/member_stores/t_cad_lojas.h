#pragma once
#include "ui/form.h"

#include <memory>

class QTimer;

// The member-store list: add, edit and delete stores. Opened on an empty table it asks for the
// first store at once and closes by itself once one exists, so the start-up can go on.
namespace tivra {

class DataSetAdapter;
class TBQSADSDataSource;
class TDBBrowse;
class TSQLQuery;

class TCadLojas : public TForm
{
    Q_OBJECT
public:
    explicit TCadLojas(TBQSADSDataSource &ds, QWidget *parent = nullptr);
    ~TCadLojas() override;

    bool lInsert = false;
    TDBBrowse *grid() const { return grid_; }
    // Closes the list shortly after the first store was registered.
    QTimer *oTimer() const { return timer_; }

    void Incluir();
    void Altera();
    void Excluir();

protected:
    void OnStarting() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The edit window for the current store, or a new one; the saved record number (0: none).
    qint64 openEditor();
    qint64 currentRecno() const;
    void refresh(qint64 recno);

    TBQSADSDataSource &ds_;
    std::unique_ptr<TSQLQuery> tbLojas_;
    DataSetAdapter *adapter_;
    TDBBrowse *grid_;
    QTimer *timer_;
};

} // namespace tivra
