#pragma once
#include "base/application.h"
#include "base/ini_file.h"
#include "base/main_form.h"

namespace tivra::test {

// The main window with nothing behind it: the application's settings, no window, no data
// source, no servers, no stores. A test's form overrides what its windows read.
class StubMainForm : public MainForm
{
public:
    QWidget *window() override { return nullptr; }
    IniFile &oIni() override { return *Application().oIni; }
    TBQSADSDataSource *ADS() override { return nullptr; }
    TLoginXPZ *oServers() override { return nullptr; }
    QString tradeName() const override { return {}; }
    QProgressBar *Progresso() override { return nullptr; }
    QLabel *oLabel8() override { return nullptr; }
    QWidget *oBevel8() override { return nullptr; }
    void LoadEdital() override {}
    void checkConfiguracoes() override {}
    bool CheckAtualizacao(const QString &) override { return true; }
    bool TemQueAtualizarExtratos() override { return false; }
    bool AcionaOpcao(int) override { return false; }
    bool AtualizaDadosOnLine(const QString &) override { return false; }
    void LiveUpdate() override {}
    QString storeName(const QString &) override { return {}; }
    QString currentStoreCnpj() override { return {}; }
};

} // namespace tivra::test
