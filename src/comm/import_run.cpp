/*
 * Runs one file import: `run` opens the file, takes the import's write turn, calls `prepare`, then
 * feeds each line to the record whose type matches its first two characters, and commits only
 * after the last line. A line shorter than its layout's key is passed to `skip` and `keyLost`. A
 * bad number or a writer's refusal returns false at once, before the commit. `file_` points at the
 * open file only while `run` is executing, so `skip` can name the file and line from inside a
 * writer.
 */
#include "comm/import_run.h"

#include "data/db/database.h"
#include "data/db/page_cache_size.h"
#include "data/locks/write_turn.h"

namespace tivra {

// Example: type "01", length 9, keyEnd 14 gives "…o registro 01 tem 9 caracteres e a chave vai até
// a coluna 14."
QString shortLineText(const QByteArray &type, int length, int keyEnd)
{
    return QStringLiteral("Linha incompleta ignorada: o registro %1 tem %2 caracteres e a chave vai até a coluna %3.")
        .arg(QString::fromLatin1(type))
        .arg(length)
        .arg(keyEnd);
}

ImportRun::ImportRun(db::Connection &connection, const QString &path) : conn_(connection), path_(path) {}

void ImportRun::skip(const QString &why)
{
    // Does nothing outside `run`, where `file_` is null, or when no one listens; `file_->error`
    // attaches the current file and line.
    if (skipped && file_)
        skipped(file_->error(why));
}

void ImportRun::on(const QByteArray &type, RecordLayout layout, Writer writer)
{
    // Registering a type a second time replaces its earlier layout and writer.
    records_[type] = Record{std::move(layout), std::move(writer)};
}

bool ImportRun::run(ImportError &error, const ImportProgress &progress)
{
    ImportFile file(path_);
    file_ = &file;
    // The guard clears `file_` on every return path, because `file` is a local whose address must
    // not outlive this call.
    const struct Release
    {
        const ImportFile *&file;
        ~Release() { file = nullptr; }
    } release{file_};
    if (!file.open()) {
        error = file.error(QStringLiteral("Não foi possível abrir o arquivo"));
        return false;
    }
    const db::PageCacheSize cache(conn_, db::kImportCacheKb);
    // Imports of two stations follow one another: each looks rows up and then adds them.
    WriteTurn tx(conn_, kImportJob);
    QString fault;
    // `busy()` separates another station holding the import turn from any other database error,
    // and each gets its own message.
    if (!tx.begin(importTurnWaits())) {
        error = file.error(tx.busy() ? QStringLiteral("O banco de dados está em uso por outra estação (importação): "
                                                      "nada foi gravado. Tente de novo quando ela terminar.")
                                     : QStringLiteral("O banco de dados está em uso: ") + conn_.lastError().message);
        return false;
    }
    // Runs only after `begin` succeeds, so whatever `prepare` opens or reads is inside the same
    // transaction as the lines.
    if (prepare && !prepare(fault)) {
        error = file.error(fault);
        return false;
    }
    const int total = file.lineCount();
    QByteArrayView line;
    while (file.next(line)) {
        // A line of zero or one byte gives a type of that length.
        const QByteArrayView type = line.first(qMin<qsizetype>(2, line.size()));
        auto found = records_.begin();
        while (found != records_.end() && found->first != type)
            ++found;
        if (found != records_.end()) {
            Record &record = found->second;
            record.layout.reader.setBufferBytes(line);
            const TLineRead &reader = record.layout.reader;
            // The length is of the decoded line after trailing CR/LF are stripped; for example,
            // keyEnd 14 and a 9-character line skip it.
            if (reader.Buffer().size() < record.layout.keyEnd) {
                skip(shortLineText(found->first, int(reader.Buffer().size()), record.layout.keyEnd));
                if (keyLost)
                    keyLost(found->first);
            } else if (const QString bad = reader.numberFault(); !bad.isEmpty()) {
                error = file.error(bad);
                return false;
            } else if (!record.writer(reader, fault)) {
                error = file.error(fault);
                return false;
            }
        }
        // Reported for every line, including skipped lines and lines of unknown types.
        if (progress)
            progress(file.lineNumber(), total);
    }
    if (!tx.commit()) {
        error = file.error(QStringLiteral("Não foi possível gravar a importação: ") + conn_.lastError().message);
        // A commit failure belongs to no line of the file.
        error.line = 0;
        return false;
    }
    return true;
}

} // namespace tivra
