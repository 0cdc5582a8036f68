/*
 * Holds the scripting switch in a plain global. It also decides whether a column name is on a
 * fixed sensitive list, which is parsed once from FIELDSHD.
 */
#include "data/scripting_switch.h"

#include <QStringList>

namespace tivra {

namespace {
bool g_scripting = false;
}

bool ISSCRIPTING()
{
    return g_scripting;
}

bool ISSCRIPTING(bool on)
{
    g_scripting = on;
    return g_scripting;
}

QString FIELDSHD()
{
    return QStringLiteral(
        ",CSTNFEVERS,XEMAIL,XBLOQPARCEIRO, NPDV,TEFSENHAADM,DESABILITARANUNCIO,XBOLETO,XNFCE,XNFE,"
        "XFINANCEIRO,XESTOQUE,CNF_IDVEND,CNF_NMVEND,CNF_SNVEND,CNF_CODVISTAPDV, CNF_CPF,ACBRIP,ACBRPORT,"
        "ACBRBALANCA,ACBRGAVETA,ACBRECF,CNF_NRSERI,CNF_SERVIP,CNF_SERVPT,CNF_PALTIP,CNF_SEQPED,CNF_SEQDPE,"
        "CNF_SMARTP,CNF_URLATU,CNF_ULTGRP,CNF_ULTPRO,CNF_NOMLOG,CNF_LDESCO,CNF_VALFLX,CNF_VERVER,CNF_NOVFIC,"
        "CNF_TABLST,CNF_VALIDA,CNF_SAINOR,CNF_DEFINE,PRD__FATOR,PRD_QTDEST,PRD_IDFABRSENHACERT,NSENHAERRADA,"
        "IDSEQCAIXA,STATUSCAIXA,MASKDT,IDSOFTWARE,PRD_DSCMAX,PRD__REFER,");
}

bool sensitiveField(const QString &field)
{
    // Built on the first call: the text is split on commas, empty entries are dropped, and the
    // rest are trimmed and upper-cased, so an entry written with a leading blank still matches.
    static const QStringList names = [] {
        QStringList out;
        for (const QString &n : FIELDSHD().split(u',', Qt::SkipEmptyParts))
            out << n.trimmed().toUpper();
        return out;
    }();
    return names.contains(field.trimmed().toUpper());
}

bool hiddenWhileScripting(const QString &field)
{
    // A blank name is never hidden, and the list is consulted only while the switch is on.
    return g_scripting && !field.trimmed().isEmpty() && sensitiveField(field);
}

} // namespace tivra
