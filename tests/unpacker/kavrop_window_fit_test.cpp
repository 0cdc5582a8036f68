#include "caption_cuts.h"
#include "child_test.h"
#include "dialog_script.h"
#include "fit_faults.h"
#include "temp_install.h"
#include "unpacker/t_fm_kavrop.h"
#include "zip_builder.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace tivra;
using namespace tivra::kavrop;

namespace {

// Measures the unpacker's window each time one of its labels paints a text not seen before.
class StepsMeasured : public QObject
{
public:
    explicit StepsMeasured(std::function<void(QWidget &, const QString &)> step) : step_(std::move(step))
    {
        qApp->installEventFilter(this);
    }
    ~StepsMeasured() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (label && event->type() == QEvent::Paint && label->window()->objectName() == QStringLiteral("TFmKavrop")
            && !label->text().trimmed().isEmpty() && !seen_.contains(label->text())) {
            seen_ << label->text();
            step_(*label->window(), label->text());
        }
        return false;
    }

private:
    std::function<void(QWidget &, const QString &)> step_;
    QStringList seen_;
};

} // namespace

// The unpacker installing a package of files with long names on a 1366×768 screen, measured at
// each step it tells; prints what does not fit and the steps measured; the exit code is the
// number of faults.
TEST(WindowFitChild, OpensTheUnpackerWindow)
{
    TIVRA_CHILD_ONLY();
    int faults = 0;
    QStringList steps;
    test::TempInstall work;
    work.write(QStringLiteral("tivra"), "programa antigo");
    QList<test::RawEntry> entries = {{"tivra", "programa novo", 0100755}};
    for (const char *name : {"modelos/DANFE_RETRATO_COM_FATURAS_E_DUPLICATAS.tpl", "LEIAME_ATUALIZACAO_DEZEMBRO_2026.TXT"})
        entries << test::RawEntry{name, "conteúdo\r\n", 0100644};
    if (!test::buildZip(work.file(QStringLiteral("TIVRA.att")), entries))
        std::exit(1);
    test::DialogScript dialogs;
    StepsMeasured measured([&](QWidget &window, const QString &text) {
        steps << text;
        const QString label = QStringLiteral("TFmKavrop (") + text + u')';
        for (const QString &cut : test::fitFaults(window, label)) {
            // Its caption, one word, is the program's own: only what it shows is measured.
            if (cut.startsWith(label + QStringLiteral(": título \"")))
                continue;
            std::fprintf(stderr, "%s\n", qPrintable(cut));
            ++faults;
        }
    });
    TFmKavrop window({QStringLiteral("TIVRA")}, work.path() + u'/', work.path() + u'/');
    window.timings.graceMs = 100;
    window.launcher = [](const QString &, const QString &) { return true; };
    window.show();
    while (window.isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (window.outcome() != QStringLiteral("atualizado")) {
        std::fprintf(stderr, "TFmKavrop: %s\n", qPrintable(window.outcome()));
        ++faults;
    }
    std::printf("medidas a 1366×768: TFmKavrop em %s\n", qPrintable(steps.join(QStringLiteral(" | "))));
    std::exit(faults);
}

TEST(WindowFit, UnpackerWindowShowsItsStepsWholeOnAnOrdinaryScreen)
{
    test::expectFitOnOrdinaryScreen(QStringLiteral("WindowFitChild.OpensTheUnpackerWindow"));
}
