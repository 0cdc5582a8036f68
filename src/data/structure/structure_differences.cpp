/*
 * Builds the texts for structure messages from a declaration and the fields that stored::fields
 * reads. fieldDifferences compares each declared field with its stored counterpart.
 * unmatchedFields lists the fields present on only one side.
 */
#include "data/structure/structure_differences.h"

#include "data/structure/stored_structure.h"
#include "data/structure/tw_struct.h"

namespace tivra {

namespace {

// Pads with spaces to three places: 7 gives "  7". Longer numbers are kept whole.
QString in3(int n)
{
    return QString::number(n).rightJustified(3, u' ');
}

// Pads with zeros to three places: 7 gives "007", for the fixed columns of listLine.
QString zeros3(int n)
{
    return QString::number(n).rightJustified(3, u'0');
}

QString listLine(const QString &name, QChar type, int length, int decimals)
{
    return name + u' ' + type + QStringLiteral(" | ") + zeros3(length) + QStringLiteral(" | ") + zeros3(decimals)
           + QStringLiteral("\r\n");
}

} // namespace

QString fieldDifferences(const TWStruct &table, const QList<StoredField> &stored)
{
    const QString differs = QStringLiteral(" está diferente \r\n (externa): ");
    QString text;
    for (const TWField &f : table.aFields) {
        const QString descr = f.describe();
        const StoredField *s = stored::find(stored, f.name);
        // A declared field that is missing from storage gives only the not-found line, and its
        // other checks are skipped.
        if (!s) {
            text += QStringLiteral("CAMPO: ") + descr + u':' + f.name + QStringLiteral(" não encontrado\r\n");
            continue;
        }
        // Type, length and decimals are each checked separately, so one field can yield up to
        // three lines.
        if (s->type != f.type)
            text += QStringLiteral("TIPO em: ") + descr + differs + s->type + QStringLiteral("  (interna): ") + f.type
                    + QStringLiteral("\r\n");
        if (s->length != f.length)
            text += QStringLiteral("TAMANHO em: ") + descr + differs + in3(s->length) + QStringLiteral(" (interna): ")
                    + in3(f.length) + QStringLiteral("\r\n");
        if (s->decimals != f.decimals)
            text += QStringLiteral("Casa Decimal em: ") + descr + differs + in3(s->decimals)
                    + QStringLiteral("(interna): ") + in3(f.decimals) + QStringLiteral("\r\n");
    }
    return text;
}

QString unmatchedFields(const TWStruct &table, const QList<StoredField> &stored)
{
    QString text;
    // Stored-only fields are listed first, then declared-only ones. The stored side is matched
    // with table.field, the declared side with stored::find, which ignores spaces around names and
    // case.
    for (const StoredField &s : stored) {
        if (!table.field(s.name))
            text += listLine(s.name, s.type, s.length, s.decimals);
    }
    for (const TWField &f : table.aFields) {
        if (!stored::find(stored, f.name))
            text += listLine(f.name, f.type, f.length, f.decimals);
    }
    return text;
}

} // namespace tivra
