#include "base/class_registry.h"
#include "base/dialogs_script.h"
#include "child_test.h"
#include "settle.h"
#include "shell/program_registrations.h"
#include "shell_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

using namespace tivra;

namespace {

// The windows that open filling the screen; every other window opens at its own size.
const QStringList kMaximised = {QStringLiteral("TSOLICITACAO"), QStringLiteral("TCONSULTASOL1"),
                                 QStringLiteral("TCONSULTASOL2"), QStringLiteral("TCONSULTANFSAIDA")};

// Room the title bar keeps for the icon and the minimise, maximise and close buttons.
constexpr int kTitleButtons = 120;

QString plain(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The width of the text's widest line.
int textWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &line : plain(text).split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line.trimmed()));
    return widest;
}

QString where(const QWidget &w)
{
    return QString::fromLatin1(w.metaObject()->className()) + u' ' + w.objectName();
}

// Every caption of the window whose text is wider than the room it is given.
QStringList cutCaptions(QWidget &window)
{
    QStringList cuts;
    const auto cut = [&cuts](const QWidget &w, const QString &text, int need, int room) {
        if (need > room)
            cuts << QStringLiteral("%1 \"%2\": %3 px de texto em %4 px").arg(where(w), plain(text)).arg(need).arg(room);
    };
    const QList<QWidget *> widgets = window.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(&window) || w->window() != &window)
            continue;
        QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Values shortened on purpose keep the whole text in their tooltip.
            if (label->metaObject() != &QLabel::staticMetaObject || label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text()))
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            cut(*label, label->text(), textWidth(label->fontMetrics(), label->text()), room);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            const int room = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            if (!combo->currentText().isEmpty())
                cut(*combo, combo->currentText(), combo->fontMetrics().horizontalAdvance(combo->currentText()), room);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            if (!box->title().isEmpty())
                cut(*box, box->title(), textWidth(box->fontMetrics(), box->title()), box->width() - 12);
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            const int room = check->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
                             - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            cut(*check, check->text(), textWidth(check->fontMetrics(), check->text()), room);
        } else if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            const int room = radio->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio)
                             - style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
            cut(*radio, radio->text(), textWidth(radio->fontMetrics(), radio->text()), room);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            int room = button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
            const auto *tool = qobject_cast<QToolButton *>(button);
            if (!button->icon().isNull() && !(tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon))
                room -= button->iconSize().width() + 4;
            cut(*button, button->text(), textWidth(button->fontMetrics(), button->text()), room);
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            const int space = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i))
                    cut(*tabs, tabs->tabText(i), textWidth(tabs->fontMetrics(), tabs->tabText(i)) + space,
                        tabs->tabRect(i).width());
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const QString text = header->model()->headerData(section, Qt::Horizontal).toString();
                if (!text.trimmed().isEmpty())
                    cut(*header, text, textWidth(header->fontMetrics(), text) + margin, header->sectionSize(section));
            }
        }
    }
    return cuts;
}

// A caption that only spells the class name tells the user nothing.
bool captionIsClassName(const QString &title, const QString &className)
{
    const QString bare = title.trimmed();
    return bare.isEmpty() || bare.compare(className, Qt::CaseInsensitive) == 0
           || bare.compare(className.mid(1), Qt::CaseInsensitive) == 0
           || (!bare.contains(QLatin1Char(' ')) && bare.size() >= 12);
}

} // namespace

// Opens every window of the program's registry in turn on a 1366×768 screen and prints what does
// not fit; the exit code is the number of faults.
TEST(WindowFitChild, OpensEveryWindow)
{
    TIVRA_CHILD_ONLY();
    int faults = 0;
    const auto fault = [&faults](const QString &what) {
        std::fprintf(stderr, "%s\n", qPrintable(what));
        ++faults;
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (screen.size() != QSize(1366, 768))
        fault(QStringLiteral("tela de %1×%2").arg(screen.width()).arg(screen.height()));

    test::ShellInstall shell;
    shell.sql({test::centralRow(QStringLiteral("003"), QStringLiteral("REDE EXEMPLO")),
               test::storeRow(QStringLiteral("000101"), QStringLiteral("MERCADO EXEMPLO DO BAIRRO"),
                              QStringLiteral("11.222.333/0001-81"), QStringLiteral("'2026-12-01'")),
               test::storeRow(QStringLiteral("000102"), QStringLiteral("SUPERMERCADO SEGUNDA LOJA"),
                              QStringLiteral("11.222.333/0002-62"), QStringLiteral("'2026-12-01'"))});
    registerProgramFunctions();
    // Whatever the windows ask while they open is answered "Não": only their looks count here.
    ScriptedDialogs dialogs([](const QString &) {});
    TMenuPrincipal &main = shell.open();
    main.show();
    test::settle();

    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QStringList examined;
    for (const QString &name : ClassRegistry::instance().windowNames()) {
        QWidget *window = ClassRegistry::instance().createWindow(name, &main);
        if (!window)
            continue;
        window->show();
        test::settle();
        const QString label = name + QStringLiteral(": ");
        if (window->isVisible()) {
            examined << name;
            const QString className = window->objectName().isEmpty() ? name : window->objectName();
            if (captionIsClassName(window->windowTitle(), className))
                fault(label + QStringLiteral("título \"") + window->windowTitle() + u'"');
            const bool maximised = window->isMaximized();
            if (kMaximised.contains(name) != maximised)
                fault(label + (maximised ? QStringLiteral("abre maximizada") : QStringLiteral("não abre maximizada")));
            if (!room.contains(window->geometry()))
                fault(label + QStringLiteral("fora da tela"));
            // The title bar holds the caption beside its buttons.
            const int title = window->fontMetrics().horizontalAdvance(window->windowTitle()) + kTitleButtons;
            if (!maximised && window->width() < qMin(title, room.width()))
                fault(label + QStringLiteral("título cortado: %1 px em %2 px").arg(title).arg(window->width()));
            for (const QString &cut : cutCaptions(*window))
                fault(label + cut);
        }
        delete window;
        test::settle();
    }
    // Windows that need what an opener gives them (a request, an invoice) open empty or not at all.
    std::printf("%s\n", qPrintable(examined.join(u' ')));
    const QStringList menus = {QStringLiteral("TCADASTROPRODUTO"), QStringLiteral("TCONSULTALISTA"),
                               QStringLiteral("TCADLOJAS"),        QStringLiteral("TCONSULTANFSAIDA"),
                               QStringLiteral("TBOLETOS"),         QStringLiteral("TCONTASPAGAR"),
                               QStringLiteral("TCONTASPAGAS1"),    QStringLiteral("TCONSULTAPREDEF"),
                               QStringLiteral("TIMPRIMESOL"),      QStringLiteral("TIMPRIMEPRODUTO"),
                               QStringLiteral("TFMGERALXML"),      QStringLiteral("TCONSULTASOL1"),
                               QStringLiteral("TPRODPEDIDOS")};
    for (const QString &name : menus) {
        if (!examined.contains(name))
            fault(name + QStringLiteral(": não abriu"));
    }
    std::exit(faults);
}

TEST(WindowFit, EveryWindowShowsItsCaptionsWholeOnAnOrdinaryScreen)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    QProcess child;
    child.setWorkingDirectory(QDir::tempPath());
    child.setProcessChannelMode(QProcess::SeparateChannels);
    test::startChild(child, QStringLiteral("WindowFitChild.OpensEveryWindow"),
                     {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config}});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(240000));
    const QString faults = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << faults.toStdString();
}
