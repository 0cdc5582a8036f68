/*
 * Compiles script text into one instruction list per function, then runs those lists with a
 * program counter. logicalLines turns the raw text into logical lines. ScriptCompiler sends each
 * line to one of several handlers: function and class headers, declarations, control structures
 * whose jump targets are patched as their blocks close, generators that expand into other lines,
 * or plain expressions. ScriptFunction::call binds the parameters and interprets the instructions.
 * Script keeps the functions by name, the script-wide publics, the USES modules and the messages
 * oScript answers. A script must be compiled before it is run, and compiling or resetting is
 * refused while it runs.
 */
#include "xbase/script.h"

#include "base/error_object.h"
#include "xbase/expression_error.h"
#include "xbase/expression_node.h"
#include "xbase/script_context.h"
#include "xbase/value_ops.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <utility>

namespace tivra::xbase {

namespace {

// Line break used between a module's script and its form text, and in the error report.
const QString kCrLf = QStringLiteral("\r\n");

// One logical line and the number of the last physical line it was built from, so errors point at
// a real line.
struct SourceLine
{
    QString text;
    int number;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The text split into logical lines: comments cut and continuations joined, both outside
// quoted texts only.
std::vector<SourceLine> logicalLines(const QString &text, QString &error, int &errorLine)
{
    // The lines are built up while a state carries from one physical line to the next: an open
    // block comment, and a pending text continued by a trailing ';'.
    std::vector<SourceLine> out;
    const QStringList physical = text.split(u'\n');
    bool inComment = false;
    int commentLine = 0;
    QString pending;
    int pendingLine = 0;
    for (qsizetype n = 0; n < physical.size(); ++n) {
        QString raw = physical.at(n);
        // Text split at '\n' keeps a '\r' from CRLF endings; it is dropped so trimming and the ';'
        // test see the real last character.
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        const int number = int(n) + 1;
        // A whole-line '*' comment is recognised only at the start of a fresh logical line, never
        // inside a block comment or a continuation.
        if (!inComment && pending.isEmpty()) {
            const QString t = raw.trimmed();
            // Only "*" alone or "*" followed by a blank or tab counts, so a line such as "*x" is
            // kept as code.
            if (t == u"*" || t.startsWith(QLatin1String("* ")) || t.startsWith(QLatin1String("*\t")))
                continue;
            if (t.startsWith(QLatin1String("*/"))) {
                error = QStringLiteral("Fim do comentário sem existir inicio de comentario");
                errorLine = number;
                return {};
            }
        }
        QString code;
        QChar quote;
        // Each character is handled in one of three states: inside a block comment (dropped),
        // inside a quoted text (copied), or plain code (copied unless it starts a comment).
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const QChar c = raw.at(i);
            const QChar next = i + 1 < raw.size() ? raw.at(i + 1) : QChar();
            if (inComment) {
                // Comments do not nest: a second opening is the writer's mistake.
                if (c == u'/' && next == u'*') {
                    error = QStringLiteral("As linhas de comentário não foram concluídas corretamente...");
                    errorLine = number;
                    return {};
                }
                if (c == u'*' && next == u'/') {
                    inComment = false;
                    ++i;
                    code += u' ';
                }
                continue;
            }
            // Quoted texts have no escapes: the first matching quote ends them. The quote state is
            // declared per physical line, so a quote left open ends with its line.
            if (!quote.isNull()) {
                code += c;
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'') {
                quote = c;
                code += c;
                continue;
            }
            // "//" and "&&" outside quotes cut the rest of the physical line.
            if ((c == u'/' && next == u'/') || (c == u'&' && next == u'&'))
                break;
            if (c == u'/' && next == u'*') {
                inComment = true;
                commentLine = number;
                ++i;
                continue;
            }
            code += c;
        }
        code = code.trimmed();
        // The ';' is cut only after trimming, so a blank written before it survives. "IF a .AND.
        // ;" followed by "b" joins to "IF a .AND. b", but "IF a .AND.;" joins to "IF a .AND.b".
        const bool continues = code.endsWith(u';');
        if (continues)
            code.chop(1);
        // A continued line is joined as written, with no blank, and carries the number of its
        // last physical line.
        pendingLine = number;
        pending += code;
        if (continues)
            continue;
        // Blank logical lines, including those that held only comments, are never emitted.
        pending = pending.trimmed();
        if (!pending.isEmpty())
            out.push_back(SourceLine{pending, pendingLine});
        pending.clear();
    }
    // A block comment still open at the end of the text is reported at the line where it opened.
    if (inComment) {
        error = QStringLiteral("As linhas de comentário não foram concluídas corretamente...");
        errorLine = commentLine;
        return {};
    }
    // A last line that ends with ';' has nothing to continue into and is kept as it stands.
    pending = pending.trimmed();
    if (!pending.isEmpty())
        out.push_back(SourceLine{pending, pendingLine});
    return out;
}

// Whether the line (upper case, blanks collapsed) begins with the words as a whole.
bool startsWithWords(const QString &u, QLatin1String words)
{
    // `u` must already be upper case with blanks collapsed. The word test is skipped when `words`
    // ends in a non-word character, so "IFX" does not match "IF" while "IF(" and "IF x" do.
    if (!u.startsWith(words))
        return false;
    return u.size() == words.size() || !isWordChar(u.at(words.size())) || !isWordChar(words.back());
}

// The rest of the line after its first `words` words, trimmed.
QString afterWords(const QString &line, int words)
{
    // A word ends at a blank or at '(' and the '(' stays in the rest: "FUNCTION F(a)" with one
    // word gives "F(a)", and "IF(x)" gives "(x)".
    QString s = line.trimmed();
    for (int w = 0; w < words; ++w) {
        qsizetype i = 0;
        while (i < s.size() && !s.at(i).isSpace() && s.at(i) != u'(')
            ++i;
        s = s.mid(i).trimmed();
    }
    return s;
}

// Positions outside quotes and brackets, for splitting at commas and finding clause words.
struct Scan
{
    // The index of the first whole word `word` (any case) outside quotes and brackets; -1.
    static qsizetype word(const QString &s, QLatin1String word, qsizetype from = 0)
    {
        // Brackets of the three kinds share one depth counter, and quotes hide everything up to
        // the matching quote. A match needs depth 0 and no word character on either side, compared
        // without regard to case.
        QChar quote;
        int depth = 0;
        for (qsizetype i = from; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'(' || c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u')' || c == u'}' || c == u']') {
                --depth;
            } else if (depth == 0 && (i == 0 || !isWordChar(s.at(i - 1))) &&
                       s.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
                       (i + word.size() >= s.size() || !isWordChar(s.at(i + word.size())))) {
                return i;
            }
        }
        return -1;
    }
    // Splits at commas outside quotes and brackets; false when brackets do not balance.
    static bool commas(const QString &s, QStringList &out)
    {
        // "a, f(b, c), 'x,y'" gives "a", "f(b, c)" and "'x,y'". An empty text still yields one
        // empty item, which the callers treat as the end of the list.
        QChar quote;
        int depth = 0;
        qsizetype start = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'(' || c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u')' || c == u'}' || c == u']') {
                // A closing bracket with no opener stops the split at once and answers false,
                // leaving whatever pieces were already appended.
                if (--depth < 0)
                    return false;
            } else if (c == u',' && depth == 0) {
                out << s.mid(start, i - start).trimmed();
                start = i + 1;
            }
        }
        out << s.mid(start).trimmed();
        // An unclosed bracket or quote also answers false, but only after every piece has been
        // appended.
        return depth == 0 && quote.isNull();
    }
    // The index of the first ":=" (or, when there is none, "=") outside quotes and brackets.
    static qsizetype assignment(const QString &s, qsizetype &length)
    {
        QChar quote;
        int depth = 0;
        // The first lone '=' is only remembered, because a ":=" found later at depth 0 still wins:
        // "a = b := c" answers the ":=".
        qsizetype equal = -1;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'(' || c == u'{' || c == u'[') {
                ++depth;
            } else if (c == u')' || c == u'}' || c == u']') {
                --depth;
            } else if (depth == 0 && c == u':' && i + 1 < s.size() && s.at(i + 1) == u'=') {
                length = 2;
                return i;
            } else if (depth == 0 && c == u'=' && equal < 0 && (i == 0 || !QStringLiteral("=!<>:").contains(s.at(i - 1))) &&
                       (i + 1 >= s.size() || s.at(i + 1) != u'=')) {
                equal = i;
            }
        }
        // With no ":=" the length is always 1, even when the answer is -1; callers test the sign
        // before using the length.
        length = 1;
        return equal;
    }
};

// A callable written as a quoted text, "[{|x| x * 3}]", becomes the callable {|x| x * 3}.
QString unquoteCallables(const QString &line)
{
    // Fast path: a line with no `"[{|` anywhere is returned unchanged, and the caller then reuses
    // its upper-case form.
    if (!line.contains(QLatin1String("\"[{|")))
        return line;
    QString out;
    QChar quote;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quote.isNull()) {
            if (c == u'"' || c == u'\'') {
                quote = c;
                start = i;
            } else {
                out += c;
            }
            continue;
        }
        if (c != quote)
            continue;
        const QStringView inside = QStringView(line).mid(start + 1, i - start - 1);
        // Only double-quoted texts of the exact form `"[{|...}]"` are unwrapped, losing the quotes
        // and the outer square brackets. Single-quoted texts and every other quoted text are
        // copied as written.
        if (quote == u'"' && inside.startsWith(u"[{|") && inside.endsWith(u"}]"))
            out += inside.mid(1, inside.size() - 2);
        else
            out += QStringView(line).mid(start, i - start + 1);
        quote = QChar();
    }
    // A quote still open at the end of the line is copied unchanged, with no unwrapping.
    if (!quote.isNull())
        out += QStringView(line).mid(start);
    return out;
}

bool isName(const QString &s)
{
    // A name starts with a letter or '_' and continues with letters, digits or '_'. The empty text
    // is not a name.
    if (s.isEmpty() || !(s.at(0).isLetter() || s.at(0) == u'_'))
        return false;
    for (QChar c : s)
        if (!isWordChar(c))
            return false;
    return true;
}

} // namespace

// ---- the compiler ---------------------------------------------------------------------------

class ScriptCompiler
{
public:
    // One compiler per compile call. It writes functions, publics and error fields straight into
    // `script`, and resolves expression names through `context`.
    ScriptCompiler(Script &script, ScriptContext &context) : script_(script), context_(context) {}

    bool run(const QString &text)
    {
        int errorLine = 0;
        QString error;
        // Lines are cut first, so a comment error stops the compile before any function is built.
        const std::vector<SourceLine> lines = logicalLines(text, error, errorLine);
        if (!error.isEmpty())
            return fail(error, errorLine, QString());
        // Methods are gathered in a pass of their own before any line is compiled, because a class
        // closed early must already know methods written after it.
        collectMethods(lines);
        for (const SourceLine &line : lines) {
            // The current line is stored in the script as well, so an error raised from deep
            // inside compiling reports the right place.
            line_ = line.number;
            script_.cLine = line.text;
            script_.nLine = line.number;
            try {
                dispatch(line.text);
            } catch (const ExpressionError &e) {
                return fail(e.text(), line.number, line.text);
            } catch (const RuntimeError &e) {
                return fail(e.message(), line.number, line.text);
            } catch (const ProgramError &e) {
                // A program function refused what a script-wide initialiser gave it.
                return fail(errorText(e.error()), line.number, line.text);
            } catch (const std::bad_alloc &) {
                return fail(memoryExhausted(), line.number, line.text);
            }
            // Handlers report most mistakes through error(), which sets cError without throwing,
            // so the error is checked after every line.
            if (!script_.cError.isEmpty())
                return false;
        }
        // The last function has no following header to close it. Its closing checks may still
        // fail, which is why the result is read from cError.
        if (fn_)
            close();
        return script_.cError.isEmpty();
    }

private:
    enum class BlockKind { If, Case, While, For, With, Query };
    // condJump is the pending JumpIfFalse whose target is still unknown, or -1. endJumps are the
    // branch-ending jumps of an IF or CASE. start is the index of a loop's first instruction.
    // exits are EXIT jumps patched past the loop, and loops are a FOR's LOOP jumps patched to its
    // NEXT. withDepth is the WITH depth when the block opened.
    struct Block
    {
        BlockKind kind = BlockKind::If;
        int line = 0;
        int condJump = -1;
        std::vector<int> endJumps;
        int start = -1;
        std::vector<int> exits;
        std::vector<int> loops;
        bool elseSeen = false;
        bool caseStarted = false;
        int withDepth = 0;
    };

    // Always answers false, so a handler can return fail(...) directly.
    bool fail(const QString &error, int line, const QString &text)
    {
        script_.cError = error;
        script_.nLine = line;
        script_.cLine = text;
        return false;
    }
    void error(const QString &text) { fail(text, line_, script_.cLine); }

    // Every METHOD header from the first class's end on is a method of every class of the
    // script: methods are the script's functions, one of each name, whichever class calls them.
    void collectMethods(const std::vector<SourceLine> &lines)
    {
        // Names are upper-cased and kept once each, in the order first seen. A header without '('
        // uses its whole rest as the name.
        ClassMethods methods;
        bool closed = false;
        for (const SourceLine &l : lines) {
            const QString u = l.text.toUpper().simplified();
            // Nothing before the first ENDCLASS or ENDTL counts, so METHOD headers of the first
            // class itself are not collected here.
            if (u == u"ENDCLASS" || u == u"ENDTL") {
                closed = true;
            } else if (closed && startsWithWords(u, QLatin1String("METHOD"))) {
                const QString rest = afterWords(l.text, 1);
                const QString name = rest.left(rest.indexOf(u'(')).trimmed().toUpper();
                if (!name.isEmpty() && !methods.set.contains(name)) {
                    methods.names << name;
                    methods.set.insert(name);
                }
            }
        }
        // When there are no methods, methods_ stays null and classes get no AddMethods line.
        if (!methods.names.isEmpty())
            methods_ = std::make_shared<const ClassMethods>(std::move(methods));
    }

    void dispatch(const QString &text)
    {
        // The order of the tests matters. Headers are checked before declarations, so "STATIC
        // FUNCTION" is never read as a STATIC declaration.
        const QString u = text.toUpper().simplified();
        if (startsWithWords(u, QLatin1String("USES"))) {
            script_.addUses(afterWords(text, 1));
            return;
        }
        if (u == u"ENDCLASS" || u == u"ENDTL") {
            if (fn_ && fn_->isClass)
                closeClass();
            return;
        }
        if (startsWithWords(u, QLatin1String("STATIC FUNCTION")) || startsWithWords(u, QLatin1String("STATIC PROCEDURE"))) {
            // The word STATIC is dropped and the rest is compiled as an ordinary FUNCTION or
            // PROCEDURE header.
            header(afterWords(text, 1), false);
            return;
        }
        // STATIC outside any function declares script-wide variables. Inside a function it falls
        // through to line() as a declaration.
        if (!fn_ && startsWithWords(u, QLatin1String("STATIC"))) {
            publics(afterWords(text, 1));
            return;
        }
        // METHOD lines start a function in the same way as FUNCTION does; "FUNCTION" is tested
        // before "FUNC" and both match whole words only.
        static const char *const heads[] = {"FUNCTION", "FUNC", "PROCEDURE", "PROC", "METHOD"};
        for (const char *h : heads) {
            if (startsWithWords(u, QLatin1String(h))) {
                header(text, false);
                return;
            }
        }
        if (startsWithWords(u, QLatin1String("CLASS")) || startsWithWords(u, QLatin1String("TLFORM"))) {
            header(text, true);
            return;
        }
        // Lines between ENDCLASS and the next header are dropped without being compiled.
        if (classClosed_)
            return; // after ENDCLASS nothing runs until the next header
        if (!fn_) {
            error(QStringLiteral("Statement outside of procedure .or. function"));
            return;
        }
        const QString translated = unquoteCallables(text);
        // The upper-case form is reused only when unwrapping callables left the text unchanged;
        // otherwise line() derives it again.
        line(translated, translated == text ? u : QString());
    }

    // Script-wide variables: publics from the first run until Reset.
    void publics(const QString &list)
    {
        // Script-wide variables are evaluated now, at compile time, in the compile context. When a
        // size is given, the array replaces any initial value.
        std::vector<ScriptInstr::Decl> decls;
        if (!variables(list, decls))
            return;
        for (ScriptInstr::Decl &d : decls) {
            Value v = d.init.isEmpty() ? Value() : d.init.eval(context_);
            if (!d.dimensions.isEmpty())
                v = makeArray(d.dimensions.eval(context_).list(), QStringLiteral("PUBLIC"));
            bool found = false;
            // Declaring a name again updates its stored value. Either way the entry only becomes a
            // binding when the next run calls iniPublics, and only if it is not already marked
            // created.
            for (auto &p : script_.publics_) {
                if (p.symbol == d.symbol) {
                    p.value = v;
                    found = true;
                }
            }
            if (!found)
                script_.publics_.push_back({d.symbol, v, false});
        }
    }

public:
private:
    void header(const QString &text, bool isClass)
    {
        // A new header closes the previous function first. A close that fails leaves cError set,
        // and the new header is then dropped.
        if (fn_)
            close();
        if (!script_.cError.isEmpty())
            return;
        classClosed_ = false;
        auto fn = std::make_unique<ScriptFunction>();
        fn->script = &script_;
        fn->line = line_;
        QString rest = afterWords(text, 1);
        if (isClass) {
            // "CLASS Name FROM Parent" splits at the whole word FROM. A TLFORM header without FROM
            // gets TLForm as parent.
            fn->isClass = true;
            const qsizetype from = Scan::word(rest, QLatin1String("FROM"));
            if (from >= 0) {
                fn->parent = rest.mid(from + 4).trimmed();
                rest = rest.left(from).trimmed();
            } else if (text.trimmed().toUpper().startsWith(QLatin1String("TLFORM"))) {
                fn->parent = QStringLiteral("TLForm");
            }
            if (!isName(rest))
                return error(QStringLiteral("No function name"));
            fn->name = rest.toUpper();
            // The class becomes a function whose body starts with two generated LOCALs and the
            // XACLASS():New call. closeClass later appends the lines that build the class and
            // return its instance.
            fn_ = std::move(fn);
            blocks_.clear();
            onCode_ = false;
            line(QStringLiteral("LOCAL oCreateClass"), QStringLiteral("LOCAL OCREATECLASS"));
            line(QStringLiteral("LOCAL xInstance"), QStringLiteral("LOCAL XINSTANCE"));
            QString make = QStringLiteral("oCreateClass := XACLASS():New( \"") + fn_->name + u'"';
            if (!fn_->parent.isEmpty())
                make += QStringLiteral(", \"") + fn_->parent + u'"';
            line(make + QStringLiteral(" )"), QString());
            return;
        }
        if (rest.isEmpty())
            return error(QStringLiteral("No function name"));
        // A function header needs brackets around its parameters, even when there are none:
        // "FUNCTION F()".
        const qsizetype open = rest.indexOf(u'(');
        if (open < 0)
            return error(QStringLiteral("Start bracket missing on FUNCTION statement"));
        if (!rest.endsWith(u')'))
            return error(QStringLiteral("End bracket missing on FUNCTION statement"));
        fn->name = rest.left(open).trimmed().toUpper();
        if (!isName(fn->name))
            return error(QStringLiteral("No function name"));
        // The text between the outer brackets, e.g. "a, b := 5" for "F(a, b := 5)".
        const QString params = rest.mid(open + 1, rest.size() - open - 2).trimmed();
        if (!params.isEmpty()) {
            QStringList names;
            Scan::commas(params, names);
            for (const QString &p : names) {
                // "a := 5": the value a parameter takes when the call gives it none.
                qsizetype length = 0;
                const qsizetype sign = Scan::assignment(p, length);
                // Only ":=" gives a default, so "a = 5" takes the whole item as the name and fails
                // the name check.
                const QString name = sign >= 0 && length == 2 ? p.left(sign).trimmed() : p;
                if (!isName(name))
                    return error(QStringLiteral("Parâmetro inválido: ") + p);
                fn->params.push_back(context_.runtime().symbol(name.toUpper()));
                // paramDefaults gets one entry per parameter, empty when there is no default;
                // call() indexes the two vectors side by side.
                fn->paramDefaults.push_back(sign >= 0 && length == 2 ? compileExpr(p.mid(sign + 2)) : Expression());
            }
        }
        fn_ = std::move(fn);
        blocks_.clear();
        onCode_ = false;
    }

    void close()
    {
        if (!script_.cError.isEmpty())
            return;
        // The texts are indexed by BlockKind, so their order must follow the enum: If, Case,
        // While, For, With, Query.
        static const char *const unbalanced[] = {"IF-ENDIFunbalanced structures", "DOCASE-ENDCASE unbalanced structures",
                                                  "DOWHILE-ENDDO unbalanced structures", "FOR-NEXT unbalanced structures",
                                                  "WITH OBJECT unbalanced structures", "WQUERY-ENDQUERY unbalanced structures"};
        // Only the innermost open block is reported, at the line where it opened.
        if (!blocks_.empty()) {
            const Block &b = blocks_.back();
            line_ = b.line;
            return error(QString::fromLatin1(unbalanced[int(b.kind)]));
        }
        // Declarations also add instructions, so a function holding only a LOCAL line has a body.
        if (fn_->name.isEmpty() || fn_->code.empty()) {
            line_ = fn_->line;
            return error(QStringLiteral("Function without name or body"));
        }
        auto &list = script_.functions_;
        // Kept first, then named: no name is left pointing at a function freed for lack of memory.
        ScriptFunction *&named = script_.byName_.try_emplace(fn_->name, nullptr).first->second;
        list.push_back(std::move(fn_));
        // A function defined again under the same name, in this compile or an earlier one,
        // replaces the old one: the old one leaves the list and its name points at the new one.
        if (named) {
            list.erase(std::find_if(list.begin(), list.end(), [&](const auto &f) { return f.get() == named; }));
        }
        named = list.back().get();
        script_.runtime_->functionsChanged();
    }

    void closeClass()
    {
        // One line gives the class the script's methods, however many: compiled once per class,
        // not once per method (its listing shows a line per method).
        if (methods_) {
            // methodsAt records the instruction index of the AddMethods line, so listing() can
            // print it as one AddMethod line per method.
            fn_->methods = methods_;
            fn_->methodsAt = int(fn_->code.size());
            line(QStringLiteral("oCreateClass:AddMethods()"), QString());
        }
        line(QStringLiteral("oCreateClass:Create()"), QString());
        line(QStringLiteral("xInstance := oCreateClass:Instance()"), QString());
        line(QStringLiteral("RETURN xInstance"), QStringLiteral("RETURN XINSTANCE"));
        close();
        // Set after close(), so the lines that follow ENDCLASS are skipped in dispatch until the
        // next header.
        classClosed_ = true;
    }

    // ---- lines -----------------------------------------------------------------------------

    Expression compileExpr(const QString &text)
    {
        // Unbalanced round brackets are rejected here at position 1, before the expression parser
        // sees the text.
        if (!roundBracketsBalance(text))
            throw ExpressionError(QStringLiteral("Unclosed pharentesis"), 1);
        return Expression::compile(text, context_);
    }
    // Round brackets outside quoted texts open and close in turn.
    static bool roundBracketsBalance(const QString &text)
    {
        // Only round brackets are counted, and only outside quoted texts; square and curly
        // brackets do not count here.
        QChar quote;
        int depth = 0;
        for (const QChar c : text) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')' && --depth < 0) {
                return false;
            }
        }
        return depth == 0;
    }

    // The reference answered points into fn_->code and is valid only until the next instruction is
    // added. Callers fill it at once.
    ScriptInstr &emit(ScriptInstr::Kind kind, const QString &text)
    {
        ScriptInstr in;
        in.kind = kind;
        in.line = line_;
        in.text = text;
        // Each instruction keeps the WITH depth at which it was compiled.
        in.withDepth = context_.withDepth;
        fn_->code.push_back(std::move(in));
        return fn_->code.back();
    }
    int here() const { return int(fn_->code.size()); }
    void patch(int at, int target)
    {
        // A negative index means there is nothing to patch. This happens after an ELSE or
        // OTHERWISE, and for blocks that never emit a condition (FOR, DO CASE before its first
        // CASE).
        if (at >= 0)
            fn_->code[size_t(at)].target = target;
    }

    void open(BlockKind kind) { open(kind, Block()); }
    void open(BlockKind kind, Block b)
    {
        // Going deeper than Script::kMaxNesting throws, and run() reports that as a compile error
        // at the current line.
        if (int(blocks_.size()) >= Script::kMaxNesting)
            throw ExpressionError(QStringLiteral("Estruturas aninhadas demais (mais de ") +
                                      QString::number(Script::kMaxNesting) + u')',
                                  1);
        b.kind = kind;
        b.line = line_;
        b.withDepth = context_.withDepth;
        blocks_.push_back(std::move(b));
    }
    // Only the innermost block can match, so a closer never reaches past an open inner structure.
    Block *top(BlockKind kind)
    {
        return !blocks_.empty() && blocks_.back().kind == kind ? &blocks_.back() : nullptr;
    }
    // Looks at every level. Callers use it to tell "an inner structure is still open" apart from
    // "no such structure at all".
    bool has(BlockKind kind) const
    {
        for (const Block &b : blocks_)
            if (b.kind == kind)
                return true;
        return false;
    }

    void line(const QString &text, QString u)
    {
        if (u.isEmpty())
            u = text.toUpper().simplified();
        // VISIVEL written alone is a declaration too: declare() reads it as a STATIC of that name.
        const bool declaration = startsWithWords(u, QLatin1String("LOCAL")) || startsWithWords(u, QLatin1String("PRIVATE")) ||
                                 startsWithWords(u, QLatin1String("PUBLIC")) || startsWithWords(u, QLatin1String("STATIC")) ||
                                 u == u"VISIVEL";
        if (declaration)
            return declare(text, u);
        // From here on, a LOCAL, PRIVATE, PUBLIC or STATIC line in this function is an error.
        onCode_ = true;
        // A bare END closes whatever block is innermost, through end().
        if (u == u"END")
            return end(text);
        if (startsWithWords(u, QLatin1String("RETURN"))) {
            const QString rest = afterWords(text, 1);
            ScriptInstr &in = emit(ScriptInstr::Return, text);
            if (!rest.isEmpty())
                in.expr = compileExpr(rest);
            return;
        }
        if (startsWithWords(u, QLatin1String("DEFINE FORM")))
            return generated(text, defineForm(text));
        if (startsWithWords(u, QLatin1String("ACTIVATE FORM")))
            return generated(text, activateForm(text));
        if (startsWithWords(u, QLatin1String("WITH OBJECT"))) {
            // WithPush evaluates the object at run time. The depth is raised after the instruction
            // is emitted, so the push itself records the outer depth and the body records the
            // inner one.
            ScriptInstr &in = emit(ScriptInstr::WithPush, text);
            in.expr = compileExpr(afterWords(text, 2));
            open(BlockKind::With);
            ++context_.withDepth;
            return;
        }
        // Lines starting with "@ " are dropped and emit no instruction.
        if (u.startsWith(QLatin1String("@ ")))
            return; // control lines create nothing
        if (startsWithWords(u, QLatin1String("END OBJECT")) || startsWithWords(u, QLatin1String("ENDWITH")) ||
            startsWithWords(u, QLatin1String("END WITH"))) {
            if (!top(BlockKind::With))
                return error(QStringLiteral("END OBJECT does not match WITH OBJECT "));
            blocks_.pop_back();
            --context_.withDepth;
            // WithPop is emitted after the depth is lowered, so it records the outer depth.
            emit(ScriptInstr::WithPop, text);
            return;
        }
        if (startsWithWords(u, QLatin1String("WQUERY")))
            return query(text);
        if (startsWithWords(u, QLatin1String("ENDQUERY"))) {
            if (!top(BlockKind::Query))
                return error(QStringLiteral("ENDQUERY does not match WQUERY"));
            blocks_.pop_back();
            --context_.withDepth;
            emit(ScriptInstr::EndQuery, text);
            return;
        }
        if (startsWithWords(u, QLatin1String("FASTREP"))) {
            const QString file = afterWords(text, 1);
            // FASTREP expands to a WITH block on ::FastReport. ENDFAST expands to its closing END
            // OBJECT, which errors if no WITH block is open.
            line(QStringLiteral("WITH OBJECT ::FastReport"), QString());
            line(QStringLiteral(":Clean()"), QString());
            line(QStringLiteral(":cFileName := ") + file, QString());
            return;
        }
        if (startsWithWords(u, QLatin1String("ENDFAST"))) {
            line(QStringLiteral(":Run()"), QString());
            line(QStringLiteral("END OBJECT"), QString());
            return;
        }
        if (startsWithWords(u, QLatin1String("DEFAULT")))
            return generated(text, defaultLines(text));
        if (startsWithWords(u, QLatin1String("DATA")))
            return generated(text, datas(afterWords(text, 1), false));
        if (startsWithWords(u, QLatin1String("COMPONENTS")) || startsWithWords(u, QLatin1String("COMPONENT")))
            return generated(text, datas(afterWords(text, 1), true));
        if (startsWithWords(u, QLatin1String("IF"))) {
            ScriptInstr &in = emit(ScriptInstr::JumpIfFalse, text);
            // `what` picks the error text conditionOf raises when the condition is not logical: 0
            // for IF, 1 for WHILE, 2 for ELSEIF and CASE.
            in.what = 0;
            in.expr = compileExpr(afterWords(text, 1));
            open(BlockKind::If);
            // The jump's target stays open until the next ELSEIF, ELSE or ENDIF patches it.
            blocks_.back().condJump = here() - 1;
            return;
        }
        if (startsWithWords(u, QLatin1String("ELSEIF")))
            return elseBranch(text, true);
        if (startsWithWords(u, QLatin1String("ELSE")))
            return elseBranch(text, false);
        if (startsWithWords(u, QLatin1String("ENDIF")) || startsWithWords(u, QLatin1String("END IF")))
            return endIf(QStringLiteral("ENDIF does not match IF"));
        if (startsWithWords(u, QLatin1String("DO WHILE")) || startsWithWords(u, QLatin1String("WHILE"))) {
            Block b;
            // The loop starts at its own condition, so ENDDO jumps back to that test and a false
            // test jumps past the ENDDO jump.
            b.start = here();
            ScriptInstr &in = emit(ScriptInstr::JumpIfFalse, text);
            in.what = 1;
            in.expr = compileExpr(afterWords(text, startsWithWords(u, QLatin1String("DO")) ? 2 : 1));
            b.condJump = b.start;
            open(BlockKind::While, std::move(b));
            return;
        }
        if (startsWithWords(u, QLatin1String("ENDDO")) || startsWithWords(u, QLatin1String("END DO"))) {
            Block *b = top(BlockKind::While);
            if (!b)
                return error(QStringLiteral("END DO does not match DO WHILE"));
            // For "DO WHILE c / x / ENDDO": 0 JumpIfFalse c (patched to 3), 1 Eval x, 2 Jump 0,
            // and 3 is the first instruction after the loop.
            emit(ScriptInstr::Jump, text).target = b->start;
            finishLoop(*b, here());
            blocks_.pop_back();
            return;
        }
        if (u == u"EXIT" || u == u":SAI.DO.PARA")
            return exitOrLoop(text, true);
        if (u == u"LOOP")
            return exitOrLoop(text, false);
        if (startsWithWords(u, QLatin1String("DO CASE"))) {
            // DO CASE emits no instruction. The first CASE supplies the first condition.
            open(BlockKind::Case);
            return;
        }
        if (startsWithWords(u, QLatin1String("ENDCASE")) || startsWithWords(u, QLatin1String("END CASE"))) {
            Block *b = top(BlockKind::Case);
            if (!b)
                return error(has(BlockKind::Case) ? QStringLiteral("Unclosed structures on DOCASE-ENDCASE statement")
                                                  : QStringLiteral("ENDCASE does not match DOCASE"));
            // The condition of the last CASE, if one is still pending, and every branch-ending
            // jump land after the structure.
            patch(b->condJump, here());
            for (int j : b->endJumps)
                patch(j, here());
            blocks_.pop_back();
            return;
        }
        if (startsWithWords(u, QLatin1String("CASE")))
            return caseBranch(text, true);
        if (startsWithWords(u, QLatin1String("OTHERWISE")))
            return caseBranch(text, false);
        if (startsWithWords(u, QLatin1String("FOR")) || startsWithWords(u, QLatin1String(":PARA")))
            return forLine(text);
        if (startsWithWords(u, QLatin1String("NEXT")) || startsWithWords(u, QLatin1String(":FIM DO PARA")))
            return nextLine(text);
        // Only blank lines and comments may sit between DO CASE and its first CASE or OTHERWISE.
        if (!blocks_.empty() && blocks_.back().kind == BlockKind::Case && !blocks_.back().caseStarted)
            return error(QStringLiteral("Comando entre DO CASE e o primeiro CASE"));
        // Any other line is an expression evaluated for its effect. When it is a function's last
        // instruction, it gives the function's answer.
        ScriptInstr &in = emit(ScriptInstr::Eval, text);
        in.expr = compileExpr(text);
    }

    // A generator's lines, compiled in its place.
    void generated(const QString &text, const QStringList &lines)
    {
        // An empty list means the generator could not read the line. The line is then compiled as
        // an expression, so it still gets an expression error or a meaning of its own.
        if (lines.isEmpty()) {
            ScriptInstr &in = emit(ScriptInstr::Eval, text);
            in.expr = compileExpr(text);
            return;
        }
        for (const QString &l : lines) {
            // Each generated line goes through line() as if written there, so a generated line may
            // itself expand further. Compiling stops at the first error.
            line(l, QString());
            if (!script_.cError.isEmpty())
                return;
        }
    }

    void end(const QString &text)
    {
        if (blocks_.empty()) {
            // An END with nothing open is not an error: it gets a notice and a Nop instruction.
            script_.notices << QStringLiteral("End sem statements ativos");
            emit(ScriptInstr::Nop, text);
            return;
        }
        // Indexed by BlockKind, in the same order as the enum.
        static const char *const closers[] = {"ENDIF", "ENDCASE", "ENDDO", "NEXT", "END OBJECT", "ENDQUERY"};
        const QString closer = QString::fromLatin1(closers[int(blocks_.back().kind)]);
        line(closer, closer);
    }

    void elseBranch(const QString &text, bool withCondition)
    {
        Block *b = top(BlockKind::If);
        if (!b)
            return error(has(BlockKind::If) ? QStringLiteral("Unclosed structures on IF-ENDIFstatement")
                                            : QStringLiteral("ELSE does not match IF"));
        // Once ELSE has been seen, both a second ELSE and a later ELSEIF are refused.
        if (b->elseSeen)
            return error(QStringLiteral("ELSE already declared on IF-ENDIFstatement"));
        closeBranch(*b, text);
        openBranch(*b, text, withCondition);
    }

    // The branch before this one jumps to the end of its structure; the failed condition lands here.
    void closeBranch(Block &b, const QString &text)
    {
        // The jump is recorded before it is emitted, so its index is here(). For "IF a / x / ELSE
        // / y / ENDIF": 0 JumpIfFalse a, 1 Eval x, 2 Jump. Then 0 is patched to 3, 3 is Eval y,
        // and ENDIF patches 2 to 4.
        b.endJumps.push_back(here());
        emit(ScriptInstr::Jump, text);
        patch(b.condJump, here());
        // Cleared so that ENDIF or ENDCASE do not patch this condition a second time.
        b.condJump = -1;
    }

    // A branch with its condition (ELSEIF, CASE) or the last one without (ELSE, OTHERWISE).
    void openBranch(Block &b, const QString &text, bool withCondition)
    {
        if (withCondition) {
            ScriptInstr &in = emit(ScriptInstr::JumpIfFalse, text);
            in.what = 2;
            in.expr = compileExpr(afterWords(text, 1));
            // The new condition's false target stays open until the next branch or the end of the
            // structure.
            b.condJump = here() - 1;
        } else {
            b.elseSeen = true;
        }
    }

    void endIf(const QString &unmatched)
    {
        Block *b = top(BlockKind::If);
        if (!b)
            return error(has(BlockKind::If) ? QStringLiteral("Unclosed structures on IF-ENDIF statement") : unmatched);
        // The last condition, when still pending, and every branch-ending jump land on the first
        // instruction after ENDIF.
        patch(b->condJump, here());
        for (int j : b->endJumps)
            patch(j, here());
        blocks_.pop_back();
    }

    void caseBranch(const QString &text, bool withCondition)
    {
        Block *b = top(BlockKind::Case);
        if (!b)
            return error(has(BlockKind::Case) ? QStringLiteral("Unclosed structures on DOCASE-ENDCASE statement")
                         : withCondition      ? QStringLiteral("CASE does not match DOCASE")
                                              : QStringLiteral("OTHERWISE does not match DOCASE"));
        if (b->elseSeen)
            return error(QStringLiteral("OTHERWISE already declared on DOCASE-ENDCASE statement"));
        // The first CASE has no branch before it to close.
        if (b->caseStarted)
            closeBranch(*b, text);
        b->caseStarted = true;
        openBranch(*b, text, withCondition);
    }

    void forLine(const QString &text)
    {
        // Both "FOR i := 1 TO n STEP s" and ":PARA i = 1 ATE n" are read. Either ":=" or a lone
        // "=" separates the variable from its start.
        const QString rest = afterWords(text, 1);
        qsizetype signLength = 0;
        const qsizetype sign = Scan::assignment(rest, signLength);
        const QString variable = sign < 0 ? QString() : rest.left(sign).trimmed();
        if (!isName(variable))
            return error(QStringLiteral("Syntax error on FOR statement"));
        const QString after = rest.mid(sign + signLength);
        // TO is looked for first and ATE only when TO is absent. Both must be whole words outside
        // quotes and brackets.
        qsizetype to = Scan::word(after, QLatin1String("TO"));
        qsizetype toLength = 2;
        if (to < 0) {
            to = Scan::word(after, QLatin1String("ATE"));
            toLength = 3;
        }
        if (to < 0)
            return error(QStringLiteral("Erro na sintaxe do comando :PARA "));
        const QString start = after.left(to).trimmed();
        if (start.isEmpty())
            return error(QStringLiteral("Primeiro parâmetro do commando :PARA não foi definido corretamente"));
        QString bound = after.mid(to + toLength).trimmed();
        QString step;
        // STEP is looked for only after the bound, and its expression runs to the end of the line.
        const qsizetype stepAt = Scan::word(bound, QLatin1String("STEP"));
        if (stepAt >= 0) {
            step = bound.mid(stepAt + 4).trimmed();
            bound = bound.left(stepAt).trimmed();
        }
        if (bound.isEmpty())
            return error(QStringLiteral("Syntax error on FOR statement"));
        Block b;
        // b.start is the index of ForInit. NEXT reads the variable and bound back from that
        // instruction and patches its target to the first instruction after the loop.
        b.start = here();
        ScriptInstr &in = emit(ScriptInstr::ForInit, text);
        in.symbol = context_.runtime().symbol(variable.toUpper());
        // Each FOR in the function gets its own slot, where call() keeps the step evaluated by
        // ForInit.
        in.slot = fn_->forCount++;
        in.expr = compileExpr(start);
        in.bound = compileExpr(bound);
        if (!step.isEmpty())
            in.step = compileExpr(step);
        open(BlockKind::For, std::move(b));
    }

    void nextLine(const QString &text)
    {
        Block *b = top(BlockKind::For);
        if (!b)
            return error(QStringLiteral("NEXT does not match FOR"));
        // Copied first: emitting may move the instructions.
        const int symbol = fn_->code[size_t(b->start)].symbol;
        const int slot = fn_->code[size_t(b->start)].slot;
        const Expression bound = fn_->code[size_t(b->start)].bound;
        // LOOP jumps inside this FOR land on the ForNext instruction. For "FOR / x / NEXT": 0
        // ForInit (target 3), 1 Eval x, 2 ForNext (target 1), and 3 comes after.
        const int next = here();
        ScriptInstr &in = emit(ScriptInstr::ForNext, text);
        in.symbol = symbol;
        in.slot = slot;
        in.bound = bound;
        in.target = b->start + 1;
        // here() is already past the ForNext, so a loop whose first test fails skips the whole
        // body.
        patch(b->start, here());
        for (int j : b->loops)
            patch(j, next);
        finishLoop(*b, here());
        blocks_.pop_back();
    }

    void finishLoop(const Block &b, int after)
    {
        // A FOR has no condJump (it stays -1), so only its EXIT jumps are patched here.
        patch(b.condJump, after);
        for (int j : b.exits)
            patch(j, after);
    }

    void exitOrLoop(const QString &text, bool exit)
    {
        // The innermost WHILE or FOR is searched for, passing over any IF, CASE, WITH or query
        // blocks inside it.
        for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it) {
            if (it->kind != BlockKind::While && it->kind != BlockKind::For)
                continue;
            const int at = here();
            ScriptInstr &in = emit(ScriptInstr::Jump, text);
            // The jump takes the loop's WITH depth, so at run time keepWith drops the WITH objects
            // opened inside the loop before leaving or restarting it.
            in.withDepth = it->withDepth;
            if (exit)
                it->exits.push_back(at);
            else if (it->kind == BlockKind::While)
                in.target = it->start;
            else
                it->loops.push_back(at);
            return;
        }
        error(exit ? QStringLiteral("EXIT fora de laço") : QStringLiteral("LOOP fora de laço"));
    }

    void query(const QString &text)
    {
        // "WQUERY sql ARGS a, b OF t" becomes "t := MyQuery(sql,{a, b})". OF is split off first,
        // then ARGS inside what remains.
        QString rest = afterWords(text, 1);
        QString target, args;
        const qsizetype of = Scan::word(rest, QLatin1String("OF"));
        if (of >= 0) {
            target = rest.mid(of + 2).trimmed();
            rest = rest.left(of).trimmed();
        }
        const qsizetype argsAt = Scan::word(rest, QLatin1String("ARGS"));
        if (argsAt >= 0) {
            args = rest.mid(argsAt + 4).trimmed();
            rest = rest.left(argsAt).trimmed();
        }
        QString expr = QStringLiteral("MyQuery(") + rest;
        if (!args.isEmpty())
            expr += QStringLiteral(",{") + args + u'}';
        expr += u')';
        if (!target.isEmpty())
            expr = target + QStringLiteral(" := ") + expr;
        // The instruction's text shows the built expression rather than the written line.
        ScriptInstr &in = emit(ScriptInstr::WithPush, QStringLiteral("WQUERY ") + expr);
        in.expr = compileExpr(expr);
        open(BlockKind::Query);
        // A query is run like a WITH block on the MyQuery result: the depth is raised here, and
        // ENDQUERY lowers it and pops.
        ++context_.withDepth;
    }

    void declare(const QString &text, const QString &u)
    {
        const bool isStatic = startsWithWords(u, QLatin1String("STATIC")) || u == u"VISIVEL";
        // Declarations must come before the first executable line of the function; generated lines
        // count as executable.
        if (onCode_)
            return error(isStatic ? QStringLiteral("STATIC declaration follows executable statement")
                                  : QStringLiteral("LOCAL declaration follows executable statement"));
        ScriptInstr in;
        in.kind = ScriptInstr::Declare;
        in.line = line_;
        in.text = text;
        // LOCAL and PRIVATE are told apart here, but at run time both are bound with bindPrivate.
        in.scope = isStatic                                          ? ScriptInstr::Static
                   : startsWithWords(u, QLatin1String("PRIVATE")) ? ScriptInstr::Private
                   : startsWithWords(u, QLatin1String("PUBLIC"))  ? ScriptInstr::Public
                                                                   : ScriptInstr::Local;
        if (!variables(u == u"VISIVEL" ? QStringLiteral("VISIVEL") : afterWords(text, 1), in.decls))
            return;
        // Each static declaration gets a slot in the function itself, filled on the first run that
        // reaches it.
        if (in.scope == ScriptInstr::Static) {
            for (ScriptInstr::Decl &d : in.decls) {
                d.staticSlot = int(fn_->statics.size());
                fn_->statics.emplace_back();
                fn_->staticSet.push_back(false);
            }
        }
        // The declaration goes straight into the code, so unlike emit() it does not take the
        // current WITH depth.
        fn_->code.push_back(std::move(in));
    }

    // "a := e, b, c[2, 3]": the names with their initialisers, compiled (run at each call).
    bool variables(const QString &list, std::vector<ScriptInstr::Decl> &out)
    {
        QStringList items;
        if (!Scan::commas(list, items)) {
            error(QStringLiteral("Unclosed pharentesis"));
            return false;
        }
        for (const QString &item : items) {
            // An empty item ends the list, so "a,,b" declares only a, and a trailing comma is
            // ignored.
            if (item.isEmpty())
                break;
            ScriptInstr::Decl d;
            qsizetype length = 0;
            const qsizetype sign = Scan::assignment(item, length);
            QString name = item;
            // "a := e" compiles e now and runs it at each Declare.
            if (sign >= 0 && length == 2) {
                name = item.left(sign).trimmed();
                d.init = compileExpr(item.mid(sign + 2));
            } else if (item.contains(u'[') && item.endsWith(u']')) {
                const qsizetype open = item.indexOf(u'[');
                name = item.left(open).trimmed();
                d.dimensions = compileExpr(u'{' + item.mid(open + 1, item.size() - open - 2) + u'}');
            }
            // An initialiser written with a plain "=" leaves the whole item as the name, which
            // then fails this check.
            if (!isName(name)) {
                error(QStringLiteral("Nome de variável inválido: ") + name);
                return false;
            }
            d.symbol = context_.runtime().symbol(name.toUpper());
            out.push_back(std::move(d));
        }
        return true;
    }

    // ---- generators -----------------------------------------------------------------------

    static QString defaultLine(const QString &text)
    {
        const QString rest = afterWords(text, 1);
        const qsizetype to = Scan::word(rest, QLatin1String("TO"));
        if (to < 0)
            return {};
        const QString variable = rest.left(to).trimmed();
        const QString value = rest.mid(to + 2).trimmed();
        if (variable.isEmpty())
            return {};
        // "DEFAULT x TO 5" gives "IIF( x == Nil , x:=5 , Nil )". Only one variable is handled, and
        // a line without TO gives no lines.
        return QStringLiteral("IIF( ") + variable + QStringLiteral(" == Nil , ") + variable + QStringLiteral(":=") + value +
               QStringLiteral(" , Nil )");
    }
    static QStringList defaultLines(const QString &text)
    {
        const QString l = defaultLine(text);
        return l.isEmpty() ? QStringList() : QStringList{l};
    }

    static QStringList datas(const QString &list, bool components)
    {
        QStringList out;
        // Split at every comma, with no regard to quotes or brackets. DATA names become
        // AddData('n') lines and COMPONENT names become AddComponent("n") lines.
        for (const QString &name : list.split(u',')) {
            const QString n = name.trimmed();
            if (n.isEmpty())
                continue;
            out << (components ? QStringLiteral("oCreateClass:AddComponent( \"") + n + QStringLiteral("\" )")
                               : QStringLiteral("oCreateClass:AddData( '") + n + QStringLiteral("' )"));
        }
        return out;
    }

    // DEFINE FORM v [OF p] [TITLE t] [FROM ..] [SIZE ..] [CLIENTSIZE ..] [BORDERSTYLE b] [ICON i]
    // [HELPICON] [COLOR c]: clauses found as whole words, in any order.
    static QStringList defineForm(const QString &text)
    {
        const QString rest = afterWords(text, 2);
        static const char *const clauses[] = {"OF", "TITLE", "FROM", "SIZE", "CLIENTSIZE", "BORDERSTYLE", "ICON",
                                              "HELPICON", "COLOR"};
        struct Found
        {
            qsizetype at;
            QString name;
        };
        std::vector<Found> found;
        // The first whole-word match of each clause is taken, then matches are sorted by position;
        // each clause's value runs up to the next clause found.
        for (const char *c : clauses) {
            const qsizetype at = Scan::word(rest, QLatin1String(c));
            if (at >= 0)
                found.push_back({at, QString::fromLatin1(c)});
        }
        std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.at < b.at; });
        // "DEFINE FORM oF TITLE 'Hi' OF oMain" gives variable oF, TITLE 'Hi' and OF oMain, then
        // "oF := TForm():New( oMain)", "oF:cText := 'Hi'" and "oF:Create()".
        const QString variable = (found.empty() ? rest : rest.left(found.front().at)).trimmed();
        QHash<QString, QString> values;
        QSet<QString> present;
        for (size_t i = 0; i < found.size(); ++i) {
            const qsizetype from = found[i].at + found[i].name.size();
            const qsizetype to = i + 1 < found.size() ? found[i + 1].at : rest.size();
            values.insert(found[i].name, rest.mid(from, to - from).trimmed());
            present.insert(found[i].name);
        }
        QStringList out;
        // Without OF the constructor gets an empty argument list.
        out << variable + QStringLiteral(" := TForm():New( ") + values.value(QStringLiteral("OF")) + u')';
        if (present.contains(QStringLiteral("TITLE")))
            out << variable + QStringLiteral(":cText := ") + values.value(QStringLiteral("TITLE"));
        if (present.contains(QStringLiteral("BORDERSTYLE")))
            out << variable + QStringLiteral(":nBorderStyle := ") + values.value(QStringLiteral("BORDERSTYLE"));
        if (present.contains(QStringLiteral("HELPICON")))
            out << variable + QStringLiteral(":lHelpIcon := .T.");
        if (present.contains(QStringLiteral("ICON")))
            out << variable + QStringLiteral(":oIcon := ") + values.value(QStringLiteral("ICON"));
        if (present.contains(QStringLiteral("COLOR"))) {
            QStringList colours;
            // COLOR "a, b" sets the text colour from a and, when present, the pane colour from b.
            Scan::commas(values.value(QStringLiteral("COLOR")), colours);
            out << variable + QStringLiteral(":nClrText := ") + colours.value(0);
            if (colours.size() > 1)
                out << variable + QStringLiteral(":nClrPane := ") + colours.value(1);
        }
        out << variable + QStringLiteral(":Create()");
        return out;
    }

    QStringList activateForm(const QString &text)
    {
        QString rest = afterWords(text, 2);
        const bool centered = Scan::word(rest, QLatin1String("CENTERED")) >= 0;
        const bool modal = Scan::word(rest, QLatin1String("MODAL")) >= 0;
        // The first CENTERED and the first MODAL are cut out of the text, and what remains is
        // taken as the form variable.
        for (const char *w : {"CENTERED", "MODAL"}) {
            const qsizetype at = Scan::word(rest, QLatin1String(w));
            if (at >= 0)
                rest = rest.left(at) + rest.mid(at + qsizetype(strlen(w)));
        }
        const QString variable = rest.trimmed();
        if (variable.isEmpty()) {
            // error() sets cError, and the empty list makes generated() compile the original line
            // as an expression.
            error(QStringLiteral("Erro: ACTIVATE FORM não localizado"));
            return {};
        }
        QStringList out;
        if (centered)
            out << variable + QStringLiteral(":lCentered := .T.");
        // Without MODAL the form is shown with Show().
        out << variable + (modal ? QStringLiteral(":ShowModal()") : QStringLiteral(":Show()"));
        return out;
    }

    Script &script_;
    ScriptContext &context_;
    // The function being compiled, or null before the first header. It is moved into the script
    // when closed.
    std::unique_ptr<ScriptFunction> fn_;
    // The open structures of fn_. Each header starts with an empty stack.
    std::vector<Block> blocks_;
    // Shared by every class compiled after collectMethods ran, so all classes get the same
    // methods.
    std::shared_ptr<const ClassMethods> methods_;
    int line_ = 0;
    // Whether fn_ already has an executable line; declarations after one are refused.
    bool onCode_ = false;
    // Set by ENDCLASS and cleared by the next header.
    bool classClosed_ = false;
};

// ---- running --------------------------------------------------------------------------------

QStringList ScriptFunction::listing() const
{
    // The listing has one line per instruction, except at methodsAt, which expands to one
    // AddMethod line per collected method.
    QStringList out;
    for (size_t i = 0; i < code.size(); ++i) {
        if (int(i) != methodsAt) {
            out << code[i].text;
            continue;
        }
        for (const QString &m : methods->names)
            out << QStringLiteral("oCreateClass:AddMethod( '") + m + QStringLiteral("' , @") + m + QStringLiteral("() )");
    }
    return out;
}

namespace {

bool holds(const Value &v, const Value &bound, double step, int position)
{
    // Numbers are compared directly. Other types go through compare. A step of zero counts as
    // ascending, so the bound is an upper limit.
    if (v.isNumber() && bound.isNumber())
        return step >= 0 ? v.toNumber() <= bound.toNumber() : v.toNumber() >= bound.toNumber();
    return compare(v, bound, step >= 0 ? Compare::LessEqual : Compare::GreaterEqual, position);
}

bool conditionOf(const ScriptInstr &in, const ExpressionContext &c)
{
    const Expression::Node *root = in.expr.root();
    // An empty condition counts as not logical and raises the same error.
    const int truth = root ? root->truth(c) : -1;
    if (truth < 0) {
        static const char *const texts[] = {"IF statement should RETURN a logical value",
                                            "WHILE statement should RETURN a logical value",
                                            "ELSEIF statement should RETURN a logical value"};
        // `what` was set by the compiler to 0, 1 or 2, matching these three texts.
        throw ScriptError(QString::fromLatin1(texts[in.what]));
    }
    return truth == 1;
}

} // namespace

Value ScriptFunction::call(Runtime &rt, ValueList &args, const Value &self) const
{
    // The arguments go on by pointer, so defaults written into them and final parameter values
    // reach the caller's list.
    return call(rt, args.data(), args.size(), self);
}

Value ScriptFunction::call(Runtime &rt, Value *args, qsizetype count, const Value &self) const
{
    // The frame and the Leave guard undo the function's bindings and pop its frame on every way
    // out, a thrown error included.
    const Runtime::Nested nested(rt);
    const ExpressionContext &c = script->context();
    const size_t mark = rt.bindings();
    rt.pushFrame(this, self);
    struct Leave
    {
        Runtime &rt;
        size_t mark;
        ~Leave()
        {
            rt.unbindTo(mark);
            rt.popFrame();
        }
    } leave{rt, mark};
    // Room for every parameter is made once; a default's expression may bind names of its own
    // (an assignment to a new name), so room is made again after one.
    const size_t paramCount = params.size();
    // Arguments beyond the parameters are ignored. Parameters beyond the arguments are bound as
    // privates holding their defaults, or nil.
    const size_t passed = std::min(paramCount, size_t(count));
    rt.roomForBindings(paramCount);
    const auto defaultOf = [&](size_t i) {
        Value v = paramDefaults[i].isEmpty() ? Value() : paramDefaults[i].eval(c);
        rt.roomForBindings(paramCount - i);
        return v;
    };
    // An argument left out or NIL takes the default where it lies, so a caller that passed it
    // with @ receives it too.
    for (size_t i = 0; i < passed; ++i) {
        // The parameter is bound to the caller's own value, so an argument passed by reference
        // sees the default and later assignments.
        if (args[i].isNil() && !paramDefaults[i].isEmpty()) [[unlikely]]
            args[i] = defaultOf(i);
        rt.bindParameter(params[i], args[i]);
    }
    for (size_t i = passed; i < paramCount; ++i)
        rt.bindPrivate(params[i], defaultOf(i));
    // The steps of the function's FOR loops, on the stack for the usual few.
    constexpr int kInlineSteps = 8;
    double inlineSteps[kInlineSteps];
    std::unique_ptr<double[]> moreSteps;
    double *steps = inlineSteps;
    if (forCount > 0) [[unlikely]] {
        if (forCount > kInlineSteps)
            steps = (moreSteps = std::make_unique<double[]>(size_t(forCount))).get();
        // Each slot starts at 1 and its ForInit overwrites it. Up to eight FOR loops use the stack
        // array; more are allocated per call.
        std::fill(steps, steps + forCount, 1.0);
    }
    size_t pc = 0;
    const size_t end = code.size();
    const ScriptInstr *in = nullptr;
    try {
        while (pc < end) {
            in = &code[pc];
            // One step counted per instruction run.
            rt.step();
            switch (in->kind) {
            case ScriptInstr::Eval:
                // Only the function's last line gives its answer when no RETURN runs: every
                // jump to the end answers nil.
                if (const Expression::Node *root = in->expr.root(); pc + 1 == end)
                    return root ? root->eval(c) : Value();
                else if (root)
                    root->exec(c);
                ++pc;
                break;
            case ScriptInstr::JumpIfFalse:
                // A false condition jumps to the patched target. A non-logical one throws through
                // conditionOf.
                pc = conditionOf(*in, c) ? pc + 1 : size_t(in->target);
                break;
            case ScriptInstr::Jump: {
                // The WITH stack is trimmed to the depth the jump was compiled at, so EXIT or LOOP
                // out of a WITH inside a loop drops its objects.
                rt.keepWith(size_t(in->withDepth));
                pc = size_t(in->target);
                break;
            }
            case ScriptInstr::ForInit: {
                // The start value is assigned before the step and the bound are evaluated, so they
                // can read the variable.
                rt.set(in->symbol, in->expr.eval(c));
                double step = 1;
                if (!in->step.isEmpty()) {
                    // The step is evaluated once, here, while the bound is evaluated again at
                    // every NEXT.
                    const Value s = in->step.eval(c);
                    if (!s.isNumber())
                        throw ScriptError(QStringLiteral("STEP do FOR não é número"), in->text);
                    step = s.toNumber();
                }
                steps[size_t(in->slot)] = step;
                // A first test that fails jumps past the NEXT, and the body never runs.
                pc = holds(rt.get(in->symbol), in->bound.eval(c), step, 1) ? pc + 1 : size_t(in->target);
                break;
            }
            case ScriptInstr::ForNext: {
                const double step = steps[size_t(in->slot)];
                const Value &v = rt.get(in->symbol);
                // FOR i := 1 TO 3 runs the body with i at 1, 2 and 3. NEXT then makes i 4, the
                // test fails and the loop ends with i at 4.
                if (v.isNumber()) {
                    // The counting loop: the variable and its bound compared as numbers.
                    const double now = v.toNumber() + step;
                    // The decimals are given as -1 for the sum.
                    rt.setNumber(in->symbol, now, -1);
                    bool more;
                    // A bound that only reads a value is compared in place. Otherwise it is
                    // evaluated once through number(), and only a non-number result goes to
                    // holds().
                    if (const Value *bound = in->bound.peek(c); bound && bound->isNumber()) {
                        more = step >= 0 ? now <= bound->toNumber() : now >= bound->toNumber();
                    } else {
                        double x = 0;
                        int decimals = -1;
                        Value other;
                        more = in->bound.number(c, x, decimals, other) ? (step >= 0 ? now <= x : now >= x)
                                                                       : holds(Value(now), other, step, 1);
                    }
                    pc = more ? size_t(in->target) : pc + 1;
                    break;
                }
                // A variable that is not a number, such as a date, is advanced with the general
                // add() and compared through holds().
                Value now = add(v, Value(step), 1);
                rt.set(in->symbol, now);
                pc = holds(now, in->bound.eval(c), step, 1) ? size_t(in->target) : pc + 1;
                break;
            }
            case ScriptInstr::Return:
                if (const Expression::Node *root = in->expr.root())
                    return root->eval(c);
                return Value();
            case ScriptInstr::WithPush: {
                Value object = in->expr.eval(c);
                // Anything but an object is refused before it enters the WITH stack.
                if (!object.isObject())
                    throw ScriptError(QStringLiteral("WITH OBJECT sem objeto"), in->text);
                rt.pushWith(std::move(object));
                ++pc;
                break;
            }
            case ScriptInstr::EndQuery:
            case ScriptInstr::WithPop: {
                // Popping is skipped when the WITH stack is empty, so a stray pop does nothing.
                if (rt.withCount() > 0) {
                    if (in->kind == ScriptInstr::EndQuery) {
                        ValueList none;
                        try {
                            // A query block ends by sending END to its object. A ScriptError with
                            // sub-code 1004 from that message is ignored; any other error
                            // propagates.
                            sendMessage(rt, rt.newestWith(), QStringLiteral("END"), none);
                        } catch (const ScriptError &e) {
                            if (e.subCode() != 1004)
                                throw;
                        }
                    }
                    rt.popWith();
                }
                ++pc;
                break;
            }
            case ScriptInstr::Declare:
                for (const ScriptInstr::Decl &d : in->decls) {
                    if (in->scope == ScriptInstr::Static) {
                        const size_t slot = size_t(d.staticSlot);
                        // A static is initialised only on the first run that reaches its
                        // declaration. Later calls bind the same slot, so its value lasts across
                        // calls.
                        if (!staticSet[slot]) {
                            statics[slot] = d.init.isEmpty() ? Value() : d.init.eval(c);
                            if (!d.dimensions.isEmpty())
                                statics[slot] = makeArray(d.dimensions.eval(c).list(), QStringLiteral("STATIC"));
                            staticSet[slot] = true;
                        }
                        rt.bindShared(d.symbol, statics[slot]);
                        continue;
                    }
                    Value v = d.init.isEmpty() ? Value() : d.init.eval(c);
                    if (!d.dimensions.isEmpty())
                        v = makeArray(d.dimensions.eval(c).list(), QStringLiteral("LOCAL"));
                    if (in->scope == ScriptInstr::Public) {
                        // "PUBLIC x" keeps an x that already exists. "PUBLIC x := e" always
                        // assigns.
                        if (!rt.exists(d.symbol) || !d.init.isEmpty())
                            rt.bindPublic(d.symbol, v);
                    } else {
                        rt.bindPrivate(d.symbol, std::move(v));
                    }
                }
                ++pc;
                break;
            case ScriptInstr::Nop:
                ++pc;
                break;
            }
        }
    } catch (...) {
        // The function name and the line and text of the instruction in flight are recorded for
        // Script::runByReference. An error raised before the first instruction, while evaluating a
        // default, records the header line.
        rt.notePlace(name, in ? in->line : line, in ? in->text : QString());
        throw;
    }
    // Every jump to the end answers nil; only the last line answers its value.
    return Value();
}

// ---- the script object ----------------------------------------------------------------------

Script::Script(Value owner, std::shared_ptr<Runtime> runtime, int usesDepth)
    : runtime_(runtime ? std::move(runtime) : std::make_shared<Runtime>()),
      context_(std::make_unique<ScriptContext>(*runtime_)), usesDepth_(usesDepth), top_(usesDepth == 0)
{
    // Only the top script sets the owner and answers function lookups for the runtime. Modules
    // share the runtime but leave both as they are.
    if (top_) {
        runtime_->owner = std::move(owner);
        runtime_->findFunction = [this](const QString &name) { return find(name); };
    }
    runtime_->functionsChanged();
}

Script::~Script()
{
    // Only the top script detaches its lookup and releases the runtime's bindings. A module being
    // destroyed only signals the change in functions.
    if (top_) {
        runtime_->findFunction = nullptr;
        runtime_->releaseAll();
    }
    runtime_->functionsChanged();
}

bool Script::compile(const QString &text)
{
    // The state of the last run is cleared, but functions and publics from earlier compiles stay:
    // a name defined again replaces its function, and reset() clears everything.
    cText = text;
    cError.clear();
    cFunction.clear();
    nLine = 0;
    // The size is counted in characters of the text.
    if (text.size() > kMaxSource) {
        cError = QStringLiteral("Script grande demais (mais de ") + QString::number(kMaxSource / (1024 * 1024)) +
                 QStringLiteral(" MB)");
        return false;
    }
    // A compile inside runs that spent the thread's budget would nest deeper still. Its error
    // ends the whole nest, as a run's does: kept as this script's error, the run that asked
    // would go on.
    Runtime::checkThreadBudget();
    // A compiler object lives for this one call and writes its results straight into this script.
    return ScriptCompiler(*this, *context_).run(text);
}

bool Script::compileFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    QString refused;
    // Shortcuts, missing paths and non-regular files are refused, each with a text of its own in
    // cError.
    if (info.isSymLink())
        refused = QStringLiteral("é um atalho; indique o arquivo em si");
    else if (!info.exists())
        refused = QStringLiteral("não existe");
    else if (!info.isFile())
        refused = QStringLiteral("não é um arquivo comum");
    else if (info.size() > kMaxSource)
        refused = QStringLiteral("é grande demais (mais de ") + QString::number(kMaxSource / (1024 * 1024)) +
                  QStringLiteral(" MB)");
    QFile file(fileName);
    if (refused.isEmpty() && !file.open(QIODevice::ReadOnly))
        refused = QStringLiteral("não pôde ser lido: ") + file.errorString();
    if (!refused.isEmpty()) {
        cError = QStringLiteral("O script ") + fileName + u' ' + refused;
        nLine = 0;
        return false;
    }
    // The read is capped at one byte over the limit, and the bytes are decoded as UTF-8 before
    // compile's own size check.
    return compile(QString::fromUtf8(file.read(kMaxSource + 1)));
}

ValueList Script::getVars(const QString &name) const
{
    ValueList rows;
    const Runtime &rt = *runtime_;
    // Each row is {kind, name, value}. The live value is used when the name is bound; otherwise
    // the kept value is used: a public's stored value, a static's slot, or nil.
    const auto row = [&](const char *kind, int symbol, const Value &kept) {
        rows.append(Value(ValueList{Value(QString::fromLatin1(kind)), Value(rt.symbolName(symbol)),
                                    rt.exists(symbol) ? rt.get(symbol) : kept}));
    };
    for (const PublicEntry &p : publics_)
        row("Public", p.symbol, p.value);
    // An unknown function name answers only the script-wide publics.
    const ScriptFunction *fn = function(name);
    if (!fn)
        return rows;
    for (int p : fn->params)
        row("Param", p, Value());
    for (const ScriptInstr &in : fn->code) {
        // Only LOCAL and STATIC declarations are listed; PRIVATE and PUBLIC lines inside functions
        // are not.
        if (in.kind != ScriptInstr::Declare || (in.scope != ScriptInstr::Static && in.scope != ScriptInstr::Local))
            continue;
        for (const ScriptInstr::Decl &d : in.decls)
            row(in.scope == ScriptInstr::Static ? "Static" : "Local", d.symbol,
                in.scope == ScriptInstr::Static ? fn->statics[size_t(d.staticSlot)] : Value());
    }
    return rows;
}

const ScriptFunction *Script::function(const QString &name) const
{
    // The name is trimmed and upper-cased, so lookup ignores case. An empty name answers null.
    const QString key = name.trimmed().toUpper();
    if (key.isEmpty())
        return nullptr;
    const auto it = byName_.find(key);
    return it != byName_.end() ? it->second : nullptr;
}

ScriptFunction *Script::find(const QString &upperName) const
{
    // A null entry is skipped. The script's own functions come first, then each USES module in
    // load order, each searching its own modules in turn.
    if (const auto it = byName_.find(upperName); it != byName_.end() && it->second)
        return it->second;
    for (const auto &module : uses)
        if (ScriptFunction *f = module->find(upperName))
            return f;
    return nullptr;
}

QStringList Script::functionNames() const
{
    QStringList out;
    // Compile order, except that a function defined again moves to the end.
    for (const auto &f : functions_)
        out << f->name;
    return out;
}

void Script::iniPublics()
{
    for (PublicEntry &p : publics_) {
        // Each public is bound only once until reset, so later runs keep the value the variable
        // already has.
        if (!p.created) {
            runtime_->bindPublic(p.symbol, p.value);
            p.created = true;
        }
    }
}

void Script::endPublics()
{
    // Values are copied back after each run, so getVars and the stored entries show what the
    // script left.
    for (PublicEntry &p : publics_)
        if (runtime_->exists(p.symbol))
            p.value = runtime_->get(p.symbol);
}

void Script::reset()
{
    // Functions, modules, publics and the error are cleared. For the top script, the runtime's
    // bindings are released as well.
    functions_.clear();
    byName_.clear();
    uses.clear();
    runtime_->functionsChanged();
    publics_.clear();
    cError.clear();
    if (top_)
        runtime_->releaseAll();
}

Value Script::run(const QString &name, ValueList args)
{
    // The arguments are taken by value, so changes made by reference stay in this copy.
    return runByReference(name, args);
}

Value Script::runByReference(const QString &name, ValueList &args)
{
    // An empty name runs the first function compiled.
    const ScriptFunction *fn = name.trimmed().isEmpty() ? (functions_.empty() ? nullptr : functions_.front().get())
                                                        : function(name);
    cError.clear();
    cFunction.clear();
    if (!fn) {
        cError = name.trimmed().isEmpty() ? QStringLiteral("Função não encontrada no Script")
                                          : QStringLiteral("Função ") + name.trimmed() +
                                                QStringLiteral(" não encontrada no Script");
        return Value();
    }
    Runtime &rt = *runtime_;
    // Without a stack base this is an outermost run: a previous stop request and error place are
    // cleared first.
    if (!rt.hasStackBase()) {
        rt.clearStop();
        rt.clearPlace();
    }
    const Runtime::RunScope scope(rt);
    // Script-wide publics are bound before the call, and their values are copied back after it,
    // whether it failed or not.
    iniPublics();
    Value result;
    try {
        result = fn->call(rt, args, rt.owner);
    } catch (const std::exception &e) {
        // A run nested in another that spent the thread's budget ends it too: the depth error
        // is the error of the outermost run, told once.
        if (const auto *error = dynamic_cast<const ScriptError *>(&e);
            error && error->genCode() == ScriptError::TooDeep && !scope.outermost())
            throw;
        // The function, line and text come from the place recorded by the innermost failing
        // function.
        cError = scriptErrorText(e);
        const Runtime::Place &place = rt.place();
        cFunction = place.function;
        nLine = place.line;
        cLine = place.text;
        result = Value();
    }
    endPublics();
    return result;
}

QString Script::errorReport() const
{
    if (cError.isEmpty())
        return {};
    QString text = cError;
    text.remove(u'&');
    text += QStringLiteral(" na linha: ") + QString::number(nLine) + QStringLiteral(":") + kCrLf + kCrLf + cLine;
    // The longer phrase is replaced first; the second replacement also hits "Error" inside longer
    // words.
    text.replace(QStringLiteral("Argument error"), QStringLiteral("Erro de Argumento"));
    text.replace(QStringLiteral("Error"), QStringLiteral("erro"));
    return text;
}

QString scriptErrorText(const std::exception &error)
{
    // The order of the casts matters. ExpressionError is a RuntimeError, so it is tested before
    // the general RuntimeError case.
    if (const auto *e = dynamic_cast<const ScriptError *>(&error))
        return QStringLiteral("Error BASE/") + QString::number(e->subCode()) + QStringLiteral("  ") + e->description() +
               (e->operation().isEmpty() ? QString() : QStringLiteral(": ") + e->operation());
    if (const auto *e = dynamic_cast<const ExpressionError *>(&error))
        return QStringLiteral("Error BASE/0  ") + e->text();
    if (const auto *e = dynamic_cast<const ProgramError *>(&error))
        return errorText(e->error());
    if (const auto *e = dynamic_cast<const RuntimeError *>(&error))
        return QStringLiteral("Error BASE/0  ") + e->message();
    if (dynamic_cast<const std::bad_alloc *>(&error))
        return QStringLiteral("Error BASE/0  ") + memoryExhausted();
    // Any other exception shows its what() text, decoded from the local 8-bit encoding.
    return QStringLiteral("Error BASE/0  ") + QString::fromLocal8Bit(error.what());
}

void Script::addUses(const QString &list)
{
    for (const QString &item : list.split(u',')) {
        const QString name = item.trimmed();
        if (name.isEmpty())
            continue;
        bool loaded = false;
        // A module already loaded under the same name, ignoring case, is not loaded again.
        for (const auto &m : uses)
            loaded = loaded || m->descricao.compare(name, Qt::CaseInsensitive) == 0;
        if (loaded)
            continue;
        // Too deep a chain of USES gives a notice and skips the module, but compiling goes on.
        if (usesDepth_ + 1 > kMaxUsesDepth) {
            notices << QStringLiteral("USES aninhado demais: ") + name;
            continue;
        }
        const std::optional<ScriptModule> row = moduleSource ? moduleSource(name) : std::nullopt;
        if (!row) {
            // The notice names this script's own descricao as the place searched.
            notices << name + QStringLiteral(" não localizado em : ") + descricao;
            continue;
        }
        // The module shares this runtime, is one level deeper and inherits the same source, so its
        // own USES lines load in the same way.
        auto module = std::make_shared<Script>(Value(), runtime_, usesDepth_ + 1);
        module->descricao = name;
        module->moduleSource = moduleSource;
        // The module is compiled right away, from its script and its trimmed form joined by a line
        // break.
        if (module->compile(row->script + kCrLf + row->form.trimmed())) {
            uses.push_back(module);
            runtime_->functionsChanged();
        } else {
            // A module that fails to compile only adds a notice, and the script that asked for it
            // goes on compiling.
            notices << QStringLiteral("Módulo ") + name + QStringLiteral(": ") + module->errorReport();
        }
        // The module's own notices are passed up whether it compiled or not.
        notices << module->notices;
    }
}

std::optional<ScriptModule> moduleFromDatabase(const QString &name)
{
    const FunctionRegistry &registry = FunctionRegistry::instance();
    // Without a registered MYQUERYVALUE function, no module can be loaded.
    if (!registry.contains(QStringLiteral("MYQUERYVALUE")))
        return std::nullopt;
    // Each column is a separate query with the module name as its parameter. The fallback is the
    // value asked for when the query gives none.
    const auto column = [&](const char *column, const Value &fallback) {
        return registry.call(QStringLiteral("MYQUERYVALUE"),
                             Args{Value(QStringLiteral("SELECT ") + QLatin1String(column) +
                                        QStringLiteral(" FROM qua_script_modulo WHERE uses=?")),
                                  Value(ValueList{Value(name)}), fallback});
    };
    try {
        // A count below one means no module of that name.
        if (column("COUNT(*)", Value(0)).toNumber() < 1)
            return std::nullopt;
        ScriptModule m;
        m.script = column("script", Value(QString())).toText();
        m.form = column("xForm", Value(QString())).toText();
        m.descricao = column("descricao", Value(QString())).toText();
        m.recno = qint64(column("sr_recno", Value(0)).toNumber());
        return m;
    } catch (const std::exception &) {
        return std::nullopt; // no module table on this data source
    }
}

// oScript's messages: the members and methods of TScript a script reaches.
bool Script::send(Runtime &, const QString &message, ValueList &args, Value &result)
{
    // NEW may set the text and the owner. It answers the script itself only when a shared_ptr owns
    // it, and nil otherwise.
    if (message == u"NEW") {
        if (!args.isEmpty() && args.at(0).isText())
            cText = args.at(0).toText();
        if (args.size() > 1)
            runtime_->owner = args.at(1);
        const std::shared_ptr<Script> self = weak_from_this().lock();
        result = self ? Value(std::shared_ptr<ValueObject>(self)) : Value();
        return true;
    }
    // The running functions' code and variables would go from under them.
    if ((message == u"COMPILE" || message == u"COMPILEFILE" || message == u"RESET") && runtime_->running())
        throw ScriptError(QStringLiteral("Script em execução não pode ser compilado nem reiniciado"), message);
    // The thread budget is checked before compiling, so a script that compiles others from inside
    // nested runs stops there.
    if (message == u"COMPILE" || message == u"COMPILEFILE")
        Runtime::checkThreadBudget();
    if (message == u"COMPILE")
        result = compile(args.isEmpty() || !args.at(0).isText() ? cText : args.at(0).toText());
    else if (message == u"COMPILEFILE")
        result = compileFile(arg(args, 0).toText());
    else if (message == u"GETVARS")
        result = Value(getVars(arg(args, 0).toText()));
    else if (message == u"RUN") {
        // Arguments passed with @ receive the parameters' final values.
        ValueList rest = args.mid(1);
        // The name is the first argument, and the rest are run by reference, then copied back into
        // the caller's list.
        result = runByReference(arg(args, 0).toText(), rest);
        for (qsizetype i = 0; i < rest.size() && i + 1 < args.size(); ++i)
            args[i + 1] = rest.at(i);
    }
    else if (message == u"ISFUNCTION")
        result = isFunction(arg(args, 0).toText());
    else if (message == u"RESET")
        reset();
    else if (message == u"MSGERROR")
        result = !cError.isEmpty();
    else if (message == u"CERROR")
        result = cError;
    else if (message == u"CLINE")
        result = cLine;
    else if (message == u"NLINE")
        result = nLine;
    else if (message == u"CTEXT")
        result = cText;
    else if (message == u"DESCRICAO")
        result = descricao;
    else if (message == u"CARGO")
        result = cargo;
    else if (message == u"OSELF")
        result = runtime_->owner;
    else
        return false;
    return true;
}

bool Script::assign(Runtime &, const QString &message, const Value &value)
{
    // Only cText, descricao, cargo and oSelf can be assigned; any other member answers false.
    if (message == u"CTEXT")
        cText = value.toText();
    else if (message == u"DESCRICAO")
        descricao = value.toText();
    else if (message == u"CARGO")
        cargo = value;
    else if (message == u"OSELF")
        runtime_->owner = value;
    else
        return false;
    return true;
}

} // namespace tivra::xbase
