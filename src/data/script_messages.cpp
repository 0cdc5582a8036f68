#include "data/script_messages.h"

#include "data/data_set.h"
#include "data/value_variant.h"
#include "xbase/script_runtime.h"

#include <mutex>

namespace tivra {

namespace {

int position(const TDataSet &data, const Value &field)
{
    return field.isNumber() ? int(field.toNumber()) : data.FieldPos(field.toText());
}

bool datasetMessage(ValueObject &object, const QString &message, ValueList &args, Value &result,
                    const Value *assigned)
{
    auto *data = dynamic_cast<TDataSet *>(&object);
    if (!data)
        return false;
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

} // namespace

void registerScriptDataMessages()
{
    static std::once_flag once;
    std::call_once(once, [] { xbase::addMessageHandler(datasetMessage); });
}

} // namespace tivra
