/*
 * Derives feature switches from a central's code and copies three of them onto the main window.
 * forCentral compares the code with fixed lists of exact texts, and applyFeatureSwitches calls it
 * with the window's cID.
 */
#include "base/feature_switches.h"

#include "base/main_form.h"
#include "base/main_form_functions.h"

namespace tivra {

FeatureSwitches FeatureSwitches::forCentral(const QString &central, bool developmentMode)
{
    const auto is = [&](std::initializer_list<const char *> codes) {
        for (const char *c : codes) {
            if (central == QLatin1String(c))
                return true;
        }
        return false;
    };
    FeatureSwitches s;
    s.consultaOnLine = is({"001", "002", "004", "005"});
    // Development mode turns the stock button on even for centrals without online consultation.
    s.stockButton = developmentMode || s.consultaOnLine;
    s.usaProposta = is({"001", "004", "005"});
    s.pautaOnline = PAUTAONLINE(central);
    s.naoUsaSolicitacao = is({"004", "005"});
    return s;
}

FeatureSwitches applyFeatureSwitches(MainForm &main, bool developmentMode)
{
    const FeatureSwitches s = FeatureSwitches::forCentral(main.cID, developmentMode);
    // usaProposta and stockButton are only returned, not stored on the window.
    main.lConsultaOnLine = s.consultaOnLine;
    main.lNaoUsaSolicitacao = s.naoUsaSolicitacao;
    main.lPautaOnline = s.pautaOnline;
    return s;
}

} // namespace tivra
