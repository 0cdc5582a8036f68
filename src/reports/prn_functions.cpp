/*
 * Implements the text printing functions over any PrinterBase, using the program's printer when
 * none is given. PRNNEW starts a job and sets font and pen; the drawing calls go through the
 * printer's canvas; PRNEND ends the job and opens the preview. On a recording printer, each font
 * change is also registered through AddFont. The footer switch is one process-wide flag.
 * registerPrintFunctions exposes the functions to scripts by name, supplying defaults for missing
 * arguments.
 */
#include "reports/prn_functions.h"

#include "base/dialogs.h"
#include "base/function_registry.h"
#include "reports/printer.h"
#include "reports/recording_printer.h"
#include "reports/report_footer.h"

namespace tivra {

namespace {

bool &footerSwitch()
{
    // Initialised to on at first use, and shared by every printer and caller.
    static bool on = true;
    return on;
}

PrinterBase &target(PrinterBase *printer) { return printer ? *printer : Printer(); }

XFRTPrinter *recording(PrinterBase &printer)
{
    // The cast depends only on isRecording(): any printer answering true is treated as an
    // XFRTPrinter.
    return printer.isRecording() ? static_cast<XFRTPrinter *>(&printer) : nullptr;
}

// Style codes: 1 plain, 2 bold, 3 italic, 4 bold italic.
int recordedStyle(bool bold, bool italic) { return 1 + (bold ? 1 : 0) + (italic ? 2 : 0); }

// Draws with a pen for this drawing only.
struct PenFor
{
    // Saves the canvas pen and replaces it only when one is given. The destructor restores the
    // saved pen, so without a pen the current one is used and left unchanged.
    PenFor(PrinterCanvas &canvas, const std::optional<PagePen> &pen) : canvas(canvas), saved(canvas.pen)
    {
        if (pen)
            canvas.pen = *pen;
    }
    ~PenFor() { canvas.pen = saved; }
    PrinterCanvas &canvas;
    PagePen saved;
};

} // namespace

void PRNNEW(const std::optional<PageFont> &font, const std::optional<PagePen> &pen, bool startPage,
            PrinterBase *printer, const QString &title)
{
    PrinterBase &p = target(printer);
    p.lPreview = true;
    p.StartDoc(title);
    if (startPage)
        p.StartPage();
    // Of a given font only the fields other than name, size and italic survive, so a given bold is
    // kept; the recorded style below is always 1.
    PageFont f = font.value_or(PageFont{});
    f.name = QStringLiteral("Courier New");
    f.points = 8;
    f.italic = false;
    if (XFRTPrinter *r = recording(p))
        r->AddFont(QStringLiteral("Courier New"), 8, 1);
    p.canvas().font = f;
    p.canvas().pen = pen.value_or(PagePen{});
}

void PRNEND(bool abort, bool endPage, PrinterBase *printer)
{
    PrinterBase &p = target(printer);
    // After AbortDoc, EndDoc has nothing to hand over, and Preview is never reached.
    if (abort) {
        p.AbortDoc();
        p.EndDoc();
        return;
    }
    if (endPage)
        p.EndPage();
    // EndDoc must come before Preview: TPrinter::Preview shows nothing while a job is still
    // printing.
    p.EndDoc();
    p.Preview();
}

void PRNLINE(double y, double x, double length, const std::optional<PagePen> &pen, PrinterBase *printer)
{
    PrinterCanvas &c = target(printer).canvas();
    if (pen)
        c.pen = *pen;
    c.MoveTo(x, y);
    c.LineTo(x + length, y);
}

void PRNCOLUNA(double x, double y, double length, const std::optional<PagePen> &pen, PrinterBase *printer)
{
    PrinterCanvas &c = target(printer).canvas();
    if (pen)
        c.pen = *pen;
    c.MoveTo(x, y);
    c.LineTo(x, y + length);
}

void PRNBOX(double y, double x, double height, double width, const std::optional<PagePen> &pen, PrinterBase *printer)
{
    // Only the first rule gets the pen. PRNLINE leaves it as the canvas pen, so the other three
    // rules draw with it too.
    PRNLINE(y, x, width, pen, printer);
    PRNLINE(y + height, x, width, std::nullopt, printer);
    PRNCOLUNA(x, y, height, std::nullopt, printer);
    PRNCOLUNA(x + width, y, height, std::nullopt, printer);
}

void PRNSAY(double x, double y, const QString &text, PrinterBase *printer)
{
    target(printer).canvas().TextOut(x, y, text);
}

void PRNIMPRIME(double row, double column, const QString &text, PrinterBase *printer)
{
    // Row is y and column x: row 2, column 3 gives (300, 200) in tenths of a millimetre.
    PRNSAY(column * 100, row * 100, text, printer);
}

void PRNPOELINHA(double row, double column, double length, const std::optional<PagePen> &pen, PrinterBase *printer)
{
    // Row becomes y and column becomes x, each with the length, times 100.
    PRNLINE(row * 100, column * 100, length * 100, pen, printer);
}

void PRNSETFONT(const QString &name, std::optional<double> size, std::optional<bool> bold, std::optional<bool> italic,
                PrinterBase *printer)
{
    PrinterBase &p = target(printer);
    PageFont &f = p.canvas().font;
    f.name = name;
    if (size)
        f.points = *size;
    if (bold)
        f.bold = *bold;
    if (italic)
        f.italic = *italic;
    // The recorded style comes only from the bold and italic given in this call, not from the
    // font's current state. After a bold font, PRNSETFONT("Arial", 10) keeps the canvas bold but
    // records style 1.
    if (XFRTPrinter *r = recording(p))
        r->AddFont(name, f.points, recordedStyle(bold.value_or(false), italic.value_or(false)));
}

void PRNSKIPLN(double &nL, double count, PrinterBase *printer)
{
    // With nL 19.5 and count 1, the sum 20.5 passes 20: a new page starts and nL becomes 0.5, and
    // the count is not added on it. With nL 19, the sum 20 stays and nL becomes 20. On TPrinter
    // with pageDone set, StartPage hands the finished page over.
    if (nL + count > 20) {
        PrinterBase &p = target(printer);
        p.EndPage();
        p.StartPage();
        nL = 0.5;
    } else {
        nL += count;
    }
}

void PRNRODAPE(double *nLine, PrinterBase *printer)
{
    // With the switch off, nothing is drawn and nLine is left untouched.
    if (!footerSwitch())
        return;
    PrinterBase &p = target(printer);
    if (nLine)
        *nLine = 2770;
    PrinterCanvas &c = p.canvas();
    // The rule uses the current canvas pen. The Times New Roman 7 font set below stays on the
    // canvas for anything drawn after the footer.
    c.MoveTo(1, 2770);
    c.LineTo(2000, 2770);
    c.font.name = QStringLiteral("Times New Roman");
    c.font.points = 7;
    c.font.bold = false;
    c.font.italic = false;
    if (XFRTPrinter *r = recording(p))
        r->AddFont(QStringLiteral("Times New Roman"), 7, 1);
    c.TextOut(100, 2770, reportFooterText());
}

bool SETARODAPE(std::optional<bool> on)
{
    if (on)
        footerSwitch() = *on;
    return footerSwitch();
}

bool FORMCHECKPRN(PrinterBase *printer)
{
    const PrinterBase &p = target(printer);
    // TPrinter's AbortDoc already clears printing; the aborted test covers any printer that still
    // reports printing after an abort.
    if (p.isPrinting() && !p.aborted()) {
        MsgAlert(QStringLiteral("Processo de Impressão em andamento\r\nNão é possível fechar a janela enquanto "
                                "estiver imprimindo....\r\n\r\nPara parar a impressão clique no botão 'Cancelar'"),
                 QStringLiteral("BQS"));
        return false;
    }
    return true;
}

void POECOL(PrinterCanvas &canvas, double x, double y, double length, const std::optional<PagePen> &pen)
{
    PenFor use(canvas, pen);
    canvas.MoveTo(x, y);
    canvas.LineTo(x, y + length);
}

void POELINE(PrinterCanvas &canvas, double y, double xFrom, double xTo, const std::optional<PagePen> &pen)
{
    PenFor use(canvas, pen);
    canvas.MoveTo(xFrom, y);
    canvas.LineTo(xTo, y);
}

void BOX(PrinterCanvas &canvas, double top, double left, double bottom, double right, const std::optional<PagePen> &pen)
{
    PenFor use(canvas, pen);
    // Draws the left side bottom to top, then the top edge; then from the bottom-left corner the
    // bottom edge and the right side up to top - 1.
    canvas.MoveTo(left, bottom);
    canvas.LineTo(left, top);
    canvas.LineTo(right, top);
    canvas.MoveTo(left, bottom);
    canvas.LineTo(right, bottom);
    canvas.LineTo(right, top - 1);
}

void registerPrintFunctions(FunctionRegistry &registry)
{
    // An argument that is not a number (or not logical, for optBool) counts as absent, so
    // PRNSETFONT keeps the current size, bold or italic.
    auto optNumber = [](const Args &a, qsizetype i) -> std::optional<double> {
        return arg(a, i).isNumber() ? std::optional<double>(arg(a, i).toNumber()) : std::nullopt;
    };
    auto optBool = [](const Args &a, qsizetype i) -> std::optional<bool> {
        return arg(a, i).isLogical() ? std::optional<bool>(arg(a, i).toBool()) : std::nullopt;
    };
    registry.add(QStringLiteral("PRNNEW"), [optBool](const Args &a) {
        // Only the fourth script argument is read, as startPage, with true when it is not logical.
        PRNNEW(std::nullopt, std::nullopt, optBool(a, 3).value_or(true));
        return Value();
    });
    registry.add(QStringLiteral("PRNEND"), [](const Args &a) {
        // Scripts get abort false and endPage true by default.
        PRNEND(argBool(a, 0, false), argBool(a, 1, true));
        return Value();
    });
    registry.add(QStringLiteral("PRNLINE"), [](const Args &a) {
        // Script defaults match the C++ ones: length 100 for PRNLINE, 1 for PRNCOLUNA.
        PRNLINE(argNumber(a, 0), argNumber(a, 1), argNumber(a, 2, 100));
        return Value();
    });
    registry.add(QStringLiteral("PRNCOLUNA"), [](const Args &a) {
        PRNCOLUNA(argNumber(a, 0), argNumber(a, 1), argNumber(a, 2, 1));
        return Value();
    });
    registry.add(QStringLiteral("PRNBOX"), [](const Args &a) {
        PRNBOX(argNumber(a, 0), argNumber(a, 1), argNumber(a, 2), argNumber(a, 3));
        return Value();
    });
    registry.add(QStringLiteral("PRNSAY"), [](const Args &a) {
        PRNSAY(argNumber(a, 0), argNumber(a, 1), arg(a, 2).toText());
        return Value();
    });
    registry.add(QStringLiteral("PRNIMPRIME"), [](const Args &a) {
        PRNIMPRIME(argNumber(a, 0), argNumber(a, 1), arg(a, 2).toText());
        return Value();
    });
    registry.add(QStringLiteral("PRNPOELINHA"), [](const Args &a) {
        PRNPOELINHA(argNumber(a, 0), argNumber(a, 1), argNumber(a, 2));
        return Value();
    });
    registry.add(QStringLiteral("PRNSETFONT"), [optNumber, optBool](const Args &a) {
        // A missing name argument gives Courier New.
        PRNSETFONT(argText(a, 0, QStringLiteral("Courier New")), optNumber(a, 1), optBool(a, 2), optBool(a, 3));
        return Value();
    });
    registry.add(QStringLiteral("SETARODAPE"), [optBool](const Args &a) { return Value(SETARODAPE(optBool(a, 0))); });
    registry.add(QStringLiteral("PRNRODAPE"), [](const Args &) {
        PRNRODAPE();
        return Value();
    });
    registry.add(QStringLiteral("FORMCHECKPRN"), [](const Args &) { return Value(FORMCHECKPRN()); });
    // PRNSKIPLN(nL, count): the line after counting, which a script stores back into its nL.
    registry.add(QStringLiteral("PRNSKIPLN"), [](const Args &a) {
        // The script's nL arrives by value; the updated line is the return value.
        double line = argNumber(a, 0);
        PRNSKIPLN(line, argNumber(a, 1, 1));
        return Value(line);
    });
    // Rules and boxes on the printer's canvas.
    registry.add(QStringLiteral("POECOL"), [](const Args &a) {
        // These three always draw on the program's printer, with no pen of their own.
        POECOL(target(nullptr).canvas(), argNumber(a, 0), argNumber(a, 1), argNumber(a, 2));
        return Value();
    });
    registry.add(QStringLiteral("POELINE"), [](const Args &a) {
        POELINE(target(nullptr).canvas(), argNumber(a, 0), argNumber(a, 1), argNumber(a, 2));
        return Value();
    });
    registry.add(QStringLiteral("BOX"), [](const Args &a) {
        BOX(target(nullptr).canvas(), argNumber(a, 0), argNumber(a, 1), argNumber(a, 2), argNumber(a, 3));
        return Value();
    });
}

} // namespace tivra
