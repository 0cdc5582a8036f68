/*
 * Reads RTF bytes into a QTextDocument in one pass. run() splits the input into braces, control
 * words, control symbols and raw bytes, and hands each one to a handler that acts on the State at
 * the top of stack_. Each '{' pushes a copy of the current State and each '}' pops it, so
 * formatting set inside a group ends with that group. Text characters wait in pending_ under one
 * QTextCharFormat and are written through the cursor when the format changes, a group opens or
 * closes, or a paragraph ends. The font and colour tables are stored in fonts_ and colors_ as they
 * are read, so charFormat() can use only the entries seen before the text.
 */
#include "base/rtf_reader.h"

#include "base/cp1252.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cctype>

namespace tivra {

namespace {

// Where the characters of the current group go: into the document, nowhere, or into the font or
// colour table being read.
enum class Destination { Text, Skip, FontTable, ColorTable };

// What a group inherits from the one around it.
struct State
{
    Destination destination = Destination::Text;
    bool bold = false, italic = false, underline = false, strike = false;
    int font = -1;        // -1: the document's default font
    int halfPoints = 24;  // RTF's default size, 12 points
    int foreground = 0;   // colour table index; 0 is "automatic"
    int background = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0, rightTwips = 0, firstTwips = 0, beforeTwips = 0, afterTwips = 0;
    int unicodeSkip = 1;  // characters standing in for each \u

    void resetCharacter()
    {
        bold = italic = underline = strike = false;
        font = -1;
        halfPoints = 24;
        foreground = background = 0;
    }
    // \pard: paragraph defaults only; character settings stay as they are.
    void resetParagraph()
    {
        alignment = Qt::AlignLeft;
        leftTwips = rightTwips = firstTwips = beforeTwips = afterTwips = 0;
    }
};

// Groups whose contents are never text for the reader.
bool isSkippedDestination(const QByteArray &word)
{
    // Looked up only for the first control word of a group (see controlWord). None of these words
    // matches another branch there, so elsewhere they are ignored like any unknown word.
    static const QList<QByteArray> skipped = {
        "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable",
        "fldinst", "filetbl", "revtbl", "rsidtbl", "xmlnstbl", "generator", "themedata",
        "colorschememapping", "latentstyles", "datastore", "pn", "annotation", "atnid",
        "bkmkstart", "bkmkend", "nonshppict", "shppict", "falt", "panose"};
    return skipped.contains(word);
}

qreal twipsToPixels(int twips)
{
    // Example: \li720 gives 48 pixels.
    return twips / 15.0;  // 1440 twips an inch, 96 pixels an inch
}

class Reader
{
public:
    // Keeps a reference to rtf, so the bytes must outlive the reader. The cursor starts at the
    // beginning of the document, which readRtf has just cleared.
    Reader(const QByteArray &rtf, QTextDocument *document) : in_(rtf), cursor_(document) {}
    void run();

private:
    void openGroup();
    void closeGroup();
    void controlWord(const QByteArray &word, bool hasParameter, int parameter);
    void controlSymbol(char symbol);
    void text(QChar ch);
    void codePageByte(unsigned char byte);
    void flushText();
    void endParagraph();
    static QTextBlockFormat blockFormat(const State &s);
    void fontTableText(QChar ch);
    void colorTableText(QChar ch);
    QTextCharFormat charFormat() const;
    bool consumeSkip();

    const QByteArray &in_;
    qsizetype pos_ = 0;
    QTextCursor cursor_;
    // Starts with one default State, and closeGroup never pops the last one, so state() always has
    // a top.
    QList<State> stack_{State()};
    State &state() { return stack_.last(); }

    State lastParagraph_;  // paragraph settings where the last text was
    // Characters not yet inserted, all of them in pendingFormat_.
    QString pending_;
    QTextCharFormat pendingFormat_;
    int skipCharacters_ = 0;
    // True from a '{' until the next token, so \* and destination words are recognised only as the
    // first word of a group.
    bool groupStart_ = false;

    // Font number used when a state's font is -1, set by \deff.
    int defaultFont_ = 0;
    QHash<int, QString> fonts_;
    // Number of the font-table entry whose name fontName_ collects; -1 before any \f.
    int fontBeingRead_ = -1;
    QString fontName_;
    QList<QColor> colors_;
    // colorGiven_ tells an entry that names no component (just ';') apart from an entry that is
    // really black.
    QColor colorBeingRead_{0, 0, 0};
    bool colorGiven_ = false;
};

void Reader::run()
{
    // Example: "\fs28 Hello" gives the word fs with parameter 28, the single space after it is
    // eaten, and "Hello" goes byte by byte to codePageByte.
    while (pos_ < in_.size()) {
        const char c = in_.at(pos_++);
        if (c == '{') {
            openGroup();
        } else if (c == '}') {
            closeGroup();
        } else if (c == '\\') {
            // A backslash as the last byte ends reading.
            if (pos_ >= in_.size())
                break;
            const char next = in_.at(pos_);
            // A non-letter after the backslash is a one-character control symbol, such as \' or
            // \{.
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                ++pos_;
                controlSymbol(next);
                continue;
            }
            const qsizetype start = pos_;
            while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_.at(pos_))))
                ++pos_;
            const QByteArray word = in_.mid(start, pos_ - start);
            const qsizetype numberStart = pos_;
            // An optional minus followed by digits forms the parameter. A lone '-' counts as no
            // parameter, so \b- reads like \b.
            if (pos_ < in_.size() && in_.at(pos_) == '-')
                ++pos_;
            while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_.at(pos_))))
                ++pos_;
            const QByteArray number = in_.mid(numberStart, pos_ - numberStart);
            const bool hasParameter = !number.isEmpty() && number != "-";
            if (pos_ < in_.size() && in_.at(pos_) == ' ')
                ++pos_;  // the delimiter belongs to the control word
            controlWord(word, hasParameter, hasParameter ? number.toInt() : 0);
        } else if (c != '\r' && c != '\n') {
            if (c == '\t')
                controlWord("tab", false, 0);
            else
                codePageByte(static_cast<unsigned char>(c));
        }
    }
    flushText();
    // By now the groups that set the last paragraph's settings are closed, so a last block with
    // text takes the settings recorded where its text was. A final \par leaves an empty block
    // behind: "a\par" gives two blocks, and deletePreviousChar joins the empty second block back.
    if (cursor_.block().length() > 1)
        cursor_.setBlockFormat(blockFormat(lastParagraph_));
    else if (cursor_.document()->blockCount() > 1)
        cursor_.deletePreviousChar();  // the last \par ends the last paragraph, opens none
}

void Reader::openGroup()
{
    // Pending text is written out before the stack changes, so pending_ never holds text from two
    // groups.
    flushText();
    stack_.append(state());
    skipCharacters_ = 0;
    groupStart_ = true;
}

void Reader::closeGroup()
{
    flushText();
    // A font entry that reaches its '}' without a ';' is stored here.
    if (state().destination == Destination::FontTable && fontBeingRead_ >= 0
        && !fontName_.trimmed().isEmpty()) {
        fonts_.insert(fontBeingRead_, fontName_.trimmed());
        fontName_.clear();
    }
    // An extra '}' never removes the base state.
    if (stack_.size() > 1)
        stack_.removeLast();
    skipCharacters_ = 0;
    groupStart_ = false;
}

bool Reader::consumeSkip()
{
    if (skipCharacters_ <= 0)
        return false;
    --skipCharacters_;
    return true;
}

void Reader::controlSymbol(char symbol)
{
    // Any symbol ends the group's start, so \* counts only when it is the very first token of a
    // group.
    const bool atGroupStart = groupStart_;
    groupStart_ = false;
    switch (symbol) {
    case '*':
        // The whole group is skipped, including any nested groups, since they copy this
        // destination.
        if (atGroupStart)
            state().destination = Destination::Skip;
        return;
    case '\'': {
        const QByteArray hex = in_.mid(pos_, 2);
        pos_ += hex.size();
        bool ok = false;
        const int byte = hex.toInt(&ok, 16);
        if (ok && !consumeSkip())
            codePageByte(static_cast<unsigned char>(byte));
        return;
    }
    case '~':
        text(QChar(0x00A0));
        return;
    case '_':
        text(QChar(0x2011));
        return;
    case '-':
        return;  // optional hyphen
    // A backslash before a raw line break counts as \par.
    case '\r':
    case '\n':
        endParagraph();
        return;
    default:
        text(QLatin1Char(symbol));  // "\\", "\{", "\}"
    }
}

void Reader::controlWord(const QByteArray &w, bool hasParameter, int p)
{
    const bool atGroupStart = groupStart_;
    groupStart_ = false;
    State &s = state();
    // A word with no parameter or with a non-zero one switches on: \b turns bold on, \b0 turns it
    // off.
    const bool on = !hasParameter || p != 0;

    // Order matters here. The table words and \bin are handled before the Skip test, so \bin's
    // data is jumped over even inside skipped groups.
    if (atGroupStart && isSkippedDestination(w)) {
        s.destination = Destination::Skip;
    } else if (w == "fonttbl") {
        s.destination = Destination::FontTable;
    } else if (w == "colortbl") {
        s.destination = Destination::ColorTable;
    } else if (w == "bin") {
        // A negative count is taken as zero.
        pos_ += qMax(0, p);
    } else if (s.destination == Destination::Skip) {
        return;
    } else if (w == "f") {
        // Inside the font table, \fN starts entry N; elsewhere it selects font N.
        if (s.destination == Destination::FontTable) {
            fontBeingRead_ = p;
            fontName_.clear();
        } else {
            s.font = p;
        }
    } else if (w == "deff") {
        defaultFont_ = p;
    } else if (s.destination == Destination::ColorTable) {
        // Any control word in the colour table marks the entry as given; component values are
        // clamped to 0..255.
        colorGiven_ = true;
        if (w == "red")
            colorBeingRead_.setRed(qBound(0, p, 255));
        else if (w == "green")
            colorBeingRead_.setGreen(qBound(0, p, 255));
        else if (w == "blue")
            colorBeingRead_.setBlue(qBound(0, p, 255));
    } else if (s.destination == Destination::FontTable) {
        return;  // family, charset, pitch: the name is what we use
    } else if (w == "par" || w == "sect" || w == "page" || w == "row") {
        endParagraph();
    } else if (w == "line") {
        text(QChar::LineSeparator);
    } else if (w == "tab" || w == "cell") {
        text(QLatin1Char('\t'));
    } else if (w == "u") {
        if (hasParameter)
            text(QChar(static_cast<char16_t>(p < 0 ? p + 65536 : p)));
        skipCharacters_ = s.unicodeSkip;
    } else if (w == "uc") {
        s.unicodeSkip = qMax(0, p);
    } else if (w == "b") {
        s.bold = on;
    } else if (w == "i") {
        s.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") {
        s.underline = on;
    } else if (w == "ulnone") {
        s.underline = false;
    } else if (w == "strike") {
        s.strike = on;
    } else if (w == "fs") {
        // \fs0 or a negative size falls back to 12 points.
        s.halfPoints = p > 0 ? p : 24;
    } else if (w == "cf") {
        s.foreground = p;
    } else if (w == "cb" || w == "highlight") {
        s.background = p;
    } else if (w == "plain") {
        s.resetCharacter();
    } else if (w == "pard") {
        s.resetParagraph();
    } else if (w == "ql") {
        s.alignment = Qt::AlignLeft;
    } else if (w == "qc") {
        s.alignment = Qt::AlignHCenter;
    } else if (w == "qr") {
        s.alignment = Qt::AlignRight;
    } else if (w == "qj") {
        s.alignment = Qt::AlignJustify;
    } else if (w == "li") {
        s.leftTwips = p;
    } else if (w == "ri") {
        s.rightTwips = p;
    } else if (w == "fi") {
        s.firstTwips = p;
    } else if (w == "sb") {
        s.beforeTwips = p;
    } else if (w == "sa") {
        s.afterTwips = p;
    } else if (w == "emdash") {
        text(QChar(0x2014));
    } else if (w == "endash") {
        text(QChar(0x2013));
    } else if (w == "bullet") {
        text(QChar(0x2022));
    } else if (w == "lquote") {
        text(QChar(0x2018));
    } else if (w == "rquote") {
        text(QChar(0x2019));
    } else if (w == "ldblquote") {
        text(QChar(0x201C));
    } else if (w == "rdblquote") {
        text(QChar(0x201D));
    } else if (w == "emspace" || w == "enspace") {
        text(QLatin1Char(' '));
    }
}

void Reader::codePageByte(unsigned char byte)
{
    groupStart_ = false;
    // Every raw byte is decoded as Windows-1252; \ansicpg and font charsets are not consulted.
    const QChar ch = cp1252::toUnicode(byte);
    switch (state().destination) {
    case Destination::FontTable:
        fontTableText(ch);
        return;
    case Destination::ColorTable:
        colorTableText(ch);
        return;
    case Destination::Skip:
        return;
    case Destination::Text:
        if (!consumeSkip())
            text(ch);
    }
}

void Reader::fontTableText(QChar ch)
{
    // Names end at ';'. Every other character, spaces included, is collected, and the name is
    // trimmed when stored.
    if (ch != u';') {
        fontName_.append(ch);
        return;
    }
    if (fontBeingRead_ >= 0)
        fonts_.insert(fontBeingRead_, fontName_.trimmed());
    fontName_.clear();
}

void Reader::colorTableText(QChar ch)
{
    if (ch != u';')
        return;
    // An entry with no component word, such as the leading ";", becomes an invalid QColor, which
    // charFormat treats as automatic.
    colors_.append(colorGiven_ ? colorBeingRead_ : QColor());
    colorBeingRead_ = QColor(0, 0, 0);
    colorGiven_ = false;
}

QTextCharFormat Reader::charFormat() const
{
    const State &s = stack_.last();
    QTextCharFormat f;
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    f.setFontPointSize(s.halfPoints / 2.0);
    // With no font chosen, the \deff font is used. A number missing from the table gives no
    // family, so the document's default font applies.
    const QString family = fonts_.value(s.font < 0 ? defaultFont_ : s.font);
    if (!family.isEmpty())
        f.setFontFamilies({family});
    // Index 0, numbers past the table and invalid entries all mean automatic, so no brush is set.
    if (s.foreground > 0 && s.foreground < colors_.size() && colors_.at(s.foreground).isValid())
        f.setForeground(colors_.at(s.foreground));
    if (s.background > 0 && s.background < colors_.size() && colors_.at(s.background).isValid())
        f.setBackground(colors_.at(s.background));
    return f;
}

void Reader::text(QChar ch)
{
    if (state().destination != Destination::Text)
        return;
    // Kept for the last paragraph, which run() formats after every group has closed.
    lastParagraph_ = state();
    const QTextCharFormat format = charFormat();
    // A run is cut wherever the format changes, so each insertText call carries a single format.
    if (!pending_.isEmpty() && format != pendingFormat_)
        flushText();
    pendingFormat_ = format;
    pending_.append(ch);
}

void Reader::flushText()
{
    if (pending_.isEmpty())
        return;
    cursor_.insertText(pending_, pendingFormat_);
    pending_.clear();
}

void Reader::endParagraph()
{
    if (state().destination != Destination::Text)
        return;
    flushText();
    // Uses the state in force where the \par is, not lastParagraph_.
    cursor_.setBlockFormat(blockFormat(state()));
    if (cursor_.block().length() <= 1)
        cursor_.setBlockCharFormat(charFormat());  // an empty line keeps its font's height
    cursor_.insertBlock();
}

QTextBlockFormat Reader::blockFormat(const State &s)
{
    QTextBlockFormat block;
    block.setAlignment(s.alignment);
    block.setLeftMargin(twipsToPixels(s.leftTwips));
    block.setRightMargin(twipsToPixels(s.rightTwips));
    block.setTextIndent(twipsToPixels(s.firstTwips));
    block.setTopMargin(twipsToPixels(s.beforeTwips));
    block.setBottomMargin(twipsToPixels(s.afterTwips));
    return block;
}

} // namespace

bool readRtf(const QByteArray &rtf, QTextDocument *document, QString *error)
{
    // The document is cleared even when the data turns out not to be RTF. Whitespace before
    // "{\rtf" is allowed, and once the header matches the result is always true.
    document->clear();
    if (!rtf.trimmed().startsWith("{\\rtf")) {
        if (error)
            *error = QStringLiteral("O arquivo não está no formato RTF.");
        return false;
    }
    Reader reader(rtf, document);
    reader.run();
    return true;
}

} // namespace tivra
