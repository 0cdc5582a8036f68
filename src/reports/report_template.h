#pragma once
#include "pages/page.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

// A report template in the program's own XML, under the ".fr3" names the program keys on:
//
//   <tivra-report version="1" orientation="portrait">
//     <page-header height="80"> ... </page-header>        at the top of every page; several stack
//                                                         in order (visible="PAGE = 1" for the first
//                                                         page's blocks, "PAGE > 1" for the others')
//     <title height="120"> objects </title>              once, on the first page under its headers
//     <data dataset="Pedidos" height="60" stretch="true" filter="expression">
//       <sum name="nTotal" expression="Pedidos->VALOR" scope="data|group"/>
//       <group-header expression="Pedidos->REGIAO" height="60"> ... </group-header>
//       <band> the row's own objects </band>
//       <data dataset="Itens" filter="Itens->PEDIDO = Pedidos->NUMERO"> ... </data>  detail
//       <group-footer height="50"> ... </group-footer>
//       <footer height="50"> ... </footer>               after the last row
//     </data>
//     <summary height="80"> ... </summary>                after all data; several follow in order
//     <page-footer height="60"> ... </page-footer>        at the bottom of every page; several stack
//                                                         in order, and the ones a page shows are
//                                                         chosen when it opens, so its bands stop
//                                                         above them
//   </tivra-report>
//
// A data band with columns="5" column-width="400" places its rows side by side, five a line.
//
// Objects, in tenths of a millimetre from the band's top-left:
//   <text x y width height font="Arial" size="10" bold italic underline align="left|center|right"
//         wrap="true" fit="true" color="#rrggbb" frame="true" picture="@E 999,999.99">Total: [expression]</text>
//         (fit: a text too wide for its box gets smaller letters, down to 4 points, then wraps)
//         lines="true": broken between words into lines of the box's width, each printed apart
//         overflow="NAME": as lines, the box keeps those its height holds and the variable NAME
//         the others, for a later band (visible="!EMPTY(NAME)") to carry on with
//         shift="true" (any object): moves down as far as the objects above it in a stretched
//         band grew
//   <line x1 y1 x2 y2 width="2"/>   <rect x y width height width-pen fill="#eeeeee"/>
//   <picture x y width height file="logo.png"/>   (a file in the report folders)
//   <barcode x y width height kind="code128|2of5" expression="..."/>
//   <fields dataset="Dados" x y width font size names="true"/>  every field of the dataset in
//         equal columns (its values, or with names="true" its field names), each cut at its column
//
// Any band may carry visible="logical expression": it is placed only while the expression holds
// (visible="PAGE > 1" repeats a block on the continuation pages only), and new-page="true": it
// starts a page unless it stands at the top of one already.
// Expressions are the program's dBASE expressions; variables PAGE and TOTALPAGES give
// "page x of y". A file with another root element or version is refused, never shown blank.
namespace tivra {

class TemplateError : public std::runtime_error
{
public:
    explicit TemplateError(const QString &message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

struct TemplateObject
{
    enum class Kind { Text, Line, Rect, Picture, Barcode, Fields };
    Kind kind = Kind::Text;
    QRectF box;   // text, rect, picture, barcode, fields
    QLineF line;  // line
    // Text: literal parts and expressions in turn: parts[0] literal, parts[1] expression, ...
    QStringList parts;
    QString expression; // barcode
    PageFont font{QStringLiteral("Arial"), 10};
    QColor colour = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = false;
    bool fit = false;   // never cut: smaller letters, then wrapped (see fitText)
    bool frame = false;
    bool lines = false;    // printed line by line
    QString overflow;      // upper case: the variable that receives the lines the box cannot hold
    bool shift = false;    // follows the growth of the objects above it
    QString picture;    // dBASE picture for the expressions' values
    PagePen pen;
    QColor fill;
    QString file;       // picture: the resolved path
    BarcodeKind barcode = BarcodeKind::Code128;
    QString dataset;    // fields
    bool names = false; // fields: the names instead of the values
};

struct TemplateBand
{
    double height = 0;
    bool stretch = false;
    QString expression; // group header: the value whose change starts a group
    QString visible;    // a logical expression: the band is placed only while it holds
    bool newPage = false; // placed at the top of a page of its own
    int columns = 1;    // data bands: rows side by side
    double columnWidth = 0; // 0: the page's width shared out
    QList<TemplateObject> objects;
    bool present = false;
};

struct TemplateSum
{
    QString name;
    QString expression;
    bool perGroup = false;
};

struct TemplateData
{
    QString dataset;
    QString filter;
    TemplateBand band;
    QList<TemplateBand> groupHeaders;
    QList<TemplateBand> groupFooters; // by the same position as their headers
    TemplateBand footer;
    QList<TemplateSum> sums;
    QList<std::shared_ptr<TemplateData>> details;
};

struct ReportTemplate
{
    static constexpr int kVersion = 1;
    // Limits on what a template may ask: its size, how deep data bands nest, where its objects
    // stand (tenths of a millimetre) and how large its letters are.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDataDepth = 16;
    static constexpr double kMaxCoordinate = 100000;
    static constexpr double kMaxFontSize = 400;
    static constexpr int kMaxColumns = 20;

    QString fileName;
    bool landscape = false;
    TemplateBand title;
    QList<TemplateBand> pageHeaders, summaries, pageFooters;
    QList<std::shared_ptr<TemplateData>> data;
    QStringList overflows; // the variables texts hand their remaining lines to

    // Reads a template. `folders` are the report folders: a picture it names must be inside
    // one of them. Throws TemplateError with a message for the user.
    static ReportTemplate load(const QString &fileName, const QStringList &folders);
    // The bytes of a template file: a regular file, not a link, of at most kMaxBytes. Throws
    // TemplateError.
    static QByteArray readFile(const QString &fileName);
    static ReportTemplate parse(const QByteArray &xml, const QString &fileName, const QStringList &folders);
    // The smallest valid template: a page header with the title and no data.
    static QByteArray emptyXml();
};

} // namespace tivra
