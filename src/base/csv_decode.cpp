/*
 * Reads a semicolon-separated file line by line through TFileEdit. The first line, split plainly,
 * names the columns. Each later line is split by values, which keeps separators that lie inside
 * quotes, and becomes a row mapping column name to value, keyed by its row number as text starting
 * at 1. The registered function copies the rows into the caller's array as pairs: the row key,
 * then a list of column-and-value pairs.
 */
#include "base/csv_decode.h"

#include "base/dialogs.h"
#include "base/function_registry.h"
#include "base/line_file.h"

#include <QFileInfo>
#include <QStringList>

namespace tivra {

namespace {

// Quote characters toggle the state and stay in the value: a;"b;c";d gives a, "b;c" and d.
QStringList values(const QString &line)
{
    QStringList list;
    QString value;
    bool inDouble = false;
    bool inSingle = false;
    for (QChar c : line) {
        if (c == u'"' && !inSingle)
            inDouble = !inDouble;
        else if (c == u'\'' && !inDouble)
            inSingle = !inSingle;
        if (c == u';' && !inDouble && !inSingle) {
            list.append(value);
            value.clear();
        } else {
            value += c;
        }
    }
    // The last value is always appended, so an empty line gives one empty value and n separators
    // give n + 1 values.
    list.append(value);
    return list;
}

} // namespace

int BQS_CSVDECODE(const QString &file, CsvLines &result)
{
    result.clear();
    // Reading never makes a file that was not there.
    if (!QFileInfo(file).isFile()) {
        MsgStop(QStringLiteral("ERRO AO ABRIR ARQUIVO: ") + file);
        return 0;
    }
    TFileEdit in;
    in.nMaxLineLength = 0;
    if (!in.New(file))
        return 0;
    QStringList columns;
    int count = 0;
    for (bool first = true; !in.lEoF(); in.Skip(), first = false) {
        if (first) {
            // The header is split without regard to quotes.
            columns = in.cLine.split(u';');
            continue;
        }
        const QStringList line = values(in.cLine);
        QMap<QString, QString> row;
        for (qsizetype i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i), line.value(i));
        result.insert(QString::number(++count), row);
    }
    // The header line is not counted.
    return count;
}

void registerCsvFunctions(FunctionRegistry &registry)
{
    registry.add(QStringLiteral("BQS_CSVDECODE"), [](const Args &a) {
        CsvLines lines;
        const int count = BQS_CSVDECODE(argText(a, 0), lines);
        // An array is held by reference: the caller's own array receives the lines.
        if (ValueList *out = arg(a, 1).mutableList()) {
            out->clear();
            for (auto line = lines.cbegin(); line != lines.cend(); ++line) {
                ValueList columns;
                for (auto column = line.value().cbegin(); column != line.value().cend(); ++column)
                    columns.append(Value(ValueList{Value(column.key()), Value(column.value())}));
                out->append(Value(ValueList{Value(line.key()), Value(columns)}));
            }
        }
        return Value(count);
    });
}

} // namespace tivra
