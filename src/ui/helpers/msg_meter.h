#pragma once
#include <QString>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QDialog;
class QWidget;

// A small progress window that runs a piece of work and offers to cancel it.
namespace tivra {

// What the work is given: the bar (maximum 10), the label, the window, the may-close flag
// (true once the user agreed to cancel: the work should stop) and the cancel button.
using MeterWork = std::function<void(QProgressBar &bar, QLabel &label, QDialog &window,
                                     bool &mayClose, QPushButton &cancel)>;

// Runs the work 100 ms after the window shows; "&Cancelar" asks "Deseja cancelar?". The window
// closes only when the work has ended. Answers whether the user cancelled.
bool MSGMETER(const MeterWork &work, const QString &text = QStringLiteral("Processando..."),
              const QString &caption = QStringLiteral("Por favor, aguarde"), QWidget *parent = nullptr);

} // namespace tivra
