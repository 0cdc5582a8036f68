/*
 * Exposes the report component and its dataset bindings to scripts as message-answering objects.
 * ScriptFastReport handles each message by name. A name with no arguments is first looked up in
 * the members() table of fields and then tried as OFORM or ADEFAULTS; any other message is matched
 * against the component's methods. ScriptBinding wraps one TBqsFrDataSet by raw pointer and, on
 * every message, checks that the component still lists that pointer. AddQuery, DefaultQuery and
 * AddTQ take either a dataset object or something else: SQL text, or an object whose INIT answers
 * a dataset. registerFastReportScripting adds a once-only FASTREPORT handler for forms, then the
 * global functions.
 */
#include "reports/t_bqs_fast_report_script.h"

#include "base/function_registry.h"
#include "data/data_set.h"
#include "data/value_variant.h"
#include "reports/t_bqs_fast_report.h"
#include "ui/form.h"
#include "ui/script_windows.h"
#include "xbase/script_runtime.h"

#include <QMetaProperty>
#include <QWidget>

#include <mutex>
#include <type_traits>

namespace tivra {

namespace {

using xbase::Runtime;
using xbase::ScriptError;

// The dataset a script value holds (a query of WQUERY or MyQuery), or null.
TDataSet *dataSetOf(const Value &value)
{
    // dynamic_cast yields null for any held object that is not a TDataSet, so callers can fall
    // back to treating the value as SQL text.
    return dynamic_cast<TDataSet *>(value.toObject().get());
}

// Converts a script array element by element; any non-array, such as an omitted parameters
// argument, gives an empty list, which means no SQL parameters.
QVariantList variants(const Value &list)
{
    QVariantList out;
    if (list.isArray())
        for (const Value &v : list.list())
            out << toVariant(v);
    return out;
}

// A binding as scripts see it; it answers only while its run lasts.
class ScriptBinding : public xbase::ScriptObject
{
public:
    ScriptBinding(TBqsFastReport &report, TBqsFrDataSet *binding) : report_(report), binding_(binding) {}
    QString className() const override { return QStringLiteral("TBQSFRDATASET"); }
    // The stored pointer is only compared against aDataSets, never dereferenced, before it is
    // known to be listed; once the component drops the binding this answers null.
    TBqsFrDataSet *binding() const { return report_.aDataSets().contains(binding_) ? binding_ : nullptr; }

    // Returning false leaves the message unhandled. The three getters match only with no
    // arguments, so CNAME sent with an argument falls through to false.
    bool send(Runtime &, const QString &message, ValueList &args, Value &result) override
    {
        // live runs before the message is matched, so even an unknown message to a released
        // binding throws rather than returning false.
        TBqsFrDataSet *b = live(message);
        if (message == u"CNAME" && args.isEmpty())
            result = b->cName;
        else if (message == u"CQUERY" && args.isEmpty())
            result = b->cQuery;
        else if (message == u"KEYFIELD" && args.isEmpty())
            result = b->KeyField;
        else if (message == u"ADDPARSER")
            b->AddParser(arg(args, 0).toText(), arg(args, 1).toText());
        else if (message == u"FILTER")
            b->Filter(arg(args, 0).toText());
        else if (message == u"ADDTQ") {
            // The detail has to be another ScriptBinding that is still listed; a raw dataset
            // object or a released binding is refused with a script error.
            const auto detail = std::dynamic_pointer_cast<ScriptBinding>(arg(args, 0).toObject());
            if (!detail || !detail->binding())
                throw ScriptError(QStringLiteral("AddTQ espera uma dataset do relatório"), message);
            b->AddTQ(detail->binding(), arg(args, 1).toText());
        } else
            return false;
        return true;
    }

    // Only the three text fields can be assigned, each converted with toText; any other name
    // returns false.
    bool assign(Runtime &, const QString &message, const Value &value) override
    {
        TBqsFrDataSet *b = live(message);
        if (message == u"CQUERY")
            b->cQuery = value.toText();
        else if (message == u"KEYFIELD")
            b->KeyField = value.toText();
        else if (message == u"CNAME")
            b->cName = value.toText();
        else
            return false;
        return true;
    }

private:
    TBqsFrDataSet *live(const QString &message) const
    {
        TBqsFrDataSet *b = binding();
        if (!b)
            throw ScriptError(QStringLiteral("Dataset do relatório já liberada"), message);
        return b;
    }

    TBqsFastReport &report_;
    TBqsFrDataSet *binding_;
};

// A null binding becomes nil, so FIND of an unknown name answers nil. Each call makes a new
// wrapper, so two script objects may point at the same binding.
Value bindingObject(TBqsFastReport &report, TBqsFrDataSet *binding)
{
    return binding ? Value(std::shared_ptr<ValueObject>(std::make_shared<ScriptBinding>(report, binding))) : Value();
}

// Null for values that are not bindings and for bindings the component no longer lists.
TBqsFrDataSet *bindingOf(const Value &value)
{
    const auto b = std::dynamic_pointer_cast<ScriptBinding>(value.toObject());
    return b ? b->binding() : nullptr;
}

// A member of the component: how scripts read it and set it.
struct Member
{
    const char16_t *name;
    std::function<Value(TBqsFastReport &)> get;
    std::function<void(TBqsFastReport &, const Value &)> set;
};

// A text, flag or number field of the component, read and set as that type.
template <typename T>
Member field(const char16_t *name, T TBqsFastReport::*member)
{
    // The setter picks its conversion at compile time: bool through toBool, int truncated from
    // toNumber (2.9 sets 2), and any other type through toText.
    return {name, [member](TBqsFastReport &r) { return Value(r.*member); },
            [member](TBqsFastReport &r, const Value &v) {
                if constexpr (std::is_same_v<T, bool>)
                    r.*member = v.toBool();
                else if constexpr (std::is_same_v<T, int>)
                    r.*member = int(v.toNumber());
                else
                    r.*member = v.toText();
            }};
}

const std::vector<Member> &members()
{
    // Built once on first use. CFILENAME and FILENAME both reach cFileName. Lookups compare
    // exactly against these uppercase names.
    static const std::vector<Member> list = {
        field(u"TITULO", &TBqsFastReport::Titulo),
        field(u"SHOWDIALOG", &TBqsFastReport::ShowDialog),
        field(u"ARQUIVOSAIDA", &TBqsFastReport::ArquivoSaida),
        field(u"COPIAS", &TBqsFastReport::Copias),
        field(u"IMPRESSORA", &TBqsFastReport::Impressora),
        field(u"CFILENAME", &TBqsFastReport::cFileName),
        field(u"FILENAME", &TBqsFastReport::cFileName),
        field(u"DIRETORIO", &TBqsFastReport::Diretorio),
        field(u"NMODE", &TBqsFastReport::nMode),
        field(u"PREVIEW", &TBqsFastReport::preview),
        field(u"HERANCAPADRAO", &TBqsFastReport::HerancaPadrao),
        field(u"ARQUIVOHERANCA", &TBqsFastReport::ArquivoHeranca),
        field(u"LHIDEMAIN", &TBqsFastReport::lHideMain),
    };
    return list;
}

// The member of that name; an xBase type letter before it may be left out or added (lPreview).
const Member *member(const QString &message)
{
    // Pass 0 tries the message as given. Pass 1 drops a leading C, N, L, A or O: LPREVIEW fails on
    // pass 0, then PREVIEW matches. NMODE already matches on pass 0.
    for (int pass = 0; pass < 2; ++pass) {
        const QString wanted = pass == 0 ? message : message.mid(1);
        // A one-character message would leave an empty name after dropping its letter, so that
        // case stops here.
        if (pass == 1 && (message.size() < 2 || !QStringLiteral("CNLAO").contains(message.front())))
            break;
        for (const Member &m : members())
            if (wanted == QStringView(m.name))
                return &m;
    }
    return nullptr;
}

class ScriptFastReport : public xbase::ScriptObject
{
public:
    explicit ScriptFastReport(TBqsFastReport &report) : report_(report) {}
    QString className() const override { return QStringLiteral("TBQSFASTREPORT"); }

    bool send(Runtime &runtime, const QString &message, ValueList &args, Value &result) override
    {
        TBqsFastReport &r = report_;
        // Field reads, OFORM and ADEFAULTS answer only without arguments; with arguments the same
        // names fall through to the method dispatch below.
        if (args.isEmpty()) {
            if (const Member *m = member(message)) {
                result = m->get(r);
                return true;
            }
            if (message == u"OFORM") {
                result = scriptWindow(r.oForm);
                return true;
            }
            if (message == u"ADEFAULTS") {
                // Each default as {name, value}: a variable's value, or a dataset's SQL text.
                ValueList rows;
                for (const TBqsFastReport::Default &d : r.ADefaults())
                    rows.append(Value(ValueList{Value(d.nome), d.variable ? d.valor : Value(d.sql)}));
                result = Value(rows);
                return true;
            }
        }
        // NEW answers another wrapper over the same component r, not a new component.
        if (message == u"NEW")
            result = Value(std::shared_ptr<ValueObject>(std::make_shared<ScriptFastReport>(r)));
        else if (message == u"CLEAN")
            r.Clean();
        else if (message == u"RUN" || message == u"EXEC")
            result = r.Run();
        else if (message == u"SAVEPDF")
            result = r.SavePDF(arg(args, 0).toText());
        else if (message == u"ADDQUERY")
            result = bindingObject(r, addQuery(arg(args, 0).toText(), arg(args, 1), arg(args, 2)));
        else if (message == u"FIND")
            result = bindingObject(r, r.Find(arg(args, 0).toText()));
        else if (message == u"EXECUTE")
            result = r.Execute(arg(args, 0).toText(), arg(args, 1).toText(),
                               arg(args, 2).isArray() ? arg(args, 2).list() : ValueList{});
        else if (message == u"REMOVEDATASET") {
            // Anything that is not a listed binding is ignored without an error.
            if (TBqsFrDataSet *b = bindingOf(arg(args, 0)))
                r.RemoveDataSet(b);
        } else if (message == u"ADDPUBLIC")
            addPublic(runtime, args);
        else if (message == u"ADDVAR")
            r.AddVar(arg(args, 0).toText(), arg(args, 1));
        else if (message == u"DEFAULTVARIABLES")
            r.DefaultVariables(arg(args, 0).toText(), arg(args, 1));
        else if (message == u"DEFAULTQUERY")
            defaultQuery(arg(args, 0).toText(), arg(args, 1), arg(args, 2));
        else if (message == u"ADDTQ")
            result = bindingObject(r, addTQ(runtime, args));
        else
            return false;
        return true;
    }

    // Only members() entries can be set; a method name or an unknown name returns false.
    bool assign(Runtime &, const QString &message, const Value &value) override
    {
        const Member *m = member(message);
        if (!m)
            return false;
        m->set(report_, value);
        return true;
    }

private:
    // For a dataset object, the owning script object is handed to keepAlive before the binding is
    // made over the dataset. Otherwise the source is taken as SQL text with converted parameters.
    TBqsFrDataSet *addQuery(const QString &name, const Value &source, const Value &params)
    {
        if (TDataSet *data = dataSetOf(source)) {
            report_.keepAlive(source.toObject());
            return report_.AddQuery(name, data);
        }
        return report_.AddQuery(name, source.toText(), variants(params));
    }

    // Follows the same split as addQuery, but the script object goes to DefaultQuery itself
    // instead of keepAlive.
    void defaultQuery(const QString &name, const Value &source, const Value &params)
    {
        if (TDataSet *data = dataSetOf(source))
            report_.DefaultQuery(name, data, source.toObject());
        else
            report_.DefaultQuery(name, source.toText(), variants(params));
    }

    // AddPublic(category, name, value, noQuote), or AddPublic(category, object) with the
    // object's aVars: pairs of name and value.
    void addPublic(Runtime &runtime, ValueList &args)
    {
        // A non-object second argument selects the single-variable form, with argument 3 read as
        // the noQuote flag.
        const QString category = arg(args, 0).toText();
        const Value named = arg(args, 1);
        if (!named.isObject()) {
            report_.AddPublic(category, named.toText(), arg(args, 2), arg(args, 3).toBool());
            return;
        }
        ValueList none;
        // AVARS is sent with no arguments. Non-array pairs and pairs with fewer than two elements
        // are skipped; elements after the second are ignored.
        const Value pairs = xbase::sendMessage(runtime, named, QStringLiteral("AVARS"), none);
        QList<QPair<QString, Value>> values;
        if (pairs.isArray())
            for (const Value &pair : pairs.list())
                if (pair.isArray() && pair.list().size() >= 2)
                    values.append({pair.at(0).toText(), pair.at(1)});
        report_.AddPublic(category, values);
    }

    // AddTQ(query object, master binding, parameters, key field): a dataset itself, or an object
    // whose Init(parameters...) answers one.
    TBqsFrDataSet *addTQ(Runtime &runtime, ValueList &args)
    {
        // The holder's class name, not the INIT result's, is what reaches the component.
        const Value object = arg(args, 0);
        const auto holder = object.toObject();
        if (!holder)
            throw ScriptError(QStringLiteral("AddTQ espera um objeto de consulta"), QStringLiteral("ADDTQ"));
        Value data = object;
        // INIT receives the elements of argument 2 as separate parameters. When argument 2 is not
        // an array, INIT gets none.
        if (!dataSetOf(data)) {
            ValueList params = arg(args, 2).isArray() ? arg(args, 2).list() : ValueList{};
            data = xbase::sendMessage(runtime, object, QStringLiteral("INIT"), params);
        }
        TDataSet *dataSet = dataSetOf(data);
        if (!dataSet)
            throw ScriptError(QStringLiteral("O objeto de consulta não deu uma dataset"), holder->className() + QStringLiteral(":Init"));
        // The master is null when argument 1 is not a listed binding. The INIT result object, or
        // the dataset object itself, is passed last.
        return report_.AddTQ(holder->className(), dataSet, bindingOf(arg(args, 1)), arg(args, 3).toText(),
                             data.toObject());
    }

    TBqsFastReport &report_;
};

} // namespace

// The wrapper keeps only a reference, so the component must outlive every script object made here.
Value fastReportObject(TBqsFastReport &report)
{
    return Value(std::shared_ptr<ValueObject>(std::make_shared<ScriptFastReport>(report)));
}

// Search order, all after trimming and ignoring case: declared properties, then dynamic
// properties, then descendants by objectName. The first hit wins, so a property shadows a control
// of the same name.
Value windowMember(QObject *window, const QString &name)
{
    if (!window || name.trimmed().isEmpty())
        return {};
    const QString wanted = name.trimmed();
    const QMetaObject *meta = window->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (QString::fromLatin1(meta->property(i).name()).compare(wanted, Qt::CaseInsensitive) == 0)
            return toValue(meta->property(i).read(window));
    for (const QByteArray &dynamic : window->dynamicPropertyNames())
        if (QString::fromLatin1(dynamic).compare(wanted, Qt::CaseInsensitive) == 0)
            return toValue(window->property(dynamic.constData()));
    for (QObject *child : window->findChildren<QObject *>())
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) {
            const QVariant text = child->property("text");
            // A control without a valid text property is read through plainText, even if that is
            // also invalid.
            return text.isValid() ? toValue(text) : toValue(child->property("plainText"));
        }
    return {};
}

void registerFastReportScripting()
{
    // The form handler is installed once however often registration runs; the registry additions
    // below sit outside call_once.
    static std::once_flag once;
    std::call_once(once, [] {
        // A window answers FastReport with the program's component bound to it.
        xbase::addObjectMessageHandler([](QObject &object, const QString &message, ValueList &args, Value &result) {
            auto *form = qobject_cast<TForm *>(&object);
            // Anything other than a TForm sent FASTREPORT with no arguments stays unhandled. A
            // form without a component still handles it and answers nil.
            if (!form || message != u"FASTREPORT" || !args.isEmpty())
                return false;
            TBqsFastReport *report = form->FastReport();
            result = report ? fastReportObject(*report) : Value();
            return true;
        });
    });
    using R = FunctionRegistry::Reach;
    FunctionRegistry &f = FunctionRegistry::instance();
    // Templates may hold these objects but send them no message.
    f.add(QStringLiteral("BQSFAST"), [](const Args &) { return fastReportObject(TBqsFastReport::instance()); },
          R::Templates);
    f.add(QStringLiteral("OFORM"), [](const Args &) { return scriptWindow(TBqsFastReport::instance().oForm); },
          R::Templates);
    // GETFR answers the same window as OFORM but is added without the Templates reach.
    f.add(QStringLiteral("GETFR"), [](const Args &) { return scriptWindow(TBqsFastReport::instance().oForm); });
    f.add(QStringLiteral("IMPRIMEGRID"), [](const Args &a) {
        // The result is false when argument 0 is not a TForm widget; otherwise it is IMPRIMEGRID's
        // result.
        auto *form = qobject_cast<TForm *>(scriptWidget(arg(a, 0)));
        return Value(form && IMPRIMEGRID(*form));
    });
    f.add(QStringLiteral("FRCLASS"), [](const Args &a) {
        // Answers nil when the component has no window or the name is blank.
        return windowMember(TBqsFastReport::instance().oForm, argText(a, 0));
    }, R::Templates);
}

} // namespace tivra
