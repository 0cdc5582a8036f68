#pragma once
#include "base/dialogs.h"

// The message boxes with the program's fixed title.
namespace tivra {

void XMSGALERT(const QString &text);
void XMSGINFO(const QString &text);
void XMSGSTOP(const QString &text);
bool XMSGYESNO(const QString &text); // "Sim" preselected
bool XMSGNOYES(const QString &text); // "Não" preselected
Answer XMSGYESNOCANCEL(const QString &text);

} // namespace tivra
