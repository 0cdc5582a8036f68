#pragma once
#include "xbase/expression.h"
#include "xbase/script_runtime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// TScript: a script of the program's dBASE-family language, compiled once into functions whose
// lines are expressions of the shared evaluator, with every jump resolved while compiling.
//
//   FUNCTION Name(a, b) | PROCEDURE | METHOD | CLASS Name [FROM Parent] ... ENDCLASS
//   LOCAL / PRIVATE / PUBLIC / STATIC x := e, a[n]     (initialisers run at each call)
//   IF / ELSEIF / ELSE / ENDIF, DO CASE / CASE / OTHERWISE / ENDCASE
//   [DO] WHILE ... ENDDO, FOR v := a TO b [STEP s] ... NEXT (and :PARA v := a ATE b ...
//   :FIM DO PARA, :SAI.DO.PARA), EXIT, LOOP, RETURN [e], WITH OBJECT e ... END OBJECT, END
//   generators: WQUERY ... ENDQUERY, FASTREP ... ENDFAST, DEFINE/ACTIVATE FORM, DEFAULT, DATA,
//   COMPONENT; USES loads modules.
// Keywords count only as whole words and in any case; comments ("//", "&&", "/* */", "* ")
// and continuations (";") are found outside quoted texts only; CR LF and LF both end lines.
namespace tivra::xbase {

class Script;
class ScriptContext;

struct ScriptInstr
{
    enum Kind { Eval, JumpIfFalse, Jump, ForInit, ForNext, Return, WithPush, WithPop, EndQuery, Declare, Nop };
    enum Scope { Local, Private, Public, Static };
    struct Decl
    {
        int symbol = -1;
        Expression init;
        Expression dimensions; // {n, m} of a[n, m]
        int staticSlot = -1;
    };
    Kind kind = Nop;
    int line = 0;
    QString text;
    Expression expr, bound, step;
    int symbol = -1;
    int slot = -1;
    int target = -1;
    int withDepth = 0;
    int what = 0; // which statement a condition belongs to, for its error text
    Scope scope = Local;
    std::vector<Decl> decls;
};

// The methods of a script's classes: every METHOD function from the first class's end on, one
// list shared by all its classes.
struct ClassMethods
{
    QStringList names; // upper case, in the script's order
    std::unordered_set<QString> set; // growth throws when memory runs out
};

class ScriptFunction
{
public:
    QString name;
    Script *script = nullptr;
    std::vector<int> params;
    std::vector<Expression> paramDefaults; // empty where the header gives no value
    std::vector<ScriptInstr> code;
    int forCount = 0;
    int line = 0;
    bool isClass = false;
    QString parent;
    // A class's methods, and the line that gives them to the class (-1: none).
    std::shared_ptr<const ClassMethods> methods;
    int methodsAt = -1;
    mutable std::vector<Value> statics;
    mutable std::vector<bool> staticSet;

    // The text of each compiled line, generated lines included, in order.
    QStringList listing() const;
    // Runs the function with `self` as "::"; `args` receive the parameters' final values.
    Value call(Runtime &runtime, ValueList &args, const Value &self) const;
    // The same on `count` arguments where they lie, which live until it returns: the parameters
    // are bound to them, so they hold the parameters' final values.
    Value call(Runtime &runtime, Value *args, qsizetype count, const Value &self) const;
};

// One row of the module table qua_script_modulo.
struct ScriptModule
{
    QString script;
    QString form;
    QString descricao;
    qint64 recno = 0;
};
using ModuleSource = std::function<std::optional<ScriptModule>(const QString &name)>;
// The module table of the program's data source (qua_script_modulo), read with bound queries.
std::optional<ScriptModule> moduleFromDatabase(const QString &name);

class Script : public ScriptObject, public std::enable_shared_from_this<Script>
{
public:
    // Source texts larger than this are refused before compiling.
    static constexpr qsizetype kMaxSource = 4 * 1024 * 1024;
    // Structures nest at most this deep in a function.
    static constexpr int kMaxNesting = 128;
    // Modules loading modules.
    static constexpr int kMaxUsesDepth = 8;

    explicit Script(Value owner = {}, std::shared_ptr<Runtime> runtime = {}, int usesDepth = 0);
    ~Script() override;
    Script(const Script &) = delete;
    Script &operator=(const Script &) = delete;

    QString className() const override { return QStringLiteral("TSCRIPT"); }
    bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) override;
    bool assign(Runtime &runtime, const QString &message, const Value &value) override;

    // Compiles the text (adding to and replacing functions of the same name); false with
    // cError, cLine and nLine set at the first error.
    bool compile(const QString &text);
    // Compiles the text of a file (UTF-8; a regular file, not a link, of at most kMaxSource
    // bytes); a file refused or unreadable leaves cError naming it.
    bool compileFile(const QString &fileName);
    // The variables of a function: rows {kind, name, current value}, kinds "Public" (the
    // script's), "Param", "Static" and "Local"; a variable not alive now answers its kept value
    // (statics, publics) or nil.
    ValueList getVars(const QString &function) const;
    // Runs a function by name (the first when empty); errors leave cError, nLine and cLine
    // (the failing function in cFunction) and answer nil.
    Value run(const QString &name = {}, ValueList args = {});
    // The same, the arguments receiving the parameters' final values (passed by reference).
    Value runByReference(const QString &name, ValueList &args);
    bool isFunction(const QString &name) const { return function(name) != nullptr; }
    const ScriptFunction *function(const QString &name) const;
    // This script's function or, failing that, its modules' in load order.
    ScriptFunction *find(const QString &upperName) const;
    QStringList functionNames() const;
    // Ends every function and module and releases the script-wide variables.
    void reset();
    // The error with its line, as shown to the user ("" without error).
    QString errorReport() const;

    Runtime &runtime() { return *runtime_; }
    const ExpressionContext &context() const;
    std::shared_ptr<Runtime> sharedRuntime() const { return runtime_; }

    QString cText;
    QString cError;
    QString cLine;
    QString cFunction;
    int nLine = 0;
    QString descricao;
    Value cargo;
    // Notices that do not stop compiling ("Statement error", a module not found).
    QStringList notices;
    ModuleSource moduleSource = moduleFromDatabase;
    std::vector<std::shared_ptr<Script>> uses;

private:
    friend class ScriptCompiler;
    struct PublicEntry
    {
        int symbol;
        Value value;
        bool created;
    };
    void addUses(const QString &list);
    void iniPublics();
    void endPublics();

    std::shared_ptr<Runtime> runtime_;
    std::unique_ptr<ScriptContext> context_;
    std::vector<std::unique_ptr<ScriptFunction>> functions_; // in the order compiled
    std::unordered_map<QString, ScriptFunction *> byName_; // growth throws when memory runs out
    std::vector<PublicEntry> publics_;
    int usesDepth_;
    bool top_;
};

// The error text of a run-time error ("Error BASE/1003  Variável não existe: X").
QString scriptErrorText(const std::exception &error);

} // namespace tivra::xbase
