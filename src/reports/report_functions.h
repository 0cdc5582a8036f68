#pragma once
#include <QString>

// The functions report templates call by name, and the allow-list that keeps templates from
// everything else.
namespace tivra {

// The number with thousands dots and a decimal comma, `decimals` places, then trailing zeros of
// the decimals dropped down to `minDecimals` (and the comma when none is left):
// 1234.5 -> "1.234,5", 100 -> "100", 100 with one minimum -> "100,0".
QString FORMATAVLR(double value, int decimals = 2, int minDecimals = 0);
// The SQL text without the placeholders nobody filled: "<NAME>" with an upper-case name of
// letters, digits and "_", outside quoted literals. Comparisons such as "A<B AND C>D" and
// lower-case placeholders stay.
QString FRLIMPATAGS(const QString &sql);
// Code page 850 (the DOS "OEM" page) and Windows-1252 ("ANSI"), over texts that hold one
// character per byte as read from a file: OEMTOANSI turns each byte written in 850 into the
// character it stands for there; ANSITOOEM gives each character the byte 850 has for it ('?'
// when 850 has none).
QString OEMTOANSI(const QString &text);
QString ANSITOOEM(const QString &text);

// Registers FORMATAVLR, FRLIMPATAGS, the data functions (FRBOF, FREOF, FRSKIP, FRSEEK, CSEEK,
// FIELDAREA, FRPARSE, FREXECUTE, FRREOPEN, REFRESHFR), GETFRMODE, TRANSFORM, FRCALLUSERFUNCTION,
// HB_FUNCPTR, MYSENDMAIL, OEMTOANSI, ANSITOOEM, FRSELECT, SELECIONATABELA and FASTSELECIONA (scripts
// only), the component's functions (t_bqs_fast_report_script.h), and opens to templates the
// program functions they may call. FIELDREPLACE stays closed to them: it writes the current
// record of any open work area, the tables the windows hold open among them.
void registerReportFunctions();

} // namespace tivra
