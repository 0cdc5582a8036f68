#pragma once
#include "base/documents.h"
#include "ui/form.h"

#include <functional>

class QComboBox;
class QLabel;

// Writes a store's requests of a date range, with their items, into the XML file the store's
// back-office system reads, where the user chooses (the documents folder at first), and opens it
// with the desktop's program for it.
namespace tivra {

namespace db {
class Connection;
}

class TDBDateEdit;

class TFmGeralXML : public TForm
{
public:
    explicit TFmGeralXML(db::Connection &c, QWidget *parent = nullptr);

    bool naofiltra = false;
    // The save dialog; tests answer it. Empty: the desktop's own.
    std::function<QString(const FileChoice &)> chooseTarget;

    void Gerar();

private:
    db::Connection &c_;
    QComboBox *cmbLoja_ = nullptr;
    TDBDateEdit *dataInicial_ = nullptr;
    TDBDateEdit *dataFinal_ = nullptr;
    QLabel *progress_ = nullptr;
    bool running_ = false;
};

} // namespace tivra
