#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// An NF-e document read into a tree of members in document order: an element with child
// elements is a nested tree, any other element a value holding its text. Names are upper case.
// A repeated element keeps its first occurrence as a tree and its last text as a value.
namespace tivra {

struct NfeElement
{
    QString name; // as written
    QString text;
    QList<std::pair<QString, QString>> attributes;
    QList<NfeElement> children;
    QString attribute(const QString &name) const;
    const NfeElement *child(const QString &name) const; // first, without regard to case
};

// The document's root element. A document type declaration or an entity reference refuses the
// whole text: documents from the network never get to declare or pull in anything.
std::optional<NfeElement> readNfeXml(const QByteArray &xml, QString *error = nullptr);
// Depth-first, the first element of that (trimmed) name without regard to case.
const NfeElement *XMLLOCATE(const NfeElement &node, const QString &name);

class NfeTree
{
public:
    struct Member
    {
        QString name; // upper case
        QString text;
        std::shared_ptr<NfeTree> tree; // null for a value
    };

    static std::shared_ptr<NfeTree> from(const NfeElement &element);

    const QList<Member> &members() const { return members_; }
    bool has(const QString &name) const { return find(name) != nullptr; }
    // Whether the name holds a text where a group of elements was expected.
    bool holdsText(const QString &name) const;
    QString text(const QString &name) const;
    std::shared_ptr<NfeTree> tree(const QString &name) const;
    void setText(const QString &name, const QString &text);
    // A missing name is added with the default (or an empty tree); a present one holding
    // nothing becomes an empty tree when a tree is wanted. Answers the tree when one is wanted.
    std::shared_ptr<NfeTree> check(const QString &name, const QString &fallback = {}, bool wantTree = false);

private:
    const Member *find(const QString &name) const;
    Member *find(const QString &name);
    QList<Member> members_;
};

} // namespace tivra
