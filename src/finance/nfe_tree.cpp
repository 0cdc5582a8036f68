/*
 * Parses NF-e bytes into NfeElement nodes and folds them into NfeTree members. readNfeXml runs the
 * stream reader, refusing document types and entity references and capping nesting depth, and
 * keeps only the first top-level element. XMLLOCATE searches that element tree. NfeTree::from
 * turns it into case-free named members that callers then read and adjust through text, tree,
 * setText and check.
 */
#include "finance/nfe_tree.h"

#include <QXmlStreamReader>

namespace tivra {

const NfeElement *NfeElement::child(const QString &wanted) const
{
    for (const NfeElement &c : children)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString NfeElement::attribute(const QString &wanted) const
{
    for (const auto &[name, value] : attributes)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

namespace {

// An NF-e nests about ten levels; a document much deeper is an attack on the stack.
constexpr int kMaxDepth = 64;

const QString kRefusedEntities = QStringLiteral("O XML declara tipo de documento ou entidades e foi recusado.");

// Appends every character chunk, so a group's text also collects the whitespace between its
// children. Returns false without an error when the data ends before the closing tag; readNfeXml
// then reports that through the reader's own error.
bool readElement(QXmlStreamReader &xml, NfeElement &node, QString *error, int depth)
{
    if (depth > kMaxDepth) {
        if (error)
            *error = QStringLiteral("O XML da NF-e tem elementos aninhados em mais de ") + QString::number(kMaxDepth) +
                     QStringLiteral(" níveis e foi recusado.");
        return false;
    }
    node.name = xml.name().toString();
    for (const QXmlStreamAttribute &a : xml.attributes())
        node.attributes.append({a.name().toString(), a.value().toString()});
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            NfeElement child;
            if (!readElement(xml, child, error, depth + 1))
                return false;
            node.children.append(std::move(child));
            break;
        }
        case QXmlStreamReader::Characters:
            node.text += xml.text();
            break;
        case QXmlStreamReader::EntityReference:
        case QXmlStreamReader::DTD:
            if (error)
                *error = kRefusedEntities;
            return false;
        case QXmlStreamReader::EndElement:
            return true;
        default:
            break;
        }
    }
    // The input ran out before this element's end tag.
    return false;
}

} // namespace

// Reading continues after the root, so a DTD or entity reference placed after it is still refused,
// and trailing junk still flags the reader's error. Reading stops at any later start element.
std::optional<NfeElement> readNfeXml(const QByteArray &bytes, QString *error)
{
    QXmlStreamReader xml(bytes);
    NfeElement root;
    bool found = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            if (error)
                *error = kRefusedEntities;
            return std::nullopt;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (found)
                break;
            // A local string separates a refusal, which returns at once, from a plain failure,
            // which falls through to the malformed-XML report below.
            QString refused;
            if (!readElement(xml, root, &refused, 1)) {
                if (!refused.isEmpty()) {
                    if (error)
                        *error = refused;
                    return std::nullopt;
                }
                break;
            }
            found = true;
        }
    }
    if (xml.hasError() || !found) {
        // Qt tells the fault in English; where it lies is what the user can act on.
        if (error && xml.hasError())
            *error = QStringLiteral("O XML da NF-e está malformado (linha ") + QString::number(xml.lineNumber()) +
                     QStringLiteral(", coluna ") + QString::number(xml.columnNumber()) + QStringLiteral(").");
        return std::nullopt;
    }
    return root;
}

// Pre-order search: a child's own descendants are tried before its next sibling. With children A
// containing B, then B, the B inside A is found. The name is trimmed once and passed down already
// trimmed.
const NfeElement *XMLLOCATE(const NfeElement &node, const QString &name)
{
    const QString wanted = name.trimmed();
    for (const NfeElement &child : node.children) {
        if (child.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return &child;
        if (const NfeElement *found = XMLLOCATE(child, wanted))
            return found;
    }
    return nullptr;
}

// Names are upper-cased here, so every lookup ignores case. Given two "det" groups, only the first
// becomes a subtree. Given two leaf "xNome" elements, the later text wins. A leaf that follows a
// group of the same name is dropped, and so is a group that follows a leaf.
std::shared_ptr<NfeTree> NfeTree::from(const NfeElement &element)
{
    auto tree = std::make_shared<NfeTree>();
    for (const NfeElement &child : element.children) {
        const QString name = child.name.toUpper();
        Member *present = tree->find(name);
        if (!child.children.isEmpty()) {
            if (!present)
                tree->members_.append({name, {}, from(child)});
        } else if (present) {
            if (!present->tree)
                present->text = child.text;
        } else {
            tree->members_.append({name, child.text, nullptr});
        }
    }
    return tree;
}

// Linear scan; the lookup name is upper-cased to match the stored names.
const NfeTree::Member *NfeTree::find(const QString &name) const
{
    const QString upper = name.toUpper();
    for (const Member &m : members_)
        if (m.name == upper)
            return &m;
    return nullptr;
}

NfeTree::Member *NfeTree::find(const QString &name)
{
    // Reuses the const lookup; casting away const is sound because this object is non-const here.
    return const_cast<Member *>(std::as_const(*this).find(name));
}

// A value of blanks alone counts as holding nothing.
bool NfeTree::holdsText(const QString &name) const
{
    const Member *m = find(name);
    return m && !m->tree && !m->text.trimmed().isEmpty();
}

QString NfeTree::text(const QString &name) const
{
    const Member *m = find(name);
    return m && !m->tree ? m->text : QString();
}

std::shared_ptr<NfeTree> NfeTree::tree(const QString &name) const
{
    const Member *m = find(name);
    return m ? m->tree : nullptr;
}

// Turns a group into a value, dropping this tree's hold on the subtree. A new name is appended at
// the end, keeping the order of the others.
void NfeTree::setText(const QString &name, const QString &text)
{
    if (Member *m = find(name)) {
        m->tree.reset();
        m->text = text;
    } else {
        members_.append({name.toUpper(), text, nullptr});
    }
}

// When the name is missing and no tree is wanted, this answers null.
std::shared_ptr<NfeTree> NfeTree::check(const QString &name, const QString &fallback, bool wantTree)
{
    Member *m = find(name);
    if (!m) {
        members_.append({name.toUpper(), fallback, wantTree ? std::make_shared<NfeTree>() : nullptr});
        return members_.last().tree;
    }
    if (wantTree && !m->tree && m->text.trimmed().isEmpty())
        m->tree = std::make_shared<NfeTree>();
    // A text where a group belongs (refused by the reader beforehand) answers an empty group,
    // never a null one.
    if (wantTree && !m->tree)
        return std::make_shared<NfeTree>();
    // A present member whose text is not blank answers its own tree when no tree was wanted. That
    // tree is null for a plain value.
    return m->tree;
}

} // namespace tivra
