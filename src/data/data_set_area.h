#pragma once
#include "data/data_set.h"
#include "data/work_area.h"

#include <QPointer>

namespace tivra {

// A dataset seen as a work area, so that scripts and dialogs reach it by its alias.
class DataSetArea : public WorkArea
{
public:
    explicit DataSetArea(TDataSet *dataSet) : ds_(dataSet) {}
    int FCount() const override { return ds_ ? ds_->FieldCount() : 0; }
    QString FieldName(int index0) const override { return ds_ ? ds_->FieldName(index0 + 1) : QString(); }
    QVariant FieldGet(int index0) const override { return ds_ ? ds_->FieldGet(index0 + 1) : QVariant(); }
    void GoTop() override
    {
        if (ds_)
            ds_->GoTop();
    }
    void Skip(int n = 1) override
    {
        if (ds_)
            ds_->Skip(n);
    }
    bool Eof() const override { return !ds_ || ds_->Eof(); }
    bool Bof() const override { return !ds_ || ds_->Bof(); }
    int RecNo() const override { return ds_ ? ds_->RecNo() : 0; }
    TDataSet *dataSet() const override { return ds_; }

private:
    QPointer<TDataSet> ds_;
};

} // namespace tivra
