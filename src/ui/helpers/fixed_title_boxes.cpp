/*
 * Each box passes its text on unchanged with CNOMEUSU() as the title, and the yes/no variants
 * return whatever the base dialog answers.
 */
#include "ui/helpers/fixed_title_boxes.h"

namespace tivra {

void XMSGALERT(const QString &text) { MsgAlert(text, CNOMEUSU()); }
void XMSGINFO(const QString &text) { MsgInfo(text, CNOMEUSU()); }
void XMSGSTOP(const QString &text) { MsgStop(text, CNOMEUSU()); }
bool XMSGYESNO(const QString &text) { return MsgYesNo(text, CNOMEUSU()); }
bool XMSGNOYES(const QString &text) { return MsgNoYes(text, CNOMEUSU()); }
Answer XMSGYESNOCANCEL(const QString &text) { return MsgYesNoCancel(text, CNOMEUSU()); }

} // namespace tivra
