#include "comm/import_run.h"

#include "data/db/database.h"

namespace tivra {

QString truncatedLineText(const QByteArray &type, int length, int required)
{
    return QStringLiteral("Linha incompleta: o registro %1 tem %2 caracteres e precisa de %3.")
        .arg(QString::fromLatin1(type))
        .arg(length)
        .arg(required);
}

ImportRun::ImportRun(db::Connection &connection, const QString &path) : conn_(connection), path_(path) {}

void ImportRun::on(const QByteArray &type, RecordLayout layout, Writer writer)
{
    records_[type] = Record{std::move(layout), std::move(writer)};
}

bool ImportRun::run(ImportError &error, const ImportProgress &progress)
{
    ImportFile file(path_);
    if (!file.open()) {
        error = file.error(QStringLiteral("Não foi possível abrir o arquivo"));
        return false;
    }
    db::Transaction tx(conn_, db::TxMode::Immediate);
    QString fault;
    if (!tx.ok()) {
        error = file.error(QStringLiteral("O banco de dados está em uso: ") + conn_.lastError().message);
        return false;
    }
    if (prepare && !prepare(fault)) {
        error = file.error(fault);
        return false;
    }
    const int total = file.lineCount();
    QByteArray line;
    while (file.next(line)) {
        auto found = records_.find(line.left(2));
        if (found != records_.end()) {
            Record &record = found->second;
            if (line.size() < record.layout.required) {
                error = file.error(truncatedLineText(found->first, int(line.size()), record.layout.required));
                return false;
            }
            record.layout.reader.setBufferBytes(line);
            if (!record.writer(record.layout.reader, fault)) {
                error = file.error(fault);
                return false;
            }
        }
        if (progress)
            progress(file.lineNumber(), total);
    }
    if (!tx.commit()) {
        error = file.error(QStringLiteral("Não foi possível gravar a importação: ") + conn_.lastError().message);
        error.line = 0;
        return false;
    }
    return true;
}

} // namespace tivra
