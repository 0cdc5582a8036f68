#pragma once
#include <QString>

// What a central's code switches on. Codes compare as exact 3-character texts.
namespace tivra {

class MainForm;

struct FeatureSwitches
{
    bool consultaOnLine = false;     // online consultation; button "Produtos Disponíveis"
    bool stockButton = false;        // button "Consulta Estoque (OnLine)"
    bool usaProposta = false;        // supplier proposals; button "Propostas"
    bool pautaOnline = false;        // agenda, sending and purchase limit through the central's server
    bool naoUsaSolicitacao = false;  // the central takes no purchase requests

    static FeatureSwitches forCentral(const QString &central, bool developmentMode);
};

// Sets the main window's switches for its central (cID) and answers them; the buttons and menus
// that follow them are the main window's own.
FeatureSwitches applyFeatureSwitches(MainForm &main, bool developmentMode);

} // namespace tivra
