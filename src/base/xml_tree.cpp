/*
 * Reads XML with QXmlStreamReader into an XmlNode tree and turns part of it into TPublic trees.
 * parseXmlDocument keeps a stack of pointers to the open elements and appends each new element to
 * the top one's children and each text run to its text. A second root element, a reader error or
 * no element at all answers nothing. XMLTOOBJ finds the first element whose name matches, and
 * XMLLEFILHOS copies that element's children.
 */
#include "base/xml_tree.h"

#include "base/runtime_error.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tivra {

namespace {

const XmlNode *findElement(const XmlNode &node, const QRegularExpression &pattern)
{
    // The search is depth-first and tests a node before its children, so the root wins when its
    // own name matches; the match is unanchored, so "ITEM" also matches "SUBITEM".
    if (pattern.match(node.name).hasMatch())
        return &node;
    for (const XmlNode &child : node.children)
        if (const XmlNode *found = findElement(child, pattern))
            return found;
    return nullptr;
}

} // namespace

std::optional<XmlNode> parseXmlDocument(const QString &text, const char *function)
{
    QXmlStreamReader xml(text);
    XmlNode root;
    // The elements open from the root down: each lives in its parent's children, which change
    // only while it is the one being read, so its address holds until it ends.
    QList<XmlNode *> open;
    bool found = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (open.isEmpty()) {
                if (found)
                    return std::nullopt;
                found = true;
                root.name = xml.name().toString();
                open << &root;
            } else {
                // What a deeper tree would hold, the trees made from it walk level by level.
                if (open.size() >= kMaxXmlDepth)
                    throw RuntimeError(QString::fromLatin1(function)
                                       + QStringLiteral(": XML aninhado demais (mais de %1 níveis)").arg(kMaxXmlDepth));
                XmlNode &parent = *open.last();
                parent.children.append(XmlNode{xml.name().toString(), {}, {}});
                open << &parent.children.last();
            }
            break;
        case QXmlStreamReader::Characters:
            if (!open.isEmpty())
                open.last()->text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty())
                open.removeLast();
            break;
        default:
            break;
        }
    }
    if (xml.hasError() || !found)
        return std::nullopt;
    return root;
}

std::shared_ptr<TPublic> XMLTOOBJ(const QString &text, const QString &element)
{
    const std::optional<XmlNode> root = parseXmlDocument(text, "XMLTOOBJ");
    if (!root)
        return nullptr;
    const QRegularExpression pattern(element);
    // An invalid pattern falls back to the root, just like a name that matches nothing.
    const XmlNode *found = pattern.isValid() ? findElement(*root, pattern) : nullptr;
    // Only the children are copied, so the found element's own name and text do not appear in the
    // tree.
    return XMLLEFILHOS((found ? *found : *root).children, TPublic::New(true));
}

std::shared_ptr<TPublic> XMLLEFILHOS(const QList<XmlNode> &nodes, const std::shared_ptr<TPublic> &tree)
{
    for (const XmlNode &node : nodes) {
        if (node.children.isEmpty()) {
            tree->Add(node.name, Value(node.text));
        } else if (!tree->IsDef(node.name)) {
            auto child = TPublic::New(true);
            tree->Add(node.name, Value(std::shared_ptr<ValueObject>(child)));
            // The child tree is linked into its parent before it is filled, recursing one level
            // per element.
            XMLLEFILHOS(node.children, child);
        }
    }
    return tree;
}

int XMLCOUNTLINES(const XmlNode &node, int count)
{
    for (const XmlNode &child : node.children)
        count = child.children.isEmpty() ? count + 1 : XMLCOUNTLINES(child, count);
    return count;
}

} // namespace tivra
