/*
 * Tests the report component that loads a template, lends it datasets and variables, and then
 * exports, previews, prints or opens the designer. The fixture builds an install with a Custom
 * folder, a three-row in-memory dataset Dados left on row 2, and a stub main window; prepare()
 * names the template and output file and lends Dados before each Run. Dialogs are scripted by
 * DialogScript, and services hooks such as keyboardModifiers, print and design replace real input
 * and output. TearDown clears those hooks, restores the saved reports services and cleans the
 * component, since tests change all three.
 */
#include "reports/t_bqs_fast_report.h"

#include "base/application.h"
#include "base/ini_file.h"
#include "base/pastas.h"
#include "base/services.h"
#include "base/wait_until.h"
#include "data/mem_data_set.h"
#include "dialog_script.h"
#include "fixed_clock.h"
#include "reports/form_fast.h"
#include "reports/report_functions.h"
#include "reports/report_exports.h"
#include "reports/template_designer.h"
#include "temp_install.h"
#include "typed_keys.h"
#include "ui/controls/t_scintilla.h"
#include "ui/form.h"

#include "page_tools.h"
#include "stub_main_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tivra;

namespace {

// The main window as the report component sees it: a window it hides during a preview.
class ReportMainForm : public test::StubMainForm
{
public:
    // The component asks the main form for its window; answering with shown lets a test see
    // whether a preview hid it.
    QWidget *window() override { return &shown; }
    QWidget shown;
};

// A minimal template: a title band with the given text and a data band printing NOME for each row
// of Dados.
QByteArray titled(const char *text)
{
    return QByteArray(R"(<tivra-report version="1"><title height="60"><text x="0" y="0" width="1500">)") + text +
           QByteArray(R"(</text></title><data dataset="Dados" height="40"><band><text x="0" y="0" width="900">[NOME]</text></band></data></tivra-report>)");
}

class FastReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.oMainForm = &main;
        // Custom exists by default; a refusal case removes it to get its missing-path alert.
        QDir(install.path()).mkpath(QStringLiteral("Custom"));
        dados.AddField(QStringLiteral("CODIGO"), QStringLiteral("C"), 6);
        dados.AddField(QStringLiteral("NOME"), QStringLiteral("C"), 20);
        dados.AddField(QStringLiteral("VALOR"), QStringLiteral("N"), 10, 2);
        ASSERT_TRUE(dados.Open());
        const char *names[] = {"Mercado A", "Mercado B", "Mercado C"};
        for (int i = 0; i < 3; ++i) {
            dados.AddNew();
            // Fields are numbered from 1: CODIGO, NOME, VALOR; VALOR is 10.5, 21 and 31.5.
            dados.FieldPut(1, QStringLiteral("00000%1").arg(i + 1));
            dados.FieldPut(2, QString::fromLatin1(names[i]));
            dados.FieldPut(3, 10.5 * (i + 1));
            dados.Update();
        }
        // Dados rests on row 2 so tests can check that a run puts it back there.
        dados.GoRow(2);
    }
    void TearDown() override
    {
        // Reset here rather than in each test, so a failing assertion does not leave a hook set
        // for the next test.
        services().keyboardModifiers = nullptr;
        services().reports = saved;
        report.Clean();
    }

    // pdf() names a file in a temporary directory; std() and custom() name files in the install
    // and its Custom folder.
    QString pdf(const char *name = "saida.pdf") const { return out.filePath(QString::fromLatin1(name)); }
    QString std(const QString &file) const { return install.file(file); }
    QString custom(const QString &file) const { return install.file(QStringLiteral("Custom/") + file); }

    // Prepares a run of the template over Dados exported to `file`.
    void prepare(const QString &name, const QString &file)
    {
        report.cFileName = name;
        report.ArquivoSaida = file;
        report.AddQuery(QStringLiteral("Dados"), &dados);
    }

    test::TempInstall install;
    TApplication app{install.path()};
    test::FixedClock clock;
    ReportMainForm main;
    TMemDataSet dados;
    TBqsFastReport report;
    QTemporaryDir out;
    // Copied when the fixture is built, before a test replaces any hook, so TearDown can put it
    // back.
    Services::Reports saved = services().reports;
};

TEST_F(FastReportTest, AMissingTemplateIsCreatedFromTheBaseAndListsEveryFieldOfDados)
{
    test::DialogScript dialogs;
    prepare(QStringLiteral("ImprimeQuery Lojas.fr3"), pdf());
    // The template does not exist; Run writes one from the base into the program folder and prints
    // every field of Dados.
    ASSERT_TRUE(report.Run());
    const QByteArray created = install.read(QStringLiteral("ImprimeQuery Lojas.fr3"));
    EXPECT_TRUE(created.contains("<tivra-report version=\"1\">"));
    const QString text = test::pdfPageText(pdf(), 1);
    // The title carries the template's name and the fixed clock's date and time.
    EXPECT_TRUE(text.contains(QStringLiteral("Impressão ImprimeQuery Lojas em 14-12-2026 em 10-00-00")));
    // 31.5 is the third row's VALOR, 10.5 × 3.
    for (const char *part : {"CODIGO", "NOME", "VALOR", "000001", "Mercado C", "31.5", "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
}

TEST_F(FastReportTest, BothFoldersAskOnceAndRememberTheChoicePerTemplate)
{
    // The program folder and Custom both hold estoque.fr3, so the run asks which to use.
    install.write(QStringLiteral("estoque.fr3"), titled("PADRAO"));
    install.write(QStringLiteral("Custom/estoque.fr3"), titled("PERSONALIZADO"));
    {
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TFormSel"), [](QDialog &w) {
            w.show();
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Impressão Relatório estoque.fr3"));
            // The first time option 1 is checked; choosing option 2 prints the custom copy.
            EXPECT_TRUE(w.findChild<QRadioButton *>(QStringLiteral("Opcao1"))->isChecked());
            w.findChild<QRadioButton *>(QStringLiteral("Opcao2"))->click();
            w.findChild<QPushButton *>(QStringLiteral("ok"))->click();
            return w.result();
        });
        prepare(QStringLiteral("estoque.fr3"), pdf("um.pdf"));
        ASSERT_TRUE(report.Run());
    }
    EXPECT_TRUE(test::pdfPageText(pdf("um.pdf"), 1).contains(QStringLiteral("PERSONALIZADO")));
    // The choice is kept as Index 2 in the estoque.fr3 section of the TIV3 file.
    EXPECT_EQ(IniFile(install.file(QStringLiteral("TIV3"))).value(QStringLiteral("estoque.fr3"), QStringLiteral("Index"),
                                                                  QString()),
              QStringLiteral("2"));
    // The next run starts from the standard folder again and asks with the remembered choice.
    EXPECT_TRUE(report.Diretorio.isEmpty());
    {
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TFormSel"), [](QDialog &w) {
            w.show();
            // The second run starts with the remembered option checked, but cancelling prints the
            // standard copy.
            EXPECT_TRUE(w.findChild<QRadioButton *>(QStringLiteral("Opcao2"))->isChecked());
            w.findChild<QPushButton *>(QStringLiteral("cancelar"))->click();
            return w.result();
        });
        prepare(QStringLiteral("estoque.fr3"), pdf("dois.pdf"));
        ASSERT_TRUE(report.Run());
    }
    EXPECT_TRUE(test::pdfPageText(pdf("dois.pdf"), 1).contains(QStringLiteral("PADRAO")));
}

TEST_F(FastReportTest, ATemplateOnlyInTheCustomFolderIsNotTakenFromThere)
{
    // Only Custom holds proposta.fr3; the run makes a standard one from the base in the program
    // folder and prints that instead.
    install.write(QStringLiteral("Custom/proposta.fr3"), titled("PERSONALIZADO"));
    test::DialogScript dialogs;
    prepare(QStringLiteral("proposta.fr3"), pdf());
    ASSERT_TRUE(report.Run());
    EXPECT_TRUE(QFile::exists(install.file(QStringLiteral("proposta.fr3"))));
    EXPECT_FALSE(test::pdfPageText(pdf(), 1).contains(QStringLiteral("PERSONALIZADO")));
}

// One refused run: the template name, the folder put in Diretorio, and the alert expected, where
// %F becomes the resolved folder.
struct Refusal
{
    const char *file;
    const char *folder; // relative to the program folder, or absolute
    const char *alert;
};

class FastReportRefusal : public FastReportTest, public testing::WithParamInterface<Refusal>
{
};

TEST_P(FastReportRefusal, AlertsAndShowsNothing)
{
    const Refusal &r = GetParam();
    QString folder = QString::fromLatin1(r.folder);
    // A relative folder is made absolute inside the install; one ending in Custom/ is removed to
    // get the missing-path case.
    if (!folder.isEmpty() && !folder.startsWith(u'/'))
        folder = install.file(folder);
    if (folder.endsWith(QStringLiteral("Custom/")))
        QDir(folder).removeRecursively();
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Alert, QString::fromUtf8(r.alert).replace(QStringLiteral("%F"), folder));
    prepare(QString::fromLatin1(r.file), pdf());
    report.Diretorio = folder;
    // A refusal returns false before any export, so no PDF is written.
    EXPECT_FALSE(report.Run());
    EXPECT_FALSE(QFile::exists(pdf()));
}

// Cases: a missing Custom folder, a folder outside the program's report folders, and names with a
// relative or an absolute path.
INSTANTIATE_TEST_SUITE_P(
    Table, FastReportRefusal,
    testing::Values(Refusal{"estoque.fr3", "Custom/", "ATENÇÃO: Não existe o caminho %F"},
                    Refusal{"estoque.fr3", "/tmp/", "não é uma pasta de relatórios do programa"},
                    Refusal{"../estoque.fr3", "", "deve ser só o nome do arquivo, sem pasta"},
                    Refusal{"/etc/estoque.fr3", "", "deve ser só o nome do arquivo, sem pasta"}));

TEST_F(FastReportTest, TheOutputFileExtensionChoosesTheExport)
{
    // The extension is matched regardless of case (a.JPG); no extension means PDFExport; an
    // unknown one gives PDF.
    const std::pair<const char *, const char *> cases[] = {
        {"a.pdf", "PDFExport"}, {"a", "PDFExport"},   {"a.xls", "XLSExport"}, {"a.JPG", "JPEGExport"},
        {"a.csv", "CSVExport"}, {"a.html", "HTMLExport"}, {"a.doc", "PDF"},
    };
    for (const auto &[file, filter] : cases)
        EXPECT_EQ(exportFilterFor(QString::fromLatin1(file)).toStdString(), filter) << file;

    test::DialogScript dialogs;
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    prepare(QStringLiteral("lojas.fr3"), pdf("lojas.xls"));
    ASSERT_TRUE(report.Run());
    QFile xls(pdf("lojas.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray sheet = xls.readAll();
    // The xls output is spreadsheet XML with the names of Dados as string cells.
    EXPECT_TRUE(sheet.contains("urn:schemas-microsoft-com:office:spreadsheet"));
    EXPECT_TRUE(sheet.contains("<Data ss:Type=\"String\">Mercado B</Data>"));
}

TEST_F(FastReportTest, AnOutputFileAndTemplateOfOneRunDoNotCarryOverToTheNext)
{
    test::DialogScript dialogs;
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    prepare(QStringLiteral("lojas.fr3"), pdf("primeira.pdf"));
    ASSERT_TRUE(report.Run());
    ASSERT_TRUE(QFile::remove(pdf("primeira.pdf")));
    // A finished run clears its output file and template name.
    EXPECT_TRUE(report.ArquivoSaida.isEmpty());
    EXPECT_TRUE(report.cFileName.isEmpty());
    // A next run that names no template exports nothing, and never to the earlier file.
    report.AddQuery(QStringLiteral("Dados"), &dados);
    // With no template named, Run fails and writes nothing to the earlier file.
    EXPECT_FALSE(report.Run());
    EXPECT_FALSE(QFile::exists(pdf("primeira.pdf")));
    // Cleaning alone forgets them too.
    report.cFileName = QStringLiteral("lojas.fr3");
    report.ArquivoSaida = pdf("segunda.pdf");
    report.Clean();
    EXPECT_TRUE(report.ArquivoSaida.isEmpty());
    EXPECT_TRUE(report.cFileName.isEmpty());
}

TEST_F(FastReportTest, VariablesReachTheTemplateAsValuesNeverAsCode)
{
    // One pair of matching quotes, single or double, is stripped; 'it's' holds a third quote and
    // stays whole; numbers pass unchanged.
    const std::pair<Value, Value> cases[] = {
        {Value(QStringLiteral("abc")), Value(QStringLiteral("abc"))},
        {Value(QStringLiteral("'abc'")), Value(QStringLiteral("abc"))},
        {Value(QStringLiteral("\"abc\"")), Value(QStringLiteral("abc"))},
        {Value(QStringLiteral("'it's'")), Value(QStringLiteral("'it's'"))},
        {Value(12.5), Value(12.5)},
    };
    for (const auto &[given, reaching] : cases)
        EXPECT_TRUE(templateVariable(given) == reaching) << given.toText().toStdString();

    test::DialogScript dialogs;
    install.write(QStringLiteral("var.fr3"),
                  R"(<tivra-report version="1"><title height="60"><text x="0" y="0" width="1900">[cLoja]|[nValor * 2]</text></title></tivra-report>)");
    prepare(QStringLiteral("var.fr3"), pdf());
    // Text shaped like code reaches the page as literal text, and a number takes part in the
    // template's arithmetic: 21 * 2 prints 42.
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("cLoja"), Value(QStringLiteral("') + MSGSAVE('x")));
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("nValor"), Value(21));
    ASSERT_TRUE(report.Run());
    EXPECT_TRUE(test::pdfPageText(pdf(), 1).contains(QStringLiteral("') + MSGSAVE('x|42")));
}

TEST_F(FastReportTest, CtrlHeldInModeFourOpensTheDesignerInsteadOfThePreview)
{
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    services().keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
    QString designed;
    // The design hook records the file it gets; the component is in mode 2 when it calls it.
    services().reports.design = [&](TBqsFastReport &r, const QString &file) {
        designed = file;
        EXPECT_EQ(r.currentMode(), 2);
    };
    test::DialogScript dialogs; // no preview
    prepare(QStringLiteral("lojas.fr3"), QString());
    // nMode stays at its default, 4 (a failing run resets it to that); with Ctrl held the run
    // opens the designer on the template's full path and shows no preview.
    EXPECT_TRUE(report.Run());
    EXPECT_EQ(designed, install.file(QStringLiteral("lojas.fr3")));
}

// Ctrl held opens the designer; a box moved and a text changed there and saved are what the
// next print lays out.
TEST_F(FastReportTest, WhatDesignModeSavesIsWhatTheNextPrintShows)
{
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    services().keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TTemplateDesigner"), [&](QDialog &w) {
        w.show();
        TScintilla *editor = static_cast<TTemplateDesigner &>(w).editor();
        editor->setFocus();
        // x="0" of the title's text becomes x="40": the box moves 4 mm to the right.
        editor->setCursorPosition(0, int(editor->text(0).indexOf(QStringLiteral("x=\"0\""))) + 3);
        QTest::keyClicks(editor, QStringLiteral("4"));
        editor->setCursorPosition(0, int(editor->text(0).indexOf(QStringLiteral("Lojas"))));
        test::typeText(editor, QStringLiteral("Relação de "));
        // Saving before closing means the designer has no unsaved typing to ask about.
        w.findChild<QPushButton *>(QStringLiteral("gravar"))->click();
        w.findChild<QPushButton *>(QStringLiteral("fechar"))->click();
        return w.result();
    });
    prepare(QStringLiteral("lojas.fr3"), QString());
    ASSERT_TRUE(report.Run());

    // Ctrl released; mode 0 with preview off sends the pages to the print hook, which keeps the
    // first page's items.
    services().keyboardModifiers = nullptr;
    QList<PageItem> printed;
    services().reports.print = [&](const PageDocument &doc, bool, const QString &, int) {
        printed = doc.page(0).items();
        return true;
    };
    prepare(QStringLiteral("lojas.fr3"), QString());
    report.nMode = 0;
    report.preview = false;
    ASSERT_TRUE(report.Run());
    const auto title = std::find_if(printed.cbegin(), printed.cend(),
                                    [](const PageItem &item) { return item.text.contains(QStringLiteral("Lojas")); });
    ASSERT_NE(title, printed.cend());
    EXPECT_EQ(title->text, QStringLiteral("Relação de Lojas"));
    EXPECT_EQ(title->box.left(), 40);
}

// Default variables reach every later run; AddVar's rows are the dataset "tbVariaveis" of the
// run they were added to, and go with it.
TEST_F(FastReportTest, DefaultVariablesStayForLaterRunsAndAddVarRowsFormTbVariaveis)
{
    install.write(QStringLiteral("variaveis.fr3"), R"(<tivra-report version="1">
      <title height="60"><text x="0" y="0" width="1500">Rede: [cEmpresa]</text></title>
      <data dataset="tbVariaveis" height="40"><band><text x="0" y="0" width="1500">[Descricao]=[Valor]</text></band></data>
    </tivra-report>)");
    test::DialogScript dialogs;
    report.DefaultVariables(QStringLiteral("cEmpresa"), Value(QStringLiteral("Rede Boa Compra")));
    // Though named cEmp, this later default is what [cEmpresa] prints, as the expected Rede Nova
    // shows.
    report.DefaultVariables(QStringLiteral("cEmp"), Value(QStringLiteral("Rede Nova")));
    prepare(QStringLiteral("variaveis.fr3"), pdf());
    report.AddVar(QStringLiteral("Loja"), Value(QStringLiteral("Centro")));
    report.AddVar(QStringLiteral("Total"), Value(12.5));
    ASSERT_TRUE(report.Run());
    const QString first = test::pdfPageText(pdf(), 1);
    for (const char *part : {"Rede: Rede Nova", "Loja=Centro", "Total=12.5"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(part))) << part;

    // After the run tbVariaveis is gone from the component, along with AddVar's rows.
    EXPECT_EQ(report.Find(QStringLiteral("tbVariaveis"), false), nullptr);
    install.write(QStringLiteral("lojas.fr3"), titled("[cEmpresa]"));
    prepare(QStringLiteral("lojas.fr3"), pdf("segunda.pdf"));
    ASSERT_TRUE(report.Run());
    // A later run with no AddVar still sees the default variable.
    EXPECT_TRUE(test::pdfPageText(pdf("segunda.pdf"), 1).contains(QStringLiteral("Rede Nova")));
}

TEST_F(FastReportTest, AFailingRunGivesEverythingBack)
{
    install.write(QStringLiteral("ruim.fr3"),
                  R"(<tivra-report version="1"><data dataset="Dados"><band height="40"><text x="0" y="0" width="900">[MSGSAVE(NOME)]</text></band></data></tivra-report>)");
    main.shown.show();
    test::DialogScript dialogs;
    // Not defined, or not open to templates once another part of the program has registered it.
    dialogs.expect(DialogKind::Stop, QStringLiteral(": MSGSAVE"));
    prepare(QStringLiteral("ruim.fr3"), QString());
    report.nMode = 0;
    report.Titulo = QStringLiteral("Ruim");
    report.AddPublic(QStringLiteral("Geral"), QStringLiteral("x"), Value(1));
    // The run fails; what follows checks it undid everything: Dados back on row 2 with signals on,
    // the main window shown, datasets, variables and title empty, and mode back to 4.
    EXPECT_FALSE(report.Run());
    EXPECT_EQ(dados.RowNo(), 2);
    EXPECT_FALSE(dados.signalsBlocked());
    EXPECT_TRUE(main.shown.isVisible());
    EXPECT_TRUE(report.aDataSets().isEmpty());
    EXPECT_TRUE(report.AVariaveis.isEmpty());
    EXPECT_TRUE(report.Titulo.isEmpty());
    EXPECT_EQ(report.nMode, 4);
}

TEST_F(FastReportTest, AForeignTemplateIsAClearErrorNotABlankReport)
{
    // A file without the program's root element is refused with a stop message, not printed blank.
    install.write(QStringLiteral("antigo.fr3"), R"(<?xml version="1.0"?><TfrxReport Version="5.1"/>)");
    test::DialogScript dialogs;
    dialogs.expect(DialogKind::Stop, QStringLiteral("O modelo antigo.fr3 não é um modelo de relatório deste programa"));
    prepare(QStringLiteral("antigo.fr3"), QString());
    report.nMode = 0;
    EXPECT_FALSE(report.Run());
}

TEST_F(FastReportTest, ThePreviewHidesTheMainWindowWhileItIsOpenAndPickersBelongToIt)
{
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    main.shown.show();
    test::DialogScript dialogs;
    // While the preview is open the main window is hidden, FORMFAST returns the preview, and Dados
    // has been walked to its end.
    dialogs.expectWindow(QStringLiteral("TPagePreview"), [&](QDialog &w) {
        w.show();
        EXPECT_FALSE(main.shown.isVisible());
        EXPECT_EQ(FORMFAST(), &w);
        EXPECT_TRUE(dados.Eof()); // walked to its end while lent
        return 0;
    });
    prepare(QStringLiteral("lojas.fr3"), QString());
    report.nMode = 0;
    EXPECT_TRUE(report.Run());
    // Once the preview closes, the main window is shown again and Dados is back on row 2.
    EXPECT_TRUE(main.shown.isVisible());
    EXPECT_EQ(dados.RowNo(), 2);
}

TEST_F(FastReportTest, DesignModeShowsTheSourceBesideItsPreviewAndRefreshesOnSave)
{
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    test::DialogScript dialogs;
    dialogs.expectWindow(QStringLiteral("TTemplateDesigner"), [&](QDialog &w) {
        w.show();
        auto &designer = static_cast<TTemplateDesigner &>(w);
        TScintilla *editor = designer.editor();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->GetText().contains(QStringLiteral("<tivra-report version=\"1\">")));
        EXPECT_EQ(designer.previewPages(), 1);
        EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("pagina1"))->isVisible());
        // The preview is as wide as the source beside it, not a strip.
        const int previewWidth = w.findChild<QWidget *>(QStringLiteral("previa"))->width();
        EXPECT_GE(previewWidth, editor->width() * 9 / 10) << previewWidth << " " << editor->width();
        // The user types a second title line and saves.
        editor->setFocus();
        editor->setCursorPosition(0, int(editor->text(0).indexOf(QStringLiteral("Lojas"))));
        test::typeText(editor, QStringLiteral("Relação de "));
        w.findChild<QPushButton *>(QStringLiteral("gravar"))->click();
        EXPECT_TRUE(install.read(QStringLiteral("lojas.fr3")).contains("Relação de Lojas"));
        // After a good save the status line gives the page count of the refreshed preview.
        EXPECT_EQ(designer.status(), QStringLiteral("1 página"));
        // A fault shows in the status line; the file is written, the preview stays.
        editor->setCursorPosition(0, 0);
        // An x typed at the very start breaks the root element.
        QTest::keyClicks(editor, QStringLiteral("x"));
        w.findChild<QPushButton *>(QStringLiteral("gravar"))->click();
        EXPECT_TRUE(designer.status().contains(QStringLiteral("não é um modelo de relatório deste programa")));
        EXPECT_EQ(designer.previewPages(), 1);
        w.findChild<QPushButton *>(QStringLiteral("fechar"))->click();
        return w.result();
    });
    prepare(QStringLiteral("lojas.fr3"), QString());
    report.nMode = 2;
    EXPECT_TRUE(report.Run());
}

// "Fechar" (Alt+F from the source) with unsaved typing asks first: "Cancelar" keeps the window
// and the typing, "Não" closes without writing, "Sim" writes and closes.
TEST_F(FastReportTest, ClosingTheDesignerWithUnsavedTypingAsksFirst)
{
    const char *question = "O modelo lojas.fr3 foi alterado e não foi gravado.";
    struct Case
    {
        int answer; // 1 Sim, 0 Não
        bool written;
    } cases[] = {{0, false}, {1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TTemplateDesigner"), [&](QDialog &w) {
            w.show();
            QApplication::setActiveWindow(&w);
            auto &designer = static_cast<TTemplateDesigner &>(w);
            TScintilla *editor = designer.editor();
            editor->setFocus();
            editor->setCursorPosition(0, int(editor->text(0).indexOf(QStringLiteral("Lojas"))));
            test::typeText(editor, QStringLiteral("Relação de "));
            // -1 answers the first question with Cancelar, so the window and the typing stay.
            dialogs.expect(DialogKind::YesNoCancel, QString::fromUtf8(question), -1);
            QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
            // The mnemonic clicks the button a moment later.
            WaitUntil(10000).run([&] { return dialogs.pending() == 0; });
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(editor->text().contains(QStringLiteral("Relação de Lojas")));
            dialogs.expect(DialogKind::YesNoCancel, QString::fromUtf8(question), c.answer);
            QTest::keyClick(editor, Qt::Key_F, Qt::AltModifier);
            WaitUntil(10000).run([&] { return !w.isVisible(); });
            EXPECT_FALSE(w.isVisible());
            return w.result();
        });
        prepare(QStringLiteral("lojas.fr3"), QString());
        report.nMode = 2;
        EXPECT_TRUE(report.Run());
        // Only Sim writes the typed title into the file.
        EXPECT_EQ(install.read(QStringLiteral("lojas.fr3")).contains("Relação de Lojas"), c.written);
    }
}

TEST_F(FastReportTest, WithoutPreviewThePagesGoToThePrinterAsAsked)
{
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    int printed = 0;
    // The print hook checks that it gets no dialog, the printer named Balcao, two copies, and a
    // page holding Mercado B.
    services().reports.print = [&](const PageDocument &doc, bool dialog, const QString &printer, int copies) {
        ++printed;
        EXPECT_FALSE(dialog);
        EXPECT_EQ(printer, QStringLiteral("Balcao"));
        EXPECT_EQ(copies, 2);
        EXPECT_TRUE(doc.page(0).texts().contains(QStringLiteral("Mercado B")));
        return true;
    };
    test::DialogScript dialogs; // no preview
    prepare(QStringLiteral("lojas.fr3"), QString());
    report.nMode = 0;
    report.preview = false;
    report.ShowDialog = false;
    report.Impressora = QStringLiteral("Balcao");
    report.Copias = 2;
    EXPECT_TRUE(report.Run());
    EXPECT_EQ(printed, 1);
    // The printer survives the run; copies and the dialog switch do not.
    EXPECT_EQ(report.Impressora, QStringLiteral("Balcao"));
    EXPECT_EQ(report.Copias, 0);
    EXPECT_TRUE(report.ShowDialog);
}

// Where a word begins on the first page of a PDF, in points from the left edge.
double wordLeft(const QString &pdf, const QString &word)
{
    // pdftotext -bbox lists each word with its box; the first box holding exactly the word gives
    // its xMin, or -1 when there is none.
    const QString boxes = test::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The word goes into the pattern unescaped, so it has to hold no regular-expression signs.
    const QRegularExpression found(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>") + word + QStringLiteral("</word>"));
    const QRegularExpressionMatch m = found.match(boxes);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// A template printed from its preview is moved by the installation's printer margins, as one
// printed directly.
TEST_F(FastReportTest, PrintedFromThePreviewATemplateTakesThePrinterMargins)
{
    install.write(QStringLiteral("lojas.fr3"), titled("Lojas"));
    QString target;
    // Printing from the preview goes to a PDF named by target, which changes on each pass.
    services().reports.printDialog = [&target](QWidget *, QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        return true;
    };
    double left[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        app.PrnLeft = i * 100; // tenths of a millimetre
        target = pdf(i == 0 ? "sem-margem.pdf" : "com-margem.pdf");
        test::DialogScript dialogs;
        dialogs.expectWindow(QStringLiteral("TPagePreview"), [&](QDialog &w) {
            // The preview reports the file it wrote; this is expected before the click that
            // prints.
            dialogs.expect(DialogKind::Info, QStringLiteral("O relatório foi gravado no arquivo ") + target);
            w.show();
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("imprimir")), Qt::LeftButton);
            return 0;
        });
        prepare(QStringLiteral("lojas.fr3"), QString());
        report.nMode = 0;
        EXPECT_TRUE(report.Run());
        left[i] = wordLeft(target, QStringLiteral("Lojas"));
    }
    ASSERT_GE(left[0], 0);
    // A left margin of 100 tenths of a millimetre is 10 mm, 10 / 25.4 × 72 ≈ 28.35 points.
    EXPECT_NEAR(left[1] - left[0], 10 / 25.4 * 72, 0.5); // 10 mm
}

TEST_F(FastReportTest, AWindowGetsTheComponentClearedAndBoundToIt)
{
    registerReportFunctions();
    // forWindow must be wired before a form asks for its component.
    services().reports.forWindow = TBqsFastReport::forWindow; // as the program wires it
    TBqsFastReport &shared = TBqsFastReport::instance();
    shared.Titulo = QStringLiteral("de antes");
    shared.AddPublic(QStringLiteral("Geral"), QStringLiteral("x"), Value(1));
    TForm window(QStringLiteral("TFmEstoque"));
    // The form gets the shared instance bound to itself, with the title and variables set before
    // now cleared.
    TBqsFastReport *bound = window.FastReport();
    ASSERT_EQ(bound, &shared);
    EXPECT_EQ(bound->oForm, &window);
    EXPECT_TRUE(bound->Titulo.isEmpty());
    EXPECT_TRUE(bound->AVariaveis.isEmpty());
}

} // namespace
