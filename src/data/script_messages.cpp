/*
 * Lets scripts drive TDataSet objects. datasetMessage is installed as a message handler that maps
 * message names to dataset calls. Three runtime functions copy a row's fields to and from public
 * script variables named by a prefix plus the field name in upper case. Each of them finds its
 * dataset in the first argument through datasetArgument and its field span through fieldRange.
 * registerScriptDataMessages installs all of this once.
 */
#include "data/script_messages.h"

#include "data/data_set.h"
#include "data/value_variant.h"
#include "xbase/script_runtime.h"

#include "data/data_error.h"

#include <algorithm>

#include <mutex>

namespace tivra {

namespace {

int position(const TDataSet &data, const Value &field)
{
    // A number is taken as the 1-based field position; any other value is taken as a field name
    // and looked up with FieldPos.
    return field.isNumber() ? int(field.toNumber()) : data.FieldPos(field.toText());
}

bool datasetMessage(ValueObject &object, const QString &message, ValueList &args, Value &result,
                    const Value *assigned)
{
    // Returns false, handling nothing, for an object that is not a dataset, and at the end for a
    // name that is neither a message known here nor a field.
    auto *data = dynamic_cast<TDataSet *>(&object);
    if (!data)
        return false;
    // An assignment names a field. It succeeds only when FieldPos finds the field (above 0) and
    // FieldPut accepts the value.
    if (assigned) {
        const int pos = data->FieldPos(message);
        return pos > 0 && data->FieldPut(pos, toVariant(*assigned));
    }
    if (message == u"EOF")
        result = data->Eof();
    else if (message == u"BOF")
        result = data->Bof();
    else if (message == u"SKIP")
        result = data->Skip(args.isEmpty() ? 1 : int(args.at(0).toNumber()));
    else if (message == u"GOTOP")
        result = data->GoTop();
    else if (message == u"GOBOTTOM")
        result = data->GoBottom();
    else if (message == u"RECNO")
        result = data->RecNo();
    else if (message == u"RECCOUNT")
        result = data->RecCount();
    else if (message == u"FIELDGET")
        result = toValue(data->FieldGet(position(*data, arg(args, 0))));
    else if (message == u"FIELDPUT")
        result = data->FieldPut(position(*data, arg(args, 0)), toVariant(arg(args, 1)));
    else if (message == u"EDIT")
        result = data->Edit();
    else if (message == u"UPDATE")
        result = data->Update();
    else if (message == u"CANCEL")
        result = data->Cancel();
    else if (message == u"ADDNEW")
        result = data->AddNew();
    else if (message == u"DELETE")
        result = data->Delete();
    else if (message == u"OPEN")
        result = data->Open();
    else if (message == u"CLOSE" || message == u"END")
        result = data->Close();
    else if (const int pos = data->FieldPos(message); pos > 0 && args.isEmpty())
        result = toValue(data->FieldGet(pos));
    else
        return false;
    return true;
}

TDataSet &datasetArgument(const Args &a, const char *function)
{
    const std::shared_ptr<ValueObject> object = arg(a, 0).toObject();
    auto *data = object ? dynamic_cast<TDataSet *>(object.get()) : nullptr;
    // Stops the script with a ScriptError naming the function when the first argument holds no
    // dataset.
    if (!data)
        throw xbase::ScriptError(QStringLiteral("Argumento não é um dataset"), QLatin1String(function));
    return *data;
}

// The fields from `first` to `last` (1-based; last missing: the last field), within the dataset's.
std::pair<int, int> fieldRange(const TDataSet &data, const Args &a, int firstAt)
{
    const int count = data.FieldCount();
    // With 5 fields, a first of 0 becomes 1 and a last of 9 becomes 5. A first above last leaves
    // the callers' loops empty.
    const int first = std::max(1, argInt(a, firstAt, 1));
    const int last = std::min(count, argInt(a, firstAt + 1, count));
    return {first, last};
}

int variable(xbase::Runtime &rt, const QString &prefix, const TDataSet &data, int pos)
{
    // Prefix "X" and field "nome" give the symbol XNOME.
    return rt.symbol((prefix + data.FieldName(pos)).toUpper());
}

// CRIAVAR(dataset, operation = 0, record, first = 1, last): a public "X" + name for each field,
// holding the field's value; operation 0 starts a new row first.
Value createVariables(xbase::Runtime &rt, const Args &a)
{
    TDataSet &data = datasetArgument(a, "CRIAVAR");
    // When AddNew fails, no variable is made.
    if (argInt(a, 1, 0) == 0 && !data.AddNew())
        return false;
    const auto [first, last] = fieldRange(data, a, 3);
    for (int pos = first; pos <= last; ++pos)
        rt.bindPublic(variable(rt, QStringLiteral("X"), data, pos), toValue(data.FieldGet(pos)));
    return true;
}

// GRAVAVAR(dataset, operation = 0, record, first = 1, last, prefix = "X"): each field takes the
// value of its variable, in a new row (0) or the current one (1), and the row is written.
Value writeVariables(xbase::Runtime &rt, const Args &a)
{
    TDataSet &data = datasetArgument(a, "GRAVAVAR");
    const int operation = argInt(a, 1, 0);
    if (operation != 0 && operation != 1) {
        dataStop(QStringLiteral("Tipo de operação %1 incompatível para gravação!").arg(operation),
                QStringLiteral("Gravação de registro"));
        return false;
    }
    // Read before the row changes: a missing variable stops the script with the row untouched.
    const QString prefix = argText(a, 5, QStringLiteral("X"));
    const auto [first, last] = fieldRange(data, a, 3);
    QVariantList values;
    for (int pos = first; pos <= last; ++pos)
        values << toVariant(rt.get(variable(rt, prefix, data, pos)));
    if (!(operation == 0 ? data.AddNew() : data.Edit()))
        return false;
    for (int pos = first; pos <= last; ++pos) {
        // values is indexed from 0 while positions start at first. A field that FieldPut refuses
        // cancels the edit, and the row is not written.
        if (!data.FieldPut(pos, values.at(pos - first))) {
            data.Cancel();
            return false;
        }
    }
    return data.Update();
}

// LIBERAVAR(dataset, first = 1, last): the variables "X" + name exist no more.
Value releaseVariables(xbase::Runtime &rt, const Args &a)
{
    TDataSet &data = datasetArgument(a, "LIBERAVAR");
    const auto [first, last] = fieldRange(data, a, 1);
    for (int pos = first; pos <= last; ++pos)
        rt.release(variable(rt, QStringLiteral("X"), data, pos));
    return Value();
}

} // namespace

void registerScriptDataMessages()
{
    // call_once keeps repeated calls, from any thread, from installing the handler and the
    // functions twice.
    static std::once_flag once;
    std::call_once(once, [] {
        xbase::addMessageHandler(datasetMessage);
        xbase::addRuntimeFunction(QStringLiteral("CRIAVAR"), createVariables);
        xbase::addRuntimeFunction(QStringLiteral("GRAVAVAR"), writeVariables);
        xbase::addRuntimeFunction(QStringLiteral("LIBERAVAR"), releaseVariables);
    });
}

} // namespace tivra
