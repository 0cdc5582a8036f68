/*
 * Keeps a TPublic's members as an ordered list of name and value pairs. Every lookup goes through
 * GetPos, which normalizes the name with key() and caches the last hit in nFieldPos and
 * cFieldName; Del, Restore and Release clear that cache. The other methods build on GetPos.
 * Missing names are reported through notFound. call maps script messages, compared in upper case,
 * onto these methods.
 */
#include "base/public_object.h"

#include "base/class_registry.h"
#include "base/error_object.h"

namespace tivra {

namespace {
QString key(const QString &name) { return name.trimmed().toUpper(); }
} // namespace

int TPublic::GetPos(const QString &name)
{
    const QString k = key(name);
    if (k.isEmpty())
        return 0;
    // aFields is public, so the cached position is used only when the entry there still has the
    // cached name.
    if (nFieldPos > 0 && nFieldPos <= aFields.size() && cFieldName == k
        && aFields.at(nFieldPos - 1).first == k)
        return nFieldPos;
    // Positions are 1-based and 0 means missing. A plain linear search returns the first match.
    for (int i = 0; i < aFields.size(); ++i) {
        if (aFields.at(i).first == k) {
            nFieldPos = i + 1;
            cFieldName = k;
            return nFieldPos;
        }
    }
    return 0;
}

void TPublic::Add(const QString &name, const Value &value)
{
    if (key(name).isEmpty())
        return;
    // An existing member is overwritten in place and keeps its position.
    if (const int pos = GetPos(name)) {
        aFields[pos - 1].second = value;
        return;
    }
    aFields.append({key(name), value});
    nFieldPos = int(aFields.size());
    cFieldName = key(name);
}

void TPublic::Del(const QString &name)
{
    if (const int pos = GetPos(name))
        aFields.removeAt(pos - 1);
    // The cache is cleared even when the name was missing, because the removal shifts the later
    // positions.
    nFieldPos = 0;
    cFieldName.clear();
}

// notFound is declared [[noreturn]], so Get and Set go on only when the name exists.
void TPublic::notFound(const QString &name, int subCode) const
{
    ErrorObject error;
    error.subsystem = QStringLiteral("BASE");
    error.subCode = subCode;
    error.severity = 2;
    error.description = QStringLiteral("Message !found");
    // The operation reads like "TPUBLIC:NAME".
    error.operation = className() + u':' + key(name);
    BQS_CLSSETERROR(error);
}

Value TPublic::Get(const QString &name)
{
    const int pos = GetPos(name);
    if (!pos)
        notFound(name, 1004);
    return aFields.at(pos - 1).second;
}

void TPublic::Set(const QString &name, const Value &value)
{
    const int pos = GetPos(name);
    if (!pos)
        notFound(name, 1005);
    aFields[pos - 1].second = value;
}

int TPublic::SetArray(const QString &name, const Value &value)
{
    // An existing member keeps its value; the position is looked up again after any Add.
    if (!GetPos(name))
        Add(name, value);
    return GetPos(name);
}

void TPublic::SetValue(int position, const Value &value)
{
    if (position < 1 || position > aFields.size())
        return;
    Value &held = aFields[position - 1].second;
    // A member that does not hold a list loses its value and becomes a new empty list before the
    // append.
    if (!held.isArray())
        held = Value::array();
    held.mutableList()->append(value);
}

void TPublic::Check(const QString &name, const Value &defaultValue, bool tree)
{
    const int pos = GetPos(name);
    // With tree, the member gets a new empty TPublic made by New(), which is automatic.
    if (!pos)
        Add(name, tree ? Value(std::shared_ptr<ValueObject>(New())) : defaultValue);
    else if (tree && aFields.at(pos - 1).second.isNil())
        aFields[pos - 1].second = Value(std::shared_ptr<ValueObject>(New()));
}

void TPublic::Release()
{
    // aFields is emptied before nested trees are walked. A tree that reaches back to this object
    // then finds an empty list, and the recursion stops.
    const Members members = std::exchange(aFields, {});
    for (const Member &m : members) {
        if (auto nested = std::dynamic_pointer_cast<TPublic>(m.second.toObject()))
            nested->Release();
    }
    nFieldPos = 0;
    cFieldName.clear();
}

Value TPublic::member(const QString &name)
{
    if (const int pos = GetPos(name))
        return aFields.at(pos - 1).second;
    // When the tree is not automatic, notFound ends this call here.
    if (!lAutomaticVars)
        notFound(name, 1004);
    // An automatic tree makes an unknown member on read and gives it the empty text.
    Add(name, QString());
    return QString();
}

void TPublic::setMember(const QString &name, const Value &value)
{
    // Assignment makes an unknown member only in an automatic tree.
    if (!GetPos(name) && !lAutomaticVars)
        notFound(name, 1005);
    Add(name, value);
}

std::shared_ptr<TPublic> TPublic::tree(const QString &name)
{
    const int pos = GetPos(name);
    // The result is null when the member is missing or does not hold a TPublic.
    return pos ? std::dynamic_pointer_cast<TPublic>(aFields.at(pos - 1).second.toObject()) : nullptr;
}

bool TPublic::call(const QString &message, const ValueList &args, const Value &self, Value &result)
{
    // A missing argument reads as the nil Value.
    const auto at = [&args](qsizetype i) { return i < args.size() ? args.at(i) : Value(); };
    const QString m = message.toUpper();
    result = Value();
    if (m == u"NEW") {
        Release();
        // NEW makes the tree automatic unless its first argument is the logical false.
        lAutomaticVars = !at(0).isLogical() || at(0).toBool();
        result = self;
    } else if (m == u"ADD") {
        Add(at(0).toText(), at(1));
    } else if (m == u"DEL") {
        Del(at(0).toText());
    } else if (m == u"GET") {
        result = Get(at(0).toText());
    } else if (m == u"SET") {
        Set(at(0).toText(), at(1));
    } else if (m == u"GETPOS") {
        result = GetPos(at(0).toText());
    } else if (m == u"ISDEF") {
        result = IsDef(at(0).toText());
    } else if (m == u"SETARRAY") {
        result = SetArray(at(0).toText(), at(1));
    } else if (m == u"SETVALUE") {
        SetValue(int(at(0).toNumber()), at(1));
    } else if (m == u"CHECK") {
        // CHECK builds a tree only when its third argument is the logical true.
        Check(at(0).toText(), at(1), at(2).isLogical() && at(2).toBool());
    } else if (m == u"NCOUNT") {
        result = nCount();
    } else if (m == u"CLONE" || m == u"SAVE") {
        // CLONE and SAVE both return a list of two-element [name, value] lists, in member order.
        ValueList copy;
        for (const Member &member : std::as_const(aFields))
            copy.append(Value(ValueList{Value(member.first), member.second}));
        result = Value(copy);
    } else if (m == u"RESTORE") {
        Members copy;
        // RESTORE keeps only list entries with at least two elements, and re-keys their names;
        // other entries are dropped without an error.
        for (const Value &pair : at(0).list())
            if (pair.isArray() && pair.list().size() >= 2)
                copy.append({key(pair.list().at(0).toText()), pair.list().at(1)});
        Restore(copy);
    } else if (m == u"RELEASE" || m == u"END") {
        Release();
    } else {
        // False lets the caller read or set a member of that name instead.
        return false;
    }
    return true;
}

void registerPublicClasses(ClassRegistry &registry)
{
    registry.addClass(QStringLiteral("TPUBLIC"), [] { return std::make_shared<TPublic>(); });
}

} // namespace tivra
