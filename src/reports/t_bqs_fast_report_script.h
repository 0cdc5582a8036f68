#pragma once
#include "base/value.h"

class QObject;

// The report component as scripts see it: "::FastReport" of the window a script runs for (what
// FASTREP ... ENDFAST works on) and BQSFAST(). Its members are read and set by name (cFileName,
// Titulo, ArquivoSaida, nMode, lPreview ...), its methods called (Clean, Run, AddQuery, AddPublic,
// AddVar, AddTQ, DefaultQuery, DefaultVariables, Find, Execute, SavePDF); AddQuery, AddTQ and Find
// answer the binding, whose cName, cQuery, KeyField, AddTQ, AddParser and Filter scripts reach.
namespace tivra {

class TBqsFastReport;

Value fastReportObject(TBqsFastReport &report);

// The named member of a window for a template: a property of the window, then a control of
// that name's text; nil when none. Never calls a method of the window.
Value windowMember(QObject *window, const QString &name);

// Registers BQSFAST, OFORM, FRCLASS, GETFR, IMPRIMEGRID and the windows' FastReport message.
void registerFastReportScripting();

} // namespace tivra
