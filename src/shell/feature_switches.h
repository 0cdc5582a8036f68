#pragma once
#include <QString>

// What a central's code switches on. Codes compare as exact 3-character texts.
namespace tivra {

struct FeatureSwitches
{
    bool consultaOnLine = false;     // online consultation; button "Produtos Disponíveis"
    bool stockButton = false;        // button "Consulta Estoque (OnLine)"
    bool usaProposta = false;        // supplier proposals; button "Propostas"
    bool pautaOnline = false;        // agenda, sending and purchase limit through the central's server
    bool naoUsaSolicitacao = false;  // the central takes no purchase requests

    static FeatureSwitches forCentral(const QString &central, bool developmentMode);
};

} // namespace tivra
