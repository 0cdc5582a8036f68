#pragma once
#include "base/value.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// TPublic: an object whose members are made at run time by name: the program's value tree
// (XML documents, form parameters). A member's value may be another TPublic. Names are kept
// trimmed and in upper case and matched without case; members keep the order they were made in.
namespace tivra {

class TPublic : public ValueObject
{
public:
    using Member = std::pair<QString, Value>;
    using Members = QList<Member>;

    explicit TPublic(bool automatic = true) : lAutomaticVars(automatic) {}
    static std::shared_ptr<TPublic> New(bool automatic = true)
    {
        return std::make_shared<TPublic>(automatic);
    }
    QString className() const override { return QStringLiteral("TPUBLIC"); }
    QStringList parentClasses() const override { return {QStringLiteral("XPUBLIC")}; }

    bool lAutomaticVars = true;
    int nFieldPos = 0;  // 1-based position of the member found last
    QString cFieldName; // its name

    // Sets the member, making it at the end when missing; an empty name does nothing.
    void Add(const QString &name, const Value &value);
    void Del(const QString &name);
    // Raise a run-time error for a name that does not exist.
    Value Get(const QString &name);
    void Set(const QString &name, const Value &value);
    int GetPos(const QString &name); // 0 when missing
    bool IsDef(const QString &name) { return GetPos(name) > 0; }
    // Makes the member with the value only when it does not exist; its position.
    int SetArray(const QString &name, const Value &value);
    // Appends the value to the list held by the member at that position.
    void SetValue(int position, const Value &value);
    // A missing member gets the default (or, with tree, a new empty automatic tree); an existing
    // one that holds nothing becomes a new tree when tree is set.
    void Check(const QString &name, const Value &defaultValue, bool tree = false);
    int nCount() const { return int(aFields.size()); }
    Members Clone() const { return aFields; }
    Members Save() const { return aFields; }
    void Restore(const Members &copy) { aFields = copy; nFieldPos = 0; cFieldName.clear(); }
    void Release();
    void End() { Release(); }

    // Member access as if declared: an unknown name is made (read: the empty text) when the tree
    // is automatic, else raises "Message !found" (subcode 1004 read, 1005 assignment).
    Value member(const QString &name);
    void setMember(const QString &name, const Value &value);

    // The member's value as a tree, or null.
    std::shared_ptr<TPublic> tree(const QString &name);

    // A method called by name from a script (`self` is this object's value): false when the
    // message is none of them, and the script reads or sets a member instead.
    bool call(const QString &message, const ValueList &args, const Value &self, Value &result);

    Members aFields;

private:
    [[noreturn]] void notFound(const QString &name, int subCode) const;
};

class ClassRegistry;
// Makes TPUBLIC creatable by name for scripts.
void registerPublicClasses(ClassRegistry &registry);

} // namespace tivra
