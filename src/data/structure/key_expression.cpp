/*
 * Compiles an xBase index key into an SQLite expression with a small recursive-descent parser. The
 * constructor splits the key into names, numbers and the marks + ( ) , and any other non-space
 * character fails at once. compile then parses one expression and refuses leftover tokens.
 * expression joins terms with "+", term reads a field or a one-argument function, and fieldNode
 * looks the name up in the table. Only the first error is kept; parsing goes on after it, but
 * later failures never replace that message.
 */
#include "data/structure/key_expression.h"

#include "data/structure/tw_struct.h"

#include <QRegularExpression>
#include <QStringList>

namespace tivra {

namespace {

// A compiled sub-expression: its SQL, its xBase type and, for text, its width and whether the
// SQL already yields exactly that many characters.
struct Node
{
    QString sql;
    QChar type;
    int width = 0;
    // Set when the SQL already yields exactly width characters, so padded leaves it unchanged.
    bool fixed = false;
    // True only for a node made straight from a table field; a function or a concatenation clears
    // it.
    bool column = false;
    QStringList textFields; // the text fields of a plain "+" chain
};

class KeyParser
{
public:
    KeyParser(const QString &key, const TWStruct &table) : table_(table)
    {
        // Compiled once. Group 1 is a name, 2 a number, 3 a punctuation mark, and 4 catches any
        // other non-space character. Leading spaces are part of each match and trimmed below;
        // trailing spaces match nothing and are dropped.
        static const QRegularExpression token(
            QStringLiteral(R"(\s*(?:([A-Za-z_][A-Za-z0-9_]*)|(\d+)|([+(),])|(\S)))"));
        auto it = token.globalMatch(key);
        while (it.hasNext()) {
            const auto m = it.next();
            if (m.hasCaptured(4)) {
                fail(QStringLiteral("caractere inválido \"%1\"").arg(m.captured(4)));
                return;
            }
            tokens_ << m.captured(0).trimmed();
        }
        // A blank key gives no tokens at all.
        if (tokens_.isEmpty())
            fail(QStringLiteral("expressão vazia"));
    }

    CompiledKey compile()
    {
        CompiledKey out;
        Node node;
        if (error_.isEmpty())
            node = expression();
        // For example, "NOME NOME" parses the first field and leaves the second as extra text.
        if (error_.isEmpty() && pos_ < tokens_.size())
            fail(QStringLiteral("texto a mais: \"%1\"").arg(tokens_.at(pos_)));
        if (!error_.isEmpty()) {
            out.error = error_;
            return out;
        }
        out.ok = true;
        out.sql = node.sql;
        out.type = node.type;
        out.width = node.type == u'C' ? node.width : 0;
        out.bareColumn = node.column;
        out.textFields = node.textFields;
        return out;
    }

private:
    void fail(const QString &why)
    {
        if (error_.isEmpty())
            error_ = why;
    }

    QString peek() const { return pos_ < tokens_.size() ? tokens_.at(pos_) : QString(); }

    bool accept(const QString &t)
    {
        if (peek() != t)
            return false;
        ++pos_;
        return true;
    }

    void expect(const QString &t)
    {
        if (!accept(t))
            fail(QStringLiteral("esperado \"%1\"").arg(t));
    }

    static Node padded(const Node &n)
    {
        if (n.fixed)
            return n;
        // A field NOME of width 30 gives PADR("NOME", 30). The padded node keeps neither the
        // column flag nor the field list; expression tracks those itself.
        return {QStringLiteral("PADR(%1, %2)").arg(n.sql).arg(n.width), u'C', n.width, true};
    }

    Node expression()
    {
        Node first = term();
        // A single term comes back untouched, so a one-field key stays a bare column with no PADR.
        if (peek() != QLatin1String("+"))
            return first;
        if (first.type != u'C')
            fail(QStringLiteral("\"+\" só junta campos de texto"));
        QStringList parts{padded(first).sql};
        QStringList fields = first.textFields;
        // plain stays true only while every term is a bare field. NOME (30) + CIDADE (20) gives
        // PADR("NOME", 30) || PADR("CIDADE", 20), with width 50 and textFields [NOME, CIDADE].
        bool plain = first.column;
        int width = first.width;
        while (error_.isEmpty() && accept(QStringLiteral("+"))) {
            const Node next = term();
            if (next.type != u'C')
                fail(QStringLiteral("\"+\" só junta campos de texto"));
            parts << padded(next).sql;
            fields << next.textFields;
            plain = plain && next.column;
            width += next.width;
        }
        Node out{parts.join(QLatin1String(" || ")), u'C', width, true};
        if (plain)
            out.textFields = fields;
        return out;
    }

    int number()
    {
        bool ok = false;
        const int n = peek().toInt(&ok);
        if (!ok) {
            fail(QStringLiteral("esperado um número"));
            return 0;
        }
        ++pos_;
        return n;
    }

    Node term()
    {
        const QString name = peek();
        // An empty peek means the tokens ran out; a number or a punctuation mark cannot start a
        // term.
        if (name.isEmpty() || !(name.at(0).isLetter() || name.at(0) == u'_')) {
            fail(QStringLiteral("esperado um campo"));
            return {};
        }
        ++pos_;
        if (!accept(QStringLiteral("(")))
            return fieldNode(name);
        const QString fn = name.toUpper();
        Node arg = expression();
        Node out;
        if (fn == QLatin1String("STR")) {
            if (arg.type != u'N')
                fail(QStringLiteral("STR pede um campo numérico"));
            // With no further arguments the width is 10 and no decimals argument is passed.
            // STR(VALOR, 8, 2) gives STR("VALOR", 8, 2) with width 8.
            int length = 10;
            int decimals = -1;
            if (accept(QStringLiteral(",")))
                length = number();
            if (accept(QStringLiteral(",")))
                decimals = number();
            const QString extra = decimals < 0 ? QString() : QStringLiteral(", %1").arg(decimals);
            out = {QStringLiteral("STR(%1, %2%3)").arg(arg.sql).arg(length).arg(extra), u'C', length, true};
        } else if (fn == QLatin1String("DTOS")) {
            if (arg.type != u'D')
                fail(QStringLiteral("DTOS pede um campo de data"));
            out = {QStringLiteral("DTOS(%1)").arg(arg.sql), u'C', 8, true};
        } else if (fn == QLatin1String("UPPER")) {
            if (arg.type != u'C')
                fail(QStringLiteral("UPPER pede um texto"));
            // UPPER keeps its argument's width and fixed flag, so UPPER of a bare field is still
            // padded inside a concatenation.
            out = {QStringLiteral("UPPER(%1)").arg(arg.sql), u'C', arg.width, arg.fixed};
        } else {
            fail(QStringLiteral("função desconhecida: %1").arg(name));
        }
        expect(QStringLiteral(")"));
        return out;
    }

    Node fieldNode(const QString &name)
    {
        const TWField *f = table_.field(name);
        if (!f) {
            fail(QStringLiteral("campo desconhecido: %1").arg(name));
            return {};
        }
        if (f->type == u'M')
            fail(QStringLiteral("campo memo não entra em índice: %1").arg(f->name));
        // The field is quoted as an SQL identifier, spelled as the table stores it.
        Node out{u'"' + f->name + u'"', f->type, f->length, false, true};
        if (f->type == u'C')
            out.textFields << f->name;
        return out;
    }

    const TWStruct &table_;
    QStringList tokens_;
    qsizetype pos_ = 0;
    QString error_;
};

} // namespace

CompiledKey compileKeyExpression(const QString &key, const TWStruct &table)
{
    // A fresh parser each call: tokens, position and error never carry over between keys.
    return KeyParser(key, table).compile();
}

} // namespace tivra
