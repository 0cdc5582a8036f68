/*
 * Gives scripts objects for windows and controls. ScriptWidget wraps a QWidget through a QPointer
 * and answers messages and assignments, falling back to the widget's Qt properties and slots
 * through sendToQObject. The class objects answer New by making the widget and wrapping it, so
 * that the script owns it only when it has no parent. VirtualWindow answers for window classes
 * this system only names. registerScriptWindows adds the script functions and the class names, and
 * installs the global hooks once per process: the dataset Browse handler, the web control and the
 * maker of registered window classes.
 */
#include "ui/script_windows.h"

#include "base/class_registry.h"
#include "base/dialogs.h"
#include "base/function_registry.h"
#include "data/data_set.h"
#include "data/sql_helpers.h"
#include "data/tsql_query.h"
#include "data/value_variant.h"
#include "ui/controls/t_scintilla.h"
#include "ui/form.h"
#include "ui/grid/data_set_adapter.h"
#include "ui/grid/t_db_browse.h"
#include "ui/helpers/mbrowse.h"
#include "ui/helpers/zbrowse.h"
#include "ui/splash_window.h"
#include "ui/web_control.h"
#include "xbase/script.h"
#include "xbase/script_runtime.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <QRegularExpression>

#include <climits>
#include <mutex>

namespace tivra {

namespace {

using xbase::Runtime;

// A widget as scripts see it. A window made without parent is the script's to end: it goes
// when the last script value holding it goes.
class ScriptWidget : public xbase::ScriptObject
{
public:
    // owned means the destructor deletes the widget; adopted means END and CLOSE leave it open.
    // Both class objects pass owned exactly when no parent was given, and scriptWindow and
    // adoptedScriptWindow pass false.
    ScriptWidget(QWidget *widget, QString kind, bool owned, bool adopted = false)
        : widget_(widget), kind_(std::move(kind)), owned_(owned), adopted_(adopted)
    {
    }
    // The QPointer is null once Qt has deleted the widget, with its parent for instance, so an
    // owned widget is never deleted twice.
    ~ScriptWidget() override
    {
        if (owned_ && widget_)
            delete widget_.data();
    }
    QString className() const override { return kind_; }
    // The classes of the widget's own: TForm derives from QDialog, QWidget, QObject.
    QStringList parentClasses() const override
    {
        // Starts at the superclass, so the widget's own class (kind_) is left out; each name loses
        // its namespace, so "tivra::TForm" becomes "TForm".
        QStringList out;
        if (widget_)
            for (const QMetaObject *m = widget_->metaObject()->superClass(); m; m = m->superClass())
                out << QString::fromLatin1(m->className()).section(u':', -1);
        return out;
    }
    QWidget *widget() const { return widget_; }

    // Order matters: the five getters first, then the fixed messages, then a Qt property named
    // like the message, and last the widget's own slots. A deleted widget makes every message a
    // script error.
    bool send(Runtime &, const QString &message, ValueList &args, Value &result) override
    {
        QWidget *w = widget_;
        if (!w)
            throw xbase::ScriptError(QStringLiteral("Janela já fechada"), kind_ + u':' + message);
        // Only without arguments; with arguments these names go on to the property and
        // sendToQObject branches.
        if (args.isEmpty() && (message == u"CTEXT" || message == u"NTOP" || message == u"NLEFT" || message == u"NWIDTH" ||
                               message == u"NHEIGHT")) {
            result = read(*w, message);
            return true;
        }
        if (message == u"CREATE") {
            result = true;
        } else if (message == u"SHOW") {
            // Puts the two centres together in the parent's coordinates. A 200×100 parent and a
            // 50×20 widget give (99,49) − (24,9) = (75,40), since QRect's centre rounds down.
            if (property(*w, "lCentered") && w->parentWidget())
                w->move(w->parentWidget()->rect().center() - w->rect().center());
            w->show();
            result = true;
        } else if (message == u"SHOWMODAL") {
            auto *dialog = qobject_cast<QDialog *>(w);
            // Runs a nested loop until the dialog ends and answers its result code; a widget that
            // is no QDialog answers 0 without being shown.
            result = dialog ? dialog->exec() : 0;
        } else if (message == u"END" || message == u"CLOSE") {
            // An adopted window is its owner's: ending the script's hold leaves it as it was.
            result = adopted_ ? true : w->close();
        } else if (const QVariant kept = w->property(message.toLatin1().constData()); kept.isValid() && args.isEmpty()) {
            // The property name is the message exactly as sent. A bool answers a logical, anything
            // numeric but a string answers a number (an int 3 gives 3.0), and everything else
            // answers text.
            result = kept.toString();
            if (kept.metaType().id() == QMetaType::Bool)
                result = kept.toBool();
            else if (kept.canConvert<double>() && kept.metaType().id() != QMetaType::QString)
                result = kept.toDouble();
        } else {
            // Its answer is this method's answer, so a message that neither the widget nor
            // sendToQObject knows reaches the runtime as not handled.
            return xbase::sendToQObject(w, message, args, result);
        }
        return true;
    }

    bool assign(Runtime &, const QString &message, const Value &value) override
    {
        QWidget *w = widget_;
        if (!w)
            return false;
        // Same order as read(), so a text written through cText reads back from the same place.
        if (message == u"CTEXT") {
            const QString text = value.toText();
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->setText(text);
            else if (auto *label = qobject_cast<QLabel *>(w))
                label->setText(text);
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                button->setText(text);
            else if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
                memo->setPlainText(text);
            else
                w->setWindowTitle(text);
            return true;
        }
        // Each place member changes one side of the current geometry and sets it back whole:
        // moveTop and moveLeft keep the size, setWidth and setHeight keep the top-left corner.
        QRect g = w->geometry();
        // Truncated toward zero: 120.7 sets 120.
        const int n = int(value.toNumber());
        if (message == u"NTOP")
            g.moveTop(n);
        else if (message == u"NLEFT")
            g.moveLeft(n);
        else if (message == u"NWIDTH")
            g.setWidth(n);
        else if (message == u"NHEIGHT")
            g.setHeight(n);
        else if (message == u"LCENTERED" || message == u"NBORDERSTYLE" || message == u"LHELPICON" ||
                 message == u"OICON" || message == u"NCLRTEXT" || message == u"NCLRPANE") {
            // Looks the window keeps for itself; kept so the script reads back what it set.
            w->setProperty(message.toLatin1().constData(), value.isLogical() ? QVariant(value.toBool())
                                                           : value.isNumber() ? QVariant(value.toNumber())
                                                                              : QVariant(value.toText()));
            return true;
        } else {
            Value unused;
            // The value goes as the assigned one with no arguments; any answer is dropped.
            return xbase::sendToQObject(w, message, {}, unused, &value);
        }
        w->setGeometry(g);
        return true;
    }

private:
    static bool property(const QWidget &w, const char *name) { return w.property(name).toBool(); }

    static Value read(const QWidget &w, const QString &message)
    {
        if (message == u"NTOP")
            return w.geometry().top();
        if (message == u"NLEFT")
            return w.geometry().left();
        if (message == u"NWIDTH")
            return w.width();
        if (message == u"NHEIGHT")
            return w.height();
        if (const auto *edit = qobject_cast<const QLineEdit *>(&w))
            return edit->text();
        if (const auto *label = qobject_cast<const QLabel *>(&w))
            return label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(&w))
            return button->text();
        if (const auto *memo = qobject_cast<const QPlainTextEdit *>(&w))
            return memo->toPlainText();
        return w.windowTitle();
    }

    // Null once the widget is deleted, whether by the script or elsewhere.
    QPointer<QWidget> widget_;
    QString kind_;
    bool owned_;
    bool adopted_;
};

// A window registered by name (TFmMensagens): New(oParent) makes it over the parent; one made
// without parent is the script's.
class RegisteredWindowClass : public xbase::ScriptObject
{
public:
    explicit RegisteredWindowClass(QString name) : name_(std::move(name)) {}
    // The registered name with "CLASS" appended, so TFmMensagens gives TFmMensagensCLASS.
    QString className() const override { return name_ + QStringLiteral("CLASS"); }

    bool send(Runtime &, const QString &message, ValueList &args, Value &result) override
    {
        if (message != u"NEW")
            return false;
        // A missing or non-window first argument gives a null parent, and the script then owns the
        // window.
        QWidget *parent = scriptWidget(arg(args, 0));
        QWidget *made = ClassRegistry::instance().createWindow(name_, parent);
        if (!made)
            throw xbase::ScriptError(QStringLiteral("Janela não disponível neste sistema"), name_ + QStringLiteral(":New"));
        // Named after the class actually made, without namespace, not after the registered name.
        const QString kind = QString::fromLatin1(made->metaObject()->className()).section(u':', -1);
        result = Value(std::shared_ptr<ValueObject>(std::make_shared<ScriptWidget>(made, kind, !parent)));
        return true;
    }

private:
    QString name_;
};

// TEdit() and the like: a class whose New(oParent) makes the control.
class ScriptWindowClass : public xbase::ScriptObject
{
public:
    explicit ScriptWindowClass(QString kind) : kind_(std::move(kind)) {}
    QString className() const override { return kind_ + QStringLiteral("CLASS"); }

    bool send(Runtime &, const QString &message, ValueList &args, Value &result) override
    {
        if (message != u"NEW")
            return false;
        // Same lookup as scriptWidget(): anything but a wrapped widget counts as no parent.
        const auto parentObject = std::dynamic_pointer_cast<ScriptWidget>(arg(args, 0).toObject());
        QWidget *parent = parentObject ? parentObject->widget() : nullptr;
        if (kind_ != u"TFORM" && !parent)
            throw xbase::ScriptError(QStringLiteral("Controle sem janela"), kind_ + QStringLiteral(":New"));
        QWidget *made = nullptr;
        if (kind_ == u"TFORM")
            made = new TForm(QStringLiteral("TFormScript"), parent);
        else if (kind_ == u"TLABEL")
            made = new QLabel(parent);
        else if (kind_ == u"TEDIT")
            made = new QLineEdit(parent);
        else if (kind_ == u"TMEMO")
            made = new QPlainTextEdit(parent);
        else if (kind_ == u"TBUTTON")
            made = new QPushButton(parent);
        else
            made = new QCheckBox(parent);
        // Only a parentless TForm is owned by the script; a control always has a parent, which
        // deletes it.
        result = Value(std::shared_ptr<ValueObject>(std::make_shared<ScriptWidget>(made, kind_, !parent)));
        return true;
    }

private:
    QString kind_;
};

// A window class this system only names: New answers an object without a window, and showing it
// answers that it is not available.
class VirtualWindow : public xbase::ScriptObject
{
public:
    explicit VirtualWindow(QString kind) : kind_(std::move(kind)) {}
    QString className() const override { return kind_; }

    bool send(Runtime &, const QString &message, ValueList &args, Value &result) override
    {
        if (message == u"NEW" || message == u"CREATE" || message == u"CREATEFORM") {
            // New answers a fresh object of the same kind with an empty caption, not this one;
            // Create and CreateForm answer nil.
            result = message == u"NEW" ? Value(self()) : Value();
            return true;
        }
        if (message == u"SHOWMODAL" || message == u"SHOW") {
            // Answers text rather than raising an error, so a script that shows the window carries
            // on; kind fmRelPlano with caption "X" gives "fmRelPlano X não estão disponíveis neste
            // sistema".
            result = QString(kind_ + u' ' + caption_ + QStringLiteral(" não estão disponíveis neste sistema"));
            return true;
        }
        if (message == u"CAPTION" && args.isEmpty()) {
            result = caption_;
            return true;
        }
        return false;
    }
    bool assign(Runtime &, const QString &message, const Value &value) override
    {
        if (message != u"CAPTION")
            return false;
        caption_ = value.toText();
        return true;
    }

private:
    std::shared_ptr<ValueObject> self() { return std::make_shared<VirtualWindow>(kind_); }

    QString kind_;
    QString caption_;
};

// A dataset's Browse: the quick look over it, read only.
bool browseMessage(ValueObject &object, const QString &message, ValueList &args, Value &result, const Value *assigned)
{
    // Answers false for other objects, for any assignment and for other messages, leaving them to
    // the other handlers.
    auto *data = dynamic_cast<TDataSet *>(&object);
    if (!data || assigned || message != u"BROWSE")
        return false;
    // The adapter lives on the stack for the whole modal browse.
    DataSetAdapter adapter(*data);
    ZBROWSE(&adapter, arg(args, 0).toText());
    result = Value();
    return true;
}

} // namespace

// The class name loses its namespace as in parentClasses; owned is false, so the script never
// deletes this window.
Value scriptWindow(QWidget *window)
{
    if (!window)
        return {};
    return Value(std::shared_ptr<ValueObject>(
        std::make_shared<ScriptWidget>(window, QString::fromLatin1(window->metaObject()->className()).section(u':', -1), false)));
}

Value adoptedScriptWindow(QWidget *window)
{
    if (!window)
        return {};
    return Value(std::shared_ptr<ValueObject>(std::make_shared<ScriptWidget>(
        window, QString::fromLatin1(window->metaObject()->className()).section(u':', -1), false, true)));
}

// Null for nil, for a non-object, for an object that is no ScriptWidget, or for a widget already
// deleted.
QWidget *scriptWidget(const Value &value)
{
    const auto held = std::dynamic_pointer_cast<ScriptWidget>(value.toObject());
    return held ? held->widget() : nullptr;
}

bool CHKSCRIPT(const QString &text, QWidget *editor, bool confirm)
{
    xbase::Script script;
    if (!script.compile(text)) {
        MsgAlert(script.errorReport(), QStringLiteral("Verificação de sintaxe de Script"));
        // The editor moves only when it is a TScintilla and the script reported a line above zero.
        if (auto *code = qobject_cast<TScintilla *>(editor); code && script.nLine > 0)
            code->GotoLine(script.nLine);
        return false;
    }
    if (confirm)
        MsgInfo(QStringLiteral("Sintaxe correta!!!!"), QStringLiteral("Verificação de sintaxe de Script"));
    return true;
}

// Adds the functions to the given registry on every call; the global hooks below are installed
// only on the first call in the process.
void registerScriptWindows(FunctionRegistry &registry)
{
    // Quick looks at a dataset a script holds: read only, modal.
    registry.add(QStringLiteral("ZBROWSE"), [](const Args &a) {
        // Anything but a dataset as the first argument shows nothing; every function here answers
        // nil whatever happens.
        if (auto *data = dynamic_cast<TDataSet *>(arg(a, 0).toObject().get())) {
            DataSetAdapter adapter(*data);
            ZBROWSE(&adapter, argText(a, 1), argBool(a, 2));
        }
        return Value();
    });
    registry.add(QStringLiteral("MBROWSE"), [](const Args &a) {
        if (auto *data = dynamic_cast<TDataSet *>(arg(a, 0).toObject().get())) {
            DataSetAdapter adapter(*data);
            MBROWSE(&adapter, argText(a, 1, QStringLiteral("mBrowse")));
        }
        return Value();
    });
    // MYBROWSE(statement or table name, parameters, unused, title): the query's rows in the quick
    // look; a statement that fails was reported by the data source and shows nothing.
    registry.add(QStringLiteral("MYBROWSE"), [](const Args &a) {
        // A single identifier, with optional blanks around it, counts as a table name.
        static const QRegularExpression bareName(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*$"));
        QString sql = argText(a, 0);
        // "  clientes " becomes "SELECT * FROM clientes"; "clientes c" or "dbo.clientes" fail the
        // pattern and pass unchanged as a statement.
        if (bareName.match(sql).hasMatch())
            sql = QStringLiteral("SELECT * FROM ") + sql.trimmed();
        QVariantList params;
        // The second argument's items become the query's parameters in order; the third argument
        // is never read and the title is the fourth.
        for (const Value &p : arg(a, 1).list())
            params << toVariant(p);
        // The query is owned here and goes when the lambda returns, after the browse has closed.
        const std::unique_ptr<TSQLQuery> query = MYQUERY(sql, params);
        if (query->IsOpen()) {
            DataSetAdapter adapter(*query);
            ZBROWSE(&adapter, argText(a, 3));
        }
        return Value();
    });
    // SYSWAIT(seconds): waits while the windows go on painting and answering.
    registry.add(QStringLiteral("SYSWAIT"), [](const Args &a) {
        // Seconds to milliseconds, clamped to 0..INT_MAX before the int conversion: 1.5 gives
        // 1500, and -2 gives 0, so there is no wait.
        const double ms = qBound(0.0, argNumber(a, 0) * 1000, double(INT_MAX));
        TSlashTVS::SYSWAIT(int(ms));
        return Value();
    });
    // Its class names keep the case scripts give them: the answer of ShowModal names them.
    for (const char *kind : {"TFMVirtual", "fmRelPlano", "fmDadMedica"}) {
        const QString name = QString::fromLatin1(kind);
        registry.add(name, [name](const Args &) {
            return Value(std::shared_ptr<ValueObject>(std::make_shared<VirtualWindow>(name)));
        });
    }
    // SETBOOKMARK(grid, dataset): the grid, bound to the dataset, marks rows by SR_RECNO.
    registry.add(QStringLiteral("SETBOOKMARK"), [](const Args &a) {
        // Answers false when the first argument is not a grid; the second argument is not read
        // here.
        auto *grid = qobject_cast<TDBBrowse *>(scriptWidget(arg(a, 0)));
        return Value(grid && grid->SetBookmarkByRecno());
    });
    registry.add(QStringLiteral("CHKSCRIPT"), [](const Args &a) {
        // Confirms unless the third argument is a logical false; an omitted or non-logical value
        // counts as true.
        return Value(CHKSCRIPT(argText(a, 0), scriptWidget(arg(a, 1)), !arg(a, 2).isLogical() || arg(a, 2).toBool()));
    });
    // call_once keeps these global hooks to a single installation, however many registries are
    // filled.
    static std::once_flag browse;
    std::call_once(browse, [] {
        xbase::addMessageHandler(browseMessage);
        registerWebControl();
        // Answers a RegisteredWindowClass for any name given; whether the registry can build that
        // window is found out only at New.
        xbase::setWindowClassMaker([](const QString &name) {
            return Value(std::shared_ptr<ValueObject>(std::make_shared<RegisteredWindowClass>(name)));
        });
    });
    // TFORM is the only one of these six that may be made without a parent.
    for (const char *kind : {"TFORM", "TLABEL", "TEDIT", "TMEMO", "TBUTTON", "TCHECKBOX"}) {
        const QString name = QString::fromLatin1(kind);
        registry.add(name, [name](const Args &) {
            return Value(std::shared_ptr<ValueObject>(std::make_shared<ScriptWindowClass>(name)));
        });
    }
}

} // namespace tivra
