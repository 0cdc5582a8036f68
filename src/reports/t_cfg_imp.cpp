/*
 * Dialog for the printer's top and left margins in millimetres, registered by class name so it can
 * be created by name. The edits start from the application's PrnTop and PrnLeft. Testar prints a
 * numbered ruler with the typed margins in effect only during the print. Salvar stores the margins
 * in the application and the ini file, and reports whether the save succeeded.
 */
#include "reports/t_cfg_imp.h"

#include "base/application.h"
#include "base/class_registry.h"
#include "base/dialogs.h"
#include "base/ini_file.h"
#include "reports/printer.h"
#include "reports/prn_functions.h"
#include "ui/controls/t_btn_bmp.h"
#include "ui/controls/t_edit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tivra {

namespace {

const QString kPicture = QStringLiteral("@E 999,999.9999");

double typed(const TEdit *edit) { return edit->value().toDouble(); }

} // namespace

TCFGImp::TCFGImp(QWidget *parent, PrinterBase *printer) : TForm(QStringLiteral("TCFGImp"), parent), printer_(printer)
{
    setWindowTitle(QStringLiteral("Configuração de impressora"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint);
    auto *box = new QGroupBox(QStringLiteral("Margens da impressora em milimetros"), this);
    auto edit = [box](const char *name) {
        auto *e = new TEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setPicture(kPicture);
        e->setMaxLength(12);
        return e;
    };
    oTop = edit("oTop");
    oLeft = edit("oLeft");
    auto *grid = new QGridLayout(box);
    auto *topLabel = new QLabel(QStringLiteral("Topo"), box);
    auto *leftLabel = new QLabel(QStringLiteral("Esquerda"), box);
    topLabel->setBuddy(oTop);
    leftLabel->setBuddy(oLeft);
    grid->addWidget(topLabel, 0, 0);
    grid->addWidget(oTop, 0, 1);
    grid->addWidget(leftLabel, 1, 0);
    grid->addWidget(oLeft, 1, 1);

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new TBtnBmp(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    oBtnBmp1 = button("oBtnBmp1", QStringLiteral("Testar"));
    oBtnBmp2 = button("oBtnBmp2", QStringLiteral("Salvar"));
    oBtnBmp3 = button("oBtnBmp3", QStringLiteral("Cancelar"));
    oBtnBmp1->setOnClick([this] {
        BtnBmp1Click();
        return QVariant();
    });
    oBtnBmp2->setOnClick([this] { return QVariant(BtnBmp2Click()); });
    oBtnBmp2->ModalResult = QDialog::Accepted; // unless saving failed
    oBtnBmp3->setOnClick([this] {
        done(QDialog::Rejected);
        return QVariant();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(oBtnBmp1);
    buttons->addWidget(oBtnBmp2);
    buttons->addWidget(oBtnBmp3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    resize(363, 142);
    // Runs after the edits exist, since it writes into them.
    FormInitialize();
}

void TCFGImp::FormInitialize()
{
    const TApplication *app = currentApplication();
    // Without a current application both edits start at 0.
    oTop->setValue(app ? app->PrnTop : 0.0);
    oLeft->setValue(app ? app->PrnLeft : 0.0);
}

void TCFGImp::BtnBmp1Click()
{
    // Prints on the printer given at construction, or on the shared Printer() when none was given.
    PrinterBase &printer = printer_ ? *printer_ : Printer();
    PRNNEW(PageFont{}, PagePen{}, true, &printer, windowTitle());
    PageFont &font = printer.canvas().font;
    font = PageFont{QStringLiteral("Arial"), 10, true, true};
    TApplication *app = currentApplication();
    // The typed margins are in effect while TextOut runs and are restored before PRNEND, so a test
    // never changes the stored setting.
    const double keptLeft = app ? app->PrnLeft : 0, keptTop = app ? app->PrnTop : 0;
    if (app) {
        app->PrnLeft = typed(oLeft);
        app->PrnTop = typed(oTop);
    }
    // Positions 10, 20 ... 800 count 1 to 11 and start again; a count one character wide has
    // no room for 10 and 11, which show as the runtime shows a number too wide: "*".
    int counter = 0;
    for (int x = 10; x <= 800; x += 10) {
        // Tracing the loop: x=90 prints 9, x=100 and x=110 print "*", and x=120 prints 1 again.
        counter = counter % 11 + 1;
        printer.canvas().TextOut(x, 100, counter < 10 ? QString::number(counter) : QStringLiteral("*"));
    }
    if (app) {
        app->PrnLeft = keptLeft;
        app->PrnTop = keptTop;
    }
    PRNEND(false, true, &printer);
}

// Returns false without an application or when the ini save fails. In the failing case the new
// margins are already set in the application.
bool TCFGImp::BtnBmp2Click()
{
    TApplication *app = currentApplication();
    if (!app)
        return false;
    app->PrnLeft = typed(oLeft);
    app->PrnTop = typed(oTop);
    app->oIni->write(QStringLiteral("Printer"), QStringLiteral("Left"), Value(app->PrnLeft));
    app->oIni->write(QStringLiteral("Printer"), QStringLiteral("Top"), Value(app->PrnTop));
    if (!app->oIni->save()) {
        MsgStop(app->oIni->errorString());
        return false;
    }
    return true;
}

void registerPrinterMarginsWindow()
{
    ClassRegistry::instance().addWindow(QStringLiteral("TCFGImp"),
                                        [](QWidget *parent) -> QWidget * { return new TCFGImp(parent); });
}

} // namespace tivra
