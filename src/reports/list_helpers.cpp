/*
 * Fills selection lists from database tables, keeps a report window's date period in an ini file,
 * maps request and item status numbers to their texts, and writes store data lines to a file. Each
 * list query returns the shown text in its first column and the code in its second. textsAndCodes
 * reads those pairs, and fill adds them with the code as item data, which comboCode later reads
 * back. Filling raises a caller's flag for as long as a fill runs. The period goes into the
 * section named after the window's class, as yyyyMMdd strings.
 */
#include "reports/list_helpers.h"

#include "base/cp1252.h"
#include "base/ini_file.h"
#include "data/db/database.h"
#include "domain/agenda_codes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QIODevice>
#include <QWidget>

namespace tivra {

namespace {


// Steps the statement until Done, collecting (column 0 trimmed, column 1) pairs. A statement that
// fails to prepare, or an Error step, stops the loop and reports false through ok when given, but
// the rows read so far are still returned. The list callers here pass no ok, so a failed query
// just gives a shorter or empty list.
QList<QPair<QString, QString>> textsAndCodes(db::Connection &c, const QString &sql, bool *ok = nullptr)
{
    QList<QPair<QString, QString>> out;
    db::Statement st(c, sql);
    bool good = st.ok();
    if (good) {
        for (db::Statement::Step s = st.step(); s != db::Statement::Step::Done; s = st.step()) {
            if (s == db::Statement::Step::Error) {
                good = false;
                break;
            }
            out << qMakePair(st.value(0).toString().trimmed(), st.value(1).toString());
        }
    }
    if (ok)
        *ok = good;
    return out;
}

void fill(QComboBox *combo, const QList<QPair<QString, QString>> &items)
{
    for (const auto &[text, code] : items)
        combo->addItem(text, code);
}

// True while the list fills; false afterwards.
struct Filling
{
    // The destructor also runs on an early return or exception. It sets the flag to false whatever
    // it was before, so a nested Filling on the same flag would clear it when the inner one ends.
    // A null flag makes both steps do nothing.
    explicit Filling(bool *flag) : flag(flag)
    {
        if (flag)
            *flag = true;
    }
    ~Filling()
    {
        if (flag)
            *flag = false;
    }
    bool *flag;
};

// An absent key (empty default), text in another format, or an impossible calendar date all parse
// to an invalid QDate and so give the fallback.
QDate keptDate(const IniFile &ini, const QString &section, const QString &key, const QDate &fallback)
{
    const QDate d = QDate::fromString(ini.value(section, key, QString()).trimmed(), QStringLiteral("yyyyMMdd"));
    return d.isValid() ? d : fallback;
}

} // namespace

void ADDLOJAS(db::Connection &c, QComboBox *cmbLoja, QWidget *lbLojas, bool *naoFiltra, bool hideWhenSingle)
{
    // Created before clear() so the flag is already true while clearing and adding change the
    // current index.
    Filling filling(naoFiltra);
    cmbLoja->clear();
    // fantasia first, code second: the order textsAndCodes reads them in
    fill(cmbLoja, textsAndCodes(c, QStringLiteral("SELECT fantasia, codigo FROM lojas ORDER BY sr_recno")));
    // An empty list is left with no selection (-1) rather than index 0.
    cmbLoja->setCurrentIndex(cmbLoja->count() > 0 ? 0 : -1);
    // Only exactly one store hides the list; with no stores it stays visible.
    if (cmbLoja->count() == 1 && hideWhenSingle) {
        cmbLoja->hide();
        if (lbLojas)
            lbLojas->hide();
    }
}

void ADICIONAMARCAS(db::Connection &c, QComboBox *cmbMarca, bool all)
{
    cmbMarca->clear();
    // The empty code makes comboCode answer the same for " Todas" as for no selection.
    if (all)
        cmbMarca->addItem(QStringLiteral(" Todas"), QString());
    fill(cmbMarca, textsAndCodes(c, QStringLiteral("SELECT descri, codigo FROM marcas ORDER BY sr_recno")));
    cmbMarca->setCurrentIndex(cmbMarca->count() > 0 ? 0 : -1);
}

void ADDPAUTAS(db::Connection &c, QComboBox *cmbLista, bool *naoFiltra)
{
    Filling filling(naoFiltra);
    cmbLista->clear();
    fill(cmbLista, textsAndCodes(c, QStringLiteral("SELECT descri, codigo FROM lista ORDER BY sr_recno DESC")));
    cmbLista->setCurrentIndex(cmbLista->count() > 0 ? 0 : -1);
}

QString comboCode(const QComboBox *combo)
{
    // Null combo or no current item gives an empty string.
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toString() : QString();
}

void CARGAPERIODO(const IniFile &ini, const QString &className, QDateEdit *dataIni, QDateEdit *dataFim,
                  const QDate &today)
{
    const QDate first(today.year(), today.month(), 1);
    dataIni->setDate(keptDate(ini, className, QStringLiteral("DataIni"), first));
    // First of the month plus one month minus one day is the month's last day: day 31 for a 31-day
    // month, day 29 for a leap February.
    dataFim->setDate(keptDate(ini, className, QStringLiteral("DataFim"), first.addMonths(1).addDays(-1)));
}

bool SALVARPERIODO(IniFile &ini, const QString &className, const QDate &dataIni, const QDate &dataFim)
{
    // An invalid date is written as an empty string, which CARGAPERIODO later reads as none kept
    // and replaces with the current month.
    ini.setValue(className, QStringLiteral("DataIni"), dataIni.toString(QStringLiteral("yyyyMMdd")));
    ini.setValue(className, QStringLiteral("DataFim"), dataFim.toString(QStringLiteral("yyyyMMdd")));
    return ini.save();
}

QString DAORIGEM(int origin) { return requestOriginText(origin); }
QStringList DAORIGENS() { return requestOriginTexts(); }

QStringList DASTATUSSOL()
{
    return {requestStatusSheetText(RequestNotSent), requestStatusSheetText(RequestSent),
            requestStatusSheetText(RequestImported)};
}

// Positions count from 1 and statuses from 0, so position 1 gives status 0.
QString GETSTATUSSOL(int position) { return requestStatusSheetText(position - 1); }

QStringList RETSTATUSITEM()
{
    QStringList out;
    // Walks every integer from ItemReady to ItemSubstituted inclusive, one text per status value.
    for (int status = ItemReady; status <= ItemSubstituted; ++status)
        out << itemStatusReportText(status);
    return out;
}

QString GETSTATUSITEM(int status) { return itemStatusReportText(status); }

bool ERRORDADOSEMPRESA(db::Connection &c, QIODevice &file)
{
    db::Statement st(c, QStringLiteral("SELECT codigo, cnpj, razao FROM lojas ORDER BY sr_recno"));
    if (!st.ok())
        return false;
    db::Statement::Step s;
    // The loop ends at the first step that is not a Row. Done means every store was read; Error
    // returns false, even though lines already written stay in the file. Each line is
    // CRLF-terminated and encoded as Windows-1252.
    while ((s = st.step()) == db::Statement::Step::Row) {
        const QString line = QStringLiteral(" Código: ") + st.value(0).toString() + QStringLiteral(" CNPJ: ")
                             + st.value(1).toString() + QStringLiteral(" Razao: ") + st.value(2).toString()
                             + QStringLiteral("\r\n");
        file.write(cp1252::fromUnicode(line));
    }
    return s == db::Statement::Step::Done;
}

} // namespace tivra
