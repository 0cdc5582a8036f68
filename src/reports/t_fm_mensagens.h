#pragma once
#include "ui/form.h"

#include <memory>

class QLabel;

namespace tivra {

class DataSetAdapter;
class TDBBrowse;
class TMemDataSet;

// "Alertas do Sistema": the problems gathered by some work, shown together so that the user
// reviews every one before choosing "Continua" (1) or "Cancela" (2, the default).
class TFmMensagens : public TForm
{
    Q_OBJECT
public:
    explicit TFmMensagens(QWidget *parent = nullptr);
    ~TFmMensagens() override;

    // With `noDuplicates`, a message whose trimmed text is listed already is not added again.
    Q_INVOKABLE void Add(const QString &message, bool noDuplicates = false);
    // Whether there are messages; when there are, shows them first (the answer is result()).
    Q_INVOKABLE bool Mostra();
    int count() const;

    QLabel *oLabel2 = nullptr; // the heading

private:
    void imprimir();

    std::unique_ptr<TMemDataSet> messages_;
    std::unique_ptr<DataSetAdapter> adapter_;
    TDBBrowse *grid_;
    QLabel *count_;
};

// The alert list over the main window with the caption, the heading and the texts in order,
// shown modally when there is any text; its modal result (0 when nothing was shown).
int MSGLIST(const QStringList &texts, const QString &caption, const QString &heading);

} // namespace tivra
