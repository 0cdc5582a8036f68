/*
 * Implements number formatting, removal of unfilled SQL placeholders and conversion between code
 * pages 850 and 1252, and registers them with the data functions that report templates and scripts
 * call by name. Each registered lambda reads its arguments through argText, argNumber, argInt or
 * arg and returns a Value. The data functions first look for a report component binding of the
 * given name through TBqsFastReport::instance().Find, and fall back to a work area of the current
 * data source. registerReportFunctions does its work once per process, guarded by a static flag.
 * Entries added with R::Templates are the ones templates may reach. The final loop opens a few
 * existing program functions to templates as well.
 */
#include "reports/report_functions.h"

#include "base/application.h"
#include "base/cp1252.h"
#include "base/diagnostics.h"
#include "base/diagnostics_log.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "base/xbase_format.h"
#include "data/data_source.h"
#include "data/data_set.h"
#include "data/sql_helpers.h"
#include "data/value_variant.h"
#include "data/work_area.h"
#include "reports/t_bqs_fast_report.h"
#include "reports/t_bqs_fast_report_script.h"
#include "reports/t_fm_mensagens.h"
#include "reports/template_renderer.h"
#include "base/picture.h"
#include "ui/form.h"
#include "xbase/script_runtime.h"
#include "xbase/standard_functions.h"
#include "ui/helpers/pickers.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace tivra {

QString FORMATAVLR(double value, int decimals, int minDecimals)
{
    // A negative count becomes zero, so numberToText never receives one; numberToText does the
    // rounding, and its text is then split into sign, whole part and fraction.
    decimals = qMax(0, decimals);
    const QString plain = numberToText(value, decimals); // "-1234.50"
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const qsizetype point = digits.indexOf(u'.');
    QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // Dots are inserted from the right every three digits and stop before position 0, so none
    // leads. Inserting at i leaves everything left of i in place: "1234567" gets a dot at 4
    // ("1234.567"), then at 1 ("1.234.567").
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u'.');
    // Zeros are chopped only while the fraction is longer than minDecimals. "50" becomes "5" with
    // no minimum and stays "50" with a minimum of two; "00" with no minimum becomes empty, and the
    // comma is then left out.
    while (fraction.size() > qMax(0, minDecimals) && fraction.endsWith(u'0'))
        fraction.chop(1);
    // The sign goes back on only after grouping, so the dot loop counts digits only.
    QString out = (negative ? QStringLiteral("-") : QString()) + whole;
    if (!fraction.isEmpty())
        out += u',' + fraction;
    return out;
}

QString FRLIMPATAGS(const QString &sql)
{
    // Anchored with ^ and matched against the text from the current '<' on, so it only finds a
    // placeholder that starts exactly there.
    static const QRegularExpression placeholder(QStringLiteral("^<([A-Z][A-Z0-9_]*)>"));
    QString out;
    // Null outside a literal; inside one it holds the quote that opened it. Only that same
    // character closes the literal, so a ' inside a "..." literal does not end it.
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside a literal every character, '<' included, is copied unchanged.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'<') {
            const auto m = placeholder.match(QStringView(sql).mid(i));
            if (m.hasMatch()) {
                // Jumps to the placeholder's last character, and the loop's ++i then moves past
                // it, so none of "<COD>" is copied. At the '<' of "X=<COD>" the match length is 5
                // and i advances by 4.
                i += m.capturedLength() - 1;
                continue;
            }
        }
        // Reached by ordinary characters, by the quote characters themselves and by any '<' that
        // does not start a valid placeholder, as in "A<B".
        out += c;
    }
    return out;
}

namespace {

// The binding of that name, or nothing; the look-up tells the user when there is none.
TBqsFrDataSet *binding(const Args &a)
{
    // FRBOF, FREOF, FRSKIP and FRPARSE use this and fall back to a work area when it gives null.
    return TBqsFastReport::instance().Find(argText(a, 0));
}

std::shared_ptr<WorkArea> area(const QString &alias)
{
    // Null when there is no data source or the alias is blank. The alias is trimmed before the
    // look-up, so " CLI " finds "CLI".
    TBQSADSDataSource *ds = MDATASOURCE();
    return ds && !alias.trimmed().isEmpty() ? ds->workAreas().find(alias.trimmed()) : nullptr;
}

// FRSEEK / CSEEK: the first row from the top whose field begins with the key.
bool seek(const QString &name, const QString &field, const Value &key)
{
    // An array key is reduced to its first element.
    const Value wanted = key.isArray() ? key.at(0) : key;
    // A binding of that name takes precedence over a work area with the same alias.
    if (TBqsFrDataSet *b = TBqsFastReport::instance().Find(name)) {
        TDataSet *data = b->oDataSet();
        if (!data)
            return false;
        const int pos = data->FieldPos(field);
        // Field positions start at 1; zero or below means the field was not found.
        if (pos <= 0)
            return false;
        for (int row = 1; row <= data->RowCount(); ++row) {
            const Value v = toValue(data->RowValue(row, pos));
            // Two texts match by prefix, so the key "AB" finds "ABC" and an empty text key matches
            // the first row. Any other pair of values must be equal.
            const bool match = v.isText() && wanted.isText() ? v.toText().startsWith(wanted.toText()) : v == wanted;
            if (match)
                return data->GoRow(row);
        }
        // With no match the cursor stays where it was.
        return false;
    }
    const auto a = area(name);
    if (!a || !a->dataSet())
        return false;
    TDataSet *data = a->dataSet();
    // For a work area an empty field name means the first field. A position of zero or below makes
    // the loop below run zero times.
    const int pos = field.isEmpty() ? 1 : data->FieldPos(field);
    for (int row = 1; pos > 0 && row <= data->RowCount(); ++row)
        if (toValue(data->RowValue(row, pos)).toText().startsWith(templateText(wanted)))
            return data->GoRow(row);
    return false;
}

} // namespace

namespace {

// The characters of bytes 0x80 to 0xFF in code page 850.
const char16_t kOem850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC,
    0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8,
    0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE,
    0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF,
    0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2,
    0x25A0, 0x00A0};

} // namespace

QString OEMTOANSI(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Takes the character's Windows-1252 byte. Only bytes 0x80 and above are replaced, by the
        // table entry at byte minus 0x80 (byte 0x80 is index 0), so ASCII is left as it is.
        const int byte = cp1252::fromUnicode(c);
        if (byte >= 0x80)
            c = QChar(kOem850[byte - 0x80]);
    }
    return out;
}

QString ANSITOOEM(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // ASCII has the same bytes in both pages and is kept.
        if (c.unicode() < 0x80)
            continue;
        // Linear search of the table. The index found plus 0x80 is the 850 byte, which is written
        // back as the character 1252 has for that byte, so the text still holds one character per
        // byte.
        const char16_t *found = std::find(std::begin(kOem850), std::end(kOem850), c.unicode());
        c = found == std::end(kOem850) ? QChar(u'?') : cp1252::toUnicode(static_cast<unsigned char>(0x80 + (found - kOem850)));
    }
    return out;
}

void registerReportFunctions()
{
    // Calls after the first return at once, so no name is added twice.
    static bool done = false;
    if (done)
        return;
    // Set before any registration, so a call made during registration also returns at once.
    done = true;
    // The component's own functions are registered ahead of these.
    registerFastReportScripting();
    using R = FunctionRegistry::Reach;
    FunctionRegistry &f = FunctionRegistry::instance();
    f.add(QStringLiteral("FORMATAVLR"), [](const Args &a) {
        checkWritable(argNumber(a, 0), QStringLiteral("FORMATAVLR"));
        // Defaults are two decimals and no minimum, the same as the C++ defaults.
        return Value(FORMATAVLR(argNumber(a, 0), argInt(a, 1, 2), argInt(a, 2, 0)));
    }, R::Templates);
    f.add(QStringLiteral("FRLIMPATAGS"), [](const Args &a) { return Value(FRLIMPATAGS(argText(a, 0))); }, R::Templates);
    f.add(QStringLiteral("OEMTOANSI"), [](const Args &a) { return Value(OEMTOANSI(argText(a, 0))); }, R::Templates);
    f.add(QStringLiteral("ANSITOOEM"), [](const Args &a) { return Value(ANSITOOEM(argText(a, 0))); }, R::Templates);
    f.add(QStringLiteral("TRANSFORM"), [](const Args &a) {
        // Only a numeric first argument goes through checkWritable; other values go straight to
        // transform with the picture given in the second argument.
        if (arg(a, 0).isNumber())
            checkWritable(arg(a, 0).toNumber(), QStringLiteral("TRANSFORM"));
        return Value(transform(toVariant(arg(a, 0)), argText(a, 1)));
    }, R::Templates);
    // Declared for templates without a program function of their own.
    f.add(QStringLiteral("AADD"), [](const Args &a) {
        // mutableList gives null when the first argument is not a list, and then nothing is
        // appended. Either way the call returns the second argument.
        if (ValueList *list = arg(a, 0).mutableList())
            list->append(arg(a, 1));
        return arg(a, 1);
    }, R::Templates);
    f.add(QStringLiteral("TTOS"), [](const Args &a) {
        const Value v = arg(a, 0);
        // A date becomes midnight of that day; an invalid date leaves t invalid.
        const QDateTime t = v.isTimestamp() ? v.toTimestamp() : QDateTime(v.toDate(), QTime(0, 0));
        // An invalid value gives fourteen spaces, the same width as the "yyyyMMddhhmmss" form.
        return Value(t.isValid() ? t.toString(QStringLiteral("yyyyMMddhhmmss")) : QString(14, u' '));
    }, R::Templates);
    f.add(QStringLiteral("MSGLIST"), [](const Args &a) {
        QStringList texts;
        for (const Value &v : arg(a, 0).list())
            texts << v.toText();
        return Value(MSGLIST(texts, argText(a, 1), argText(a, 2)));
    });
    // The number of the alias's work area, or of the selected one; 0 when none is open.
    f.add(QStringLiteral("FRSELECT"), [](const Args &a) {
        TBQSADSDataSource *ds = MDATASOURCE();
        if (!ds)
            return Value(0);
        const AliasRegistry &areas = ds->workAreas();
        // A text first argument names the alias; otherwise the selected alias is used. The number
        // comes from numberOf.
        return Value(areas.numberOf(arg(a, 0).isText() ? argText(a, 0) : areas.selected()));
    }, R::Templates);
    // Pickers open windows of the program: scripts only. No window of this program is a picker,
    // and the windows that open by name include the remote support, the database upload and the
    // server move.
    f.add(QStringLiteral("SELECIONATABELA"), [](const Args &a) { return toValue(SELECIONATABELA(argText(a, 0))); });
    f.add(QStringLiteral("FASTSELECIONA"), [](const Args &a) { return toValue(FASTSELECIONA(argText(a, 0))); });
    f.add(QStringLiteral("GETFRMODE"), [](const Args &) { return Value(TBqsFastReport::instance().currentMode()); },
          R::Templates);
    f.add(QStringLiteral("FRBOF"), [](const Args &a) {
        // A binding with no data set counts as not at the beginning; a missing work area also
        // gives false.
        if (TBqsFrDataSet *b = binding(a))
            return Value(b->oDataSet() && b->oDataSet()->Bof());
        const auto w = area(argText(a, 0));
        return Value(w && w->Bof());
    }, R::Templates);
    f.add(QStringLiteral("FREOF"), [](const Args &a) {
        // A missing work area counts as end of file, so a loop testing FREOF over an unknown alias
        // stops at once.
        if (TBqsFrDataSet *b = binding(a))
            return Value(b->eof());
        const auto w = area(argText(a, 0));
        return Value(!w || w->Eof());
    }, R::Templates);
    f.add(QStringLiteral("FRSKIP"), [](const Args &a) {
        // With no second argument the skip is one record.
        const int count = argInt(a, 1, 1);
        if (TBqsFrDataSet *b = binding(a))
            return Value(b->oDataSet() ? b->oDataSet()->Skip(count) : 0);
        const auto w = area(argText(a, 0));
        if (!w)
            return Value(0);
        // For a work area the result is the absolute change in RecNo, so a backward skip of 3
        // gives 3. If the skip starts at record 5 and stops at record 7, the result is 2.
        const int before = w->RecNo();
        w->Skip(count);
        return Value(std::abs(w->RecNo() - before));
    }, R::Templates);
    // FRSEEK takes name, field and key in that order.
    f.add(QStringLiteral("FRSEEK"), [](const Args &a) { return Value(seek(argText(a, 0), argText(a, 1), arg(a, 2))); },
          R::Templates);
    // CSEEK is the same seek with the key second and the field third.
    f.add(QStringLiteral("CSEEK"), [](const Args &a) { return Value(seek(argText(a, 0), argText(a, 2), arg(a, 1))); },
          R::Templates);
    f.add(QStringLiteral("FIELDAREA"), [](const Args &a) {
        const QString field = argText(a, 1);
        // A binding of that name is quietly preferred; the work area is the fallback.
        if (TBqsFrDataSet *b = TBqsFastReport::instance().Find(argText(a, 0), false))
            return b->FieldGet(field);
        const auto w = area(argText(a, 0));
        if (!w) {
            MsgAlert(QStringLiteral("Nome da área não encontrado"), QStringLiteral("BQS"));
            return Value(QString());
        }
        // Only a negative position is reported as a missing field here.
        const int pos = w->FieldPos(field);
        if (pos < 0) {
            MsgAlert(QStringLiteral("Campo não encontrado"), QStringLiteral("BQS"));
            return Value(QString());
        }
        return toValue(w->FieldGet(pos));
    }, R::Templates);
    f.add(QStringLiteral("FRPARSE"), [](const Args &a) {
        // Does nothing when the binding is missing, and always returns nil.
        if (TBqsFrDataSet *b = binding(a))
            b->AddParser(argText(a, 1), argText(a, 2));
        return Value();
    }, R::Templates);
    f.add(QStringLiteral("FREXECUTE"), [](const Args &a) {
        // Only an array third argument is passed as parameters; anything else runs with an empty
        // list.
        const Value params = arg(a, 2);
        return Value(TBqsFastReport::instance().Execute(argText(a, 0), argText(a, 1),
                                                         params.isArray() ? params.list() : ValueList{}));
    }, R::Templates);
    // FRREOPEN passes only the name to Execute; REFRESHFR below also passes the second argument.
    f.add(QStringLiteral("FRREOPEN"), [](const Args &a) { return Value(TBqsFastReport::instance().Execute(argText(a, 0))); },
          R::Templates);
    f.add(QStringLiteral("REFRESHFR"), [](const Args &a) {
        return Value(TBqsFastReport::instance().Execute(argText(a, 0), argText(a, 1)));
    }, R::Templates);
    // The template's calls of a program function by name: only those open to templates.
    f.add(QStringLiteral("FRCALLUSERFUNCTION"), [](const Args &a) {
        const Value list = arg(a, 1);
        // A non-array second argument becomes an empty list. R::Templates is passed on, so only
        // functions open to templates can be reached.
        return EXECUTAFROMARRAY(argText(a, 0), list.isArray() ? list.list() : ValueList{}, R::Templates);
    }, R::Templates);
    // The program's function of that name as a value to call (EVAL, :Exec), or nil.
    f.add(QStringLiteral("HB_FUNCPTR"), [](const Args &a) {
        // The name is trimmed and upper-cased before all three look-ups, so " eval " and "EVAL"
        // find the same function.
        const QString name = argText(a, 0).trimmed().toUpper();
        // Known when any of the registry, the standard functions or the runtime functions has the
        // name; an empty or unknown name gives nil.
        const bool known = FunctionRegistry::instance().contains(name) || xbase::standardFunction(name) ||
                           xbase::runtimeFunctions().contains(name);
        if (name.isEmpty() || !known)
            return Value();
        // The pointer holds the normalised name.
        return Value(std::shared_ptr<ValueObject>(std::make_shared<xbase::FunctionPointer>(name)));
    });
    f.add(QStringLiteral("MYSENDMAIL"), [](const Args &) {
        // No mail editor class exists; the development environment is told so, users see nothing.
        if (currentApplication() && Application().IsXailerRunning)
            WQOUT(QStringLiteral("Atenção: A classe de envio de e-mails não foi definido na aplicação\r\n"
                                 "Informe ao suporte técnico."));
        // Always returns nil.
        return Value();
    });
    // Program functions the templates' designer offers that only read or format.
    for (const char *name : {"QUOTESTR", "CGOTOP", "CSKIP", "CLOSEAREA"})
        f.openToTemplates(QLatin1String(name));
}

} // namespace tivra
