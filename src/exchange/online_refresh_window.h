#pragma once
#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

// The window that refreshes the local copies of invoices, payables or the agenda from the
// central's server: it opens a session, logs in, runs its option and closes by itself.
namespace tivra {

class MainForm;
class TSocketProposta;

class TConsultaDadosOnLine : public QDialog
{
public:
    TConsultaDadosOnLine(MainForm &main, QWidget *parent = nullptr);
    ~TConsultaDadosOnLine() override;

    // "NFSAIDA", "CONTAAPAGAR", "ATUALIZAPAUTA", "CONSULTASOLICITACOES" or "CARREGAITEMSOL".
    QString Opcao;
    // The request list's work for its two options, run with this window's session.
    std::function<void(TConsultaDadosOnLine &)> BuscaSolicitacoes, CarregaItemSol;

    // Runs the option; the modal result is 1 when the agenda refresh succeeded, 2 when the
    // server answered it with an error.
    int Executa();
    // The products of these keys (code, unit), asked of the server.
    bool BuscaItems(const QList<QPair<QString, QString>> &keys);
    void Msg(const QString &text);

    TSocketProposta *Sock() const { return sock_.get(); }
    bool Concluiu = false;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void run();
    void invoices(const QStringList &stores);
    void payables(const QStringList &stores);
    int agenda(const QStringList &stores);

    MainForm &main_;
    std::unique_ptr<TSocketProposta> sock_;
    QLabel *msg_ = nullptr;
    QProgressBar *bar_ = nullptr;
};

// The main window's online refresh of a topic: runs the window; true when it ended with 1.
bool AtualizaDadosOnLine(MainForm &main, const QString &topic);

} // namespace tivra
