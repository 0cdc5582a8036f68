#pragma once
#include "base/error_object.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The error log written for every error that reaches the handler, into the Feedback folder,
// named by the day count since 8 July 1997 (both days counted), the seconds since midnight and
// ".LOG". Two errors in the same second get "_2", "_3", ... so neither overwrites the other.
namespace tivra {

// What the data layer and the main window know at the time of an error.
struct ErrorContext
{
    struct Store
    {
        QString code, cnpj, razao;
    };
    struct WorkArea
    {
        int area = 0;
        QString alias;
        qint64 recNo = 0;
        qint64 recCount = 0;
        QString filter, relation, order, key;
        bool hasScope = false;
        QString scopeTop, scopeBottom;
    };
    struct DataSet
    {
        bool open = false;
        bool query = false;
        QString text; // the SELECT of a query, the table of any other dataset
        qint64 recNo = 0;
        qint64 recCount = 0;
        QString mode; // "[ADICIONANDO]", "[EDITANDO]" or "[LEITURA]"
    };
    struct DataSource
    {
        QString className;
        QList<DataSet> dataSets;
    };
    QList<Store> stores;
    QList<WorkArea> workAreas;
    int currentArea = 0;
    QList<DataSource> dataSources;
};
// What the main window knows (Services::errorContext); without it the sections are empty.
ErrorContext currentErrorContext();

// Everything an error log says besides the error itself.
struct ErrorLogFacts
{
    QDateTime when;
    QString executable;
    QString version;
    QDateTime built;
    QString user;
    QString computer;
    QString logonServer, clientName, userDomain;
    QString frameworkLine; // GUI toolkit, run time and compiler
    QString systemLine;
    ErrorContext context;
};
ErrorLogFacts currentErrorLogFacts();

// The time of error and alert names: the program's clock (base/clock.h), which tests fix.
QDateTime errorNow();

int dayCount(const QDate &date);
// Day count + seconds since midnight + ".LOG", without a folder.
QString NOMELOG();
// The same in the Feedback folder.
QString CURERRO();
// Day count + seconds + ".log" in the Alertas folder.
QString NOMALERT();
// The log of failed file writes: Log/Erros/ + day count + seconds + ".LOG".
QString CURLOGERRO();

QString formatErrorLog(const ErrorObject &error, const ErrorLogFacts &facts);
// Writes the log (secrets masked) under a name no other log has; answers its path, or empty
// when it could not be written.
QString LogError(const ErrorObject &error);

// Creates `path`, or the first free "<name>_<n><ext>" beside it, and writes the bytes; answers
// the path written, empty on failure.
QString writeNewFile(const QString &path, const QByteArray &bytes);

// Centres `text` in `width` characters filled with `fill`.
QString padCentre(const QString &text, int width, QChar fill);

} // namespace tivra
