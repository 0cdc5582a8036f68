#pragma once
#include "ui/form.h"

#include <QStringList>

#include <optional>

class QTableWidget;

// "Estatistica do TIVRA-Server": the central server's statistics (command 999, asked without a
// login), one text per row; empty texts are grey separator rows.
namespace tivra {

class MainForm;

// What the server answered to "999 ESTATISTICA": its texts, or nothing when no session could be
// opened (alerted) or no reply came.
struct EstatisticaServidor
{
    bool conectou = false;
    std::optional<QStringList> textos;
};
EstatisticaServidor buscaEstatistica(MainForm &main);

class TFmEstatisticaVIRIVAverov : public TForm
{
    Q_OBJECT
public:
    explicit TFmEstatisticaVIRIVAverov(MainForm &main, QWidget *parent = nullptr);

    // Fills the list, one row per text.
    void mostra(const QStringList &texts);

protected:
    void OnStarting() override;

private:
    MainForm &main_;
    QTableWidget *lista_;
};

} // namespace tivra
