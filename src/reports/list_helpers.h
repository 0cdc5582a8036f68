#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QIODevice;
class QWidget;

// Small pieces many windows share: the store, brand and agenda selection lists, the period a
// report window remembers, and the texts of request origins and statuses.
//
// The lists show the visible text and keep the code as the item's data (Qt::UserRole), so the
// code of the selection is combo->currentData().toString().
namespace tivra {

class IniFile;
namespace db {
class Connection;
}

// The member stores, in table order, trade name trimmed; the first is selected. With one store
// and `hideWhenSingle`, the list and its label (may be null) are hidden. `naoFiltra` (may be
// null) is true while the list fills, so the window's change handler leaves it alone.
void ADDLOJAS(db::Connection &c, QComboBox *cmbLoja, QWidget *lbLojas = nullptr, bool *naoFiltra = nullptr,
              bool hideWhenSingle = true);
// " Todas" with an empty code when `all`, then every brand in table order.
void ADICIONAMARCAS(db::Connection &c, QComboBox *cmbMarca, bool all = true);
// Every agenda, newest first (last record first).
void ADDPAUTAS(db::Connection &c, QComboBox *cmbLista, bool *naoFiltra = nullptr);
// The code of the selected item (empty when none).
QString comboCode(const QComboBox *combo);

// The period of a report window, kept in its class's section ("DataIni", "DataFim" as yyyymmdd);
// the current month when none is kept.
void CARGAPERIODO(const IniFile &ini, const QString &className, QDateEdit *dataIni, QDateEdit *dataFim,
                  const QDate &today);
// Writes the period back and saves the file; false when it could not be saved.
bool SALVARPERIODO(IniFile &ini, const QString &className, const QDate &dataIni, const QDate &dataFim);

// 0 "Mercado", 1 "TIV", 2 "Análise", 3 "Pré-Aprovada", any other "ERRO".
QString DAORIGEM(int origin);
QStringList DAORIGENS();
// The request status text at a position of the list (status + 1): "Pendente", "Enviada",
// "Implantada"; empty for another position.
QString GETSTATUSSOL(int position);
QStringList DASTATUSSOL();
// "Pendente" … "Substituído" by item status.
QString GETSTATUSITEM(int status);
QStringList RETSTATUSITEM();

// One line per member store into the open file: code, CNPJ and legal name; false when the stores
// could not be read.
bool ERRORDADOSEMPRESA(db::Connection &c, QIODevice &file);

} // namespace tivra
