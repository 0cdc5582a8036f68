#pragma once
#include "base/value.h"
#include "data/data_set.h"
#include "reports/report_data_source.h"
#include "xbase/expression.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

// TBqsFrDataSet: lends one of the program's datasets to a report template under a name, with
// calculated fields, a filter applied only while lent, SQL placeholders for the next re-run and
// details re-queried on every move. Linking remembers the dataset's row and silences the windows
// that show it; unlinking gives both back, whatever happened in between. GUI thread only.
namespace tivra {

class TDataSet;
class TBqsFastReport;

class TBqsFrDataSet : public ReportDataSource
{
public:
    using CalcField = std::function<Value(TBqsFrDataSet &)>;

    // Registers with `owner` (the report component).
    TBqsFrDataSet(TBqsFastReport *owner, const QString &name, TDataSet *dataSet, bool handedIn = true);
    ~TBqsFrDataSet() override;

    QString cName;
    QString cQuery;   // the SQL text it was opened from, for re-runs
    QString KeyField; // default key of details that name none
    bool FromComponente = true; // handed in by the caller: never closed here
    bool FromFR = false;
    std::function<void(TDataSet *)> OnChange;
    // Re-opens the dataset with an SQL text and parameters (set by whoever opened it).
    std::function<bool(const QString &sql, const ValueList &params)> reopen;

    TDataSet *oDataSet() const { return dataSet_; }
    TBqsFastReport *oFR() const { return owner_; }

    // A dBASE expression over the dataset's fields, or a callback answering one.
    void Filter(const QString &expression) { cFilter_ = expression; filterBlock_ = nullptr; }
    void Filter(std::function<QString()> block) { filterBlock_ = std::move(block); cFilter_.clear(); }
    void AddCalcField(const QString &name, CalcField callback);
    void AddTQ(TBqsFrDataSet *detail, const QString &keyField = QString());
    void AddParser(const QString &tag, const QString &value);
    QList<QPair<QString, QString>> aParsers() const { return parsers_; }
    void clearParsers() { parsers_.clear(); }

    void Link();
    void UnLink();
    bool linked() const { return linked_; }
    // The value the template reads: a calculated field first, then the dataset's field (texts
    // trimmed); an unknown name or any failure is empty text.
    Value FieldGet(const QString &name);
    void TQMove();

    // ReportDataSource
    QString name() const override { return cName; }
    QStringList fieldNames() const override;
    void first() override;
    void next() override;
    bool eof() const override;
    Value value(const QString &field) const override;

private:
    void moved();
    bool passes();

    TBqsFastReport *owner_;
    QPointer<TDataSet> dataSet_;
    QList<QPair<QString, CalcField>> calcFields_;
    QList<QPair<TBqsFrDataSet *, QString>> details_;
    QList<QPair<QString, QString>> parsers_;
    QString cFilter_;
    std::function<QString()> filterBlock_;
    std::unique_ptr<xbase::ExpressionContext> filterRow_;
    xbase::Expression filter_;
    int savedRow_ = 0;
    bool savedSignals_ = false;
    bool linked_ = false;
};

} // namespace tivra
