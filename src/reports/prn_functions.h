#pragma once
#include "pages/page.h"

#include <QString>

#include <optional>

// The text printing functions: start a job with the program's defaults, draw rules, boxes and
// texts, print the footer line and end the job with the preview. Coordinates and lengths are in
// the canvas's units: tenths of a millimetre on the program's printer, centimetres on the
// recording printer. The printer argument defaults to the program's printer.
namespace tivra {

class FunctionRegistry;
class PrinterBase;
class PrinterCanvas;

// Starts a job: preview on, document started, the first page unless `startPage` is false; the
// font becomes Courier New 8, not italic (registered on the recording printer), the pen solid,
// width 1, black, unless given.
void PRNNEW(const std::optional<PageFont> &font = std::nullopt, const std::optional<PagePen> &pen = std::nullopt,
            bool startPage = true, PrinterBase *printer = nullptr, const QString &title = QString());
// Ends the job: aborted, nothing is shown; otherwise the page ends (unless `endPage` is false),
// the document ends and the preview opens.
void PRNEND(bool abort = false, bool endPage = true, PrinterBase *printer = nullptr);
// Horizontal rule from (x, y) to (x + length, y); a given pen stays the canvas pen.
void PRNLINE(double y, double x, double length = 100, const std::optional<PagePen> &pen = std::nullopt,
             PrinterBase *printer = nullptr);
// Vertical rule from (x, y) to (x, y + length).
void PRNCOLUNA(double x, double y, double length = 1, const std::optional<PagePen> &pen = std::nullopt,
               PrinterBase *printer = nullptr);
void PRNBOX(double y, double x, double height, double width, const std::optional<PagePen> &pen = std::nullopt,
            PrinterBase *printer = nullptr);
void PRNSAY(double x, double y, const QString &text, PrinterBase *printer = nullptr);
// PRNSAY on a grid of one centimetre.
void PRNIMPRIME(double row, double column, const QString &text, PrinterBase *printer = nullptr);
void PRNPOELINHA(double row, double column, double length, const std::optional<PagePen> &pen = std::nullopt,
                 PrinterBase *printer = nullptr);
void PRNSETFONT(const QString &name, std::optional<double> size = std::nullopt, std::optional<bool> bold = std::nullopt,
                std::optional<bool> italic = std::nullopt, PrinterBase *printer = nullptr);
// Line counting for printouts that count in lines: past 20 a new page begins and nL is 0.5.
void PRNSKIPLN(double &nL, double count, PrinterBase *printer = nullptr);
// The footer line at 2770 when the footer switch is on; `nLine` (the printout's line) becomes 2770.
void PRNRODAPE(double *nLine = nullptr, PrinterBase *printer = nullptr);
// Switches the footer line (only a given value changes it); answers the current setting.
bool SETARODAPE(std::optional<bool> on = std::nullopt);
// Close guard of report windows: false, after telling why, while a job is printing.
bool FORMCHECKPRN(PrinterBase *printer = nullptr);

// Rules and boxes on any canvas with a pen for that drawing only.
void POECOL(PrinterCanvas &canvas, double x, double y, double length, const std::optional<PagePen> &pen = std::nullopt);
void POELINE(PrinterCanvas &canvas, double y, double xFrom, double xTo, const std::optional<PagePen> &pen = std::nullopt);
void BOX(PrinterCanvas &canvas, double top, double left, double bottom, double right,
         const std::optional<PagePen> &pen = std::nullopt);

void registerPrintFunctions(FunctionRegistry &registry);

} // namespace tivra
