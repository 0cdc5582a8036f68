#pragma once
#include "comm/import_file.h"
#include "comm/import_layouts.h"

#include <functional>
#include <map>

namespace tivra::db {
class Connection;
}

// The frame every file import shares: open the file, hold one transaction over it, read each
// line into the layout of its record type and hand it to the record's writer; commit at the
// end. A line that ends early reads its missing columns as blanks; one that ends before its
// key is skipped and told to `skipped`. A number field holding anything but a number is a
// fault. Any fault rolls the whole file back.
namespace tivra {

class ImportRun
{
public:
    // A record's writer: false with a message for a fault that stops the import.
    using Writer = std::function<bool(const TLineRead &line, QString &fault)>;

    ImportRun(db::Connection &connection, const QString &path);

    // Records this import reads: type ("01", ...), layout and writer.
    void on(const QByteArray &type, RecordLayout layout, Writer writer);
    // Runs before the first line, inside the transaction (opens the tables).
    std::function<bool(QString &fault)> prepare;
    // Told of every line skipped, with its file, line and why.
    ImportNote skipped;
    // Told the record type of a line skipped for ending before its key.
    std::function<void(const QByteArray &type)> keyLost;
    // Skips the current line, telling `skipped` why; for writers.
    void skip(const QString &why);

    bool run(ImportError &error, const ImportProgress &progress);

private:
    struct Record
    {
        RecordLayout layout;
        Writer writer;
    };
    db::Connection &conn_;
    QString path_;
    const ImportFile *file_ = nullptr;
    std::map<QByteArray, Record> records_;
};

// "Linha incompleta..." for a line of `length` columns that ends before its key, at `keyEnd`.
QString shortLineText(const QByteArray &type, int length, int keyEnd);

} // namespace tivra
