/*
 * Builds a scratch table on a data source and keeps track of it. GetQuery turns the declared
 * fields, key, extra columns, indices and fill statement into a CREATE statement, plus an optional
 * INSERT of the fill query, with column types chosen for the server or the file backend. Run first
 * drops any earlier table of that name, then creates and fills the new one and records success in
 * Created. Open, Zap and Drop work only on that table, and the destructor drops it unless it is
 * permanent. CREATETEMPORARYTABLE and DROPTEMPORARYTABLE wrap a short-lived object, so a table can
 * be made in one call and removed in another.
 */
#include "data/temporary_table.h"

#include "base/clock.h"
#include "data/data_source.h"
#include "data/sql/sql_tokens.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace tivra {

namespace {

// Names reach the statement as text, so only plain identifiers are taken.
bool plainName(const QString &name)
{
    // Only lowercase names pass, starting with a letter or underscore and at most 64 characters
    // long, so callers lowercase first: "Cliente" passes only as "cliente".
    static const QRegularExpression re(QStringLiteral("^[a-z_][a-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

QString serverType(const TWField &f)
{
    switch (f.type.unicode()) {
    case 'N':
        // A numeric field with decimals becomes a floating column, so length 12 with 2 decimals
        // gives DOUBLE(12,2); without decimals it becomes BIGINT(12).
        return f.decimals > 0 ? QStringLiteral("DOUBLE(%1,%2)").arg(f.length).arg(f.decimals)
                              : QStringLiteral("BIGINT(%1)").arg(f.length);
    case 'D':
        return QStringLiteral("DATE");
    case 'L':
        return QStringLiteral("TINYINT(4)");
    case 'M':
        return QStringLiteral("LONGTEXT");
    case 'T':
        return QStringLiteral("TIME");
    default:
        // Character and unknown types land here, and the length is raised to at least 1, so length
        // 0 gives VARCHAR(1).
        return QStringLiteral("VARCHAR(%1)").arg(qMax(1, f.length));
    }
}

QString fileType(const TWField &f)
{
    switch (f.type.unicode()) {
    case 'N':
        // Unlike the server mapping, numerics here always keep their decimals, so 0 decimals gives
        // NUMERIC(n,0).
        return QStringLiteral("NUMERIC(%1,%2)").arg(f.length).arg(f.decimals);
    case 'D':
        return QStringLiteral("DATE");
    case 'L':
        return QStringLiteral("LOGICAL");
    case 'M':
        return QStringLiteral("TEXT");
    case 'T':
        return QStringLiteral("TIME");
    default:
        return QStringLiteral("CHAR(%1)").arg(qMax(1, f.length));
    }
}

QString randomLetters(int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'a' + int(QRandomGenerator::global()->bounded(26)));
    return s;
}

} // namespace

TemporaryTable::TemporaryTable(TBQSADSDataSource *dataSource, const QString &query)
    : Query(query), oDataSource(dataSource)
{
}

TemporaryTable::~TemporaryTable()
{
    // Only a table this object created goes away here, and a permanent one never does.
    if (Created && !lNotTemporary)
        Drop();
}

void TemporaryTable::setID(const QString &key)
{
    id_ = key;
    // Naming a key turns poeRecno off; CREATETEMPORARYTABLE sets poeRecno again afterwards, so the
    // caller's value wins.
    poeRecno = false;
}

void TemporaryTable::alert(const QString &text)
{
    if (oDataSource)
        oDataSource->NewError(text);
}

QStringList TemporaryTable::GetQuery(QString *error)
{
    // On failure the list is empty and the reason goes to error when one is given.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QStringList();
    };
    if (!oDataSource || !oDataSource->lConnected())
        return fail(QStringLiteral("Não será possível criar Banco de dados temporário. DataSource está fechado"));
    if (oDataSource->InTransaction())
        return fail(QStringLiteral("Atenção: Não criar temporária dentro de Transaction: INFORME AO SUPORTE TÉCNICO."));
    if (Name.trimmed().isEmpty())
        Name = CREATETEMP(randomLetters(4));
    // The lowercased name is stored back, so Run, Open and Drop all use the same form.
    Name = Name.trimmed().toLower();
    // Without a key the column is "id".
    const QString key = (id_.trimmed().isEmpty() ? QStringLiteral("ID") : id_.trimmed()).toLower();
    if (!plainName(Name) || !plainName(key))
        return fail(QStringLiteral("Atenção: Problema ao criar : ") + Name
                    + QStringLiteral(" temporariamente\r\nNome de tabela ou de coluna inválido."));
    const bool server = oDataSource->connection().isServer();
    QStringList columns;
    bool memo = false;
    for (const TWField &f : oFields.aFields) {
        // Field names are checked lowercased but written into the statement as declared.
        if (!plainName(f.name.toLower()))
            return fail(QStringLiteral("Atenção: Problema ao criar : ") + Name
                        + QStringLiteral(" temporariamente\r\nColuna inválida: ") + f.name);
        memo = memo || f.type == u'M';
        columns << f.name + u' ' + (server ? serverType(f) : fileType(f));
    }
    // When no declared field is the key, an extra key column is added: an auto-increment BIGINT on
    // a server, an INTEGER on the file.
    KeyADD = !oFields.field(key);
    QStringList clauses;
    if (KeyADD)
        clauses << (server ? key + QStringLiteral(" BIGINT AUTO_INCREMENT") : key + QStringLiteral(" INTEGER"));
    clauses << QStringLiteral("sr_deleted CHAR(1) DEFAULT ' '");
    clauses += columns;
    // The extra columns and the indices go into the statement as given, without the name check.
    if (!camposAdicionais.trimmed().isEmpty())
        clauses << camposAdicionais.trimmed();
    clauses << QStringLiteral("PRIMARY KEY (") + key + u')';
    if (!Indices.trimmed().isEmpty())
        clauses << Indices.trimmed();
    QString create = QStringLiteral("CREATE ") + (lNotTemporary ? QString() : QStringLiteral("TEMPORARY "))
                     + QStringLiteral("TABLE IF NOT EXISTS ") + Name + QStringLiteral(" (")
                     + clauses.join(QStringLiteral(", ")) + u')';
    // A memory table of the server holds no memo.
    if (server && !engine.trimmed().isEmpty())
        create += QStringLiteral(" ENGINE=") + (memo && engine.compare(QLatin1String("HEAP"), Qt::CaseInsensitive) == 0
                                                    ? QStringLiteral("InnoDB")
                                                    : engine.trimmed());
    QString fill = Query;
    // These two marker words in the fill statement are rewritten: XFALSO becomes 0 and " XFROM "
    // becomes " FROM ".
    fill.replace(QLatin1String("XFALSO"), QLatin1String("0"));
    fill.replace(QLatin1String(" XFROM "), QLatin1String(" FROM "));
    // This form carries no key, sr_deleted column or engine clause.
    if (oFields.aFields.isEmpty() && !fill.trimmed().isEmpty()) {
        // Nothing declared: the table takes the statement's columns as they come.
        return {QStringLiteral("CREATE ") + (lNotTemporary ? QString() : QStringLiteral("TEMPORARY "))
                + QStringLiteral("TABLE ") + Name + QStringLiteral(" AS ") + fill.simplified()};
    }
    QStringList out{create.simplified()};
    if (!fill.trimmed().isEmpty()) {
        QStringList names;
        for (const TWField &f : oFields.aFields)
            names << f.name;
        // The fill query must yield its columns in the declared order; the key and sr_deleted take
        // their defaults.
        out << QStringLiteral("INSERT INTO ") + Name + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                   + QStringLiteral(") ") + fill.simplified();
    }
    return out;
}

bool TemporaryTable::Run(const QVariantList &params)
{
    QString error;
    const QStringList statements = GetQuery(&error);
    if (statements.isEmpty()) {
        alert(error);
        return false;
    }
    // A table of that name goes first if this object made it or the data source tracks it under
    // its uppercase name.
    if (Created || oDataSource->aTemps.contains(Name.toUpper()))
        Drop();
    // Only a temporary table of that name goes: a permanent table never falls to a temporary one.
    const QString drop = lNotTemporary ? QStringLiteral("DROP TABLE IF EXISTS ") + Name
                         : oDataSource->connection().isServer() ? QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Name
                                                                : QStringLiteral("DROP TABLE IF EXISTS temp.") + Name;
    // If this drop fails, nothing is created.
    if (!oDataSource->RunDirect(drop, false)) {
        alert(QStringLiteral("Não foi possível descarregar temporária"));
        return false;
    }
    // Error display is off during create and fill, so a failure is reported once, by alert, with
    // the data source's error text.
    const bool saved = oDataSource->lShowErrors;
    oDataSource->lShowErrors = false;
    bool ok = oDataSource->CreateTemporaryTable(statements.first(), Name);
    if (ok && statements.size() > 1)
        ok = oDataSource->Run(statements.at(1), params.isEmpty() ? aParams : params);
    oDataSource->lShowErrors = saved;
    if (!ok) {
        alert(QStringLiteral("Atenção: Problema ao criar : ") + Name + QStringLiteral(" temporariamente\r\n")
              + oDataSource->GetError());
        // A table left half-made by a failed fill is removed.
        oDataSource->DropTemporaryTable(Name);
    }
    Created = ok;
    return Created;
}

sql::Result TemporaryTable::Open(const QString &statement, const QVariantList &params, bool *ok)
{
    // Before a successful Run this returns an empty result and sets ok to false.
    if (!Created) {
        alert(QStringLiteral("Atenção: Query temporária ainda não foi criada"));
        if (ok)
            *ok = false;
        return sql::Result();
    }
    return oDataSource->QueryArray(statement.isEmpty() ? QStringLiteral("SELECT * FROM ") + Name : statement,
                                   params, ok);
}

bool TemporaryTable::Zap()
{
    // Rows are removed but the table stays; this returns false if the table was never created.
    return Created && oDataSource->Run(QStringLiteral("DELETE FROM ") + Name);
}

bool TemporaryTable::Drop()
{
    // From here on the result is true even when disconnected or when nothing was dropped.
    if (!oDataSource || Name.isEmpty())
        return false;
    if (oDataSource->lConnected()) {
        // Tables the data source tracks are dropped through it; others are dropped only if this
        // object created them.
        if (oDataSource->aTemps.contains(Name.toUpper()))
            oDataSource->DropTemporaryTable(Name);
        else if (Created)
            oDataSource->RunDirect(QStringLiteral("DROP TABLE IF EXISTS ") + Name, false);
    }
    Created = false;
    return true;
}

QString CREATETEMP(const QString &prefix)
{
    const QDateTime now = clock::now();
    // Two calls with the same prefix in the same second give the same name.
    return prefix + now.date().toString(QStringLiteral("yyyyMMdd")) + now.time().toString(QStringLiteral("hhmmss"));
}

bool CREATETEMPORARYTABLE(const QString &name, const QString &statement, TBQSADSDataSource *dataSource,
                          bool poeRecno, const QString &engine, const QString &extraColumns, const QString &key,
                          const QString &indices, bool permanent)
{
    TemporaryTable t(dataSource, statement);
    t.Name = name;
    t.engine = engine;
    t.camposAdicionais = extraColumns;
    t.Indices = indices;
    t.lNotTemporary = permanent;
    if (!key.isEmpty())
        t.setID(key);
    t.poeRecno = poeRecno;
    const bool ok = t.Run();
    // The table outlives this call: DROPTEMPORARYTABLE (or the connection's end) removes it.
    t.Created = false;
    return ok;
}

bool DROPTEMPORARYTABLE(const QString &name, TBQSADSDataSource *dataSource)
{
    if (!dataSource || name.trimmed().isEmpty())
        return false;
    TemporaryTable t(dataSource);
    t.Name = name.trimmed().toLower();
    // Marking it created lets Drop run a plain DROP TABLE IF EXISTS even for a table the data
    // source does not track.
    t.Created = true;
    return t.Drop();
}

} // namespace tivra
