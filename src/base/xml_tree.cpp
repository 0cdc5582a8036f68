#include "base/xml_tree.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tivra {

namespace {

bool readElement(QXmlStreamReader &xml, XmlNode &node)
{
    node.name = xml.name().toString();
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode child;
            if (!readElement(xml, child))
                return false;
            node.children.append(std::move(child));
            break;
        }
        case QXmlStreamReader::Characters:
            node.text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return true;
        default:
            break;
        }
    }
    return false;
}

const XmlNode *findElement(const XmlNode &node, const QRegularExpression &pattern)
{
    if (pattern.match(node.name).hasMatch())
        return &node;
    for (const XmlNode &child : node.children)
        if (const XmlNode *found = findElement(child, pattern))
            return found;
    return nullptr;
}

} // namespace

std::optional<XmlNode> parseXmlDocument(const QString &text)
{
    QXmlStreamReader xml(text);
    XmlNode root;
    bool found = false;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (found || !readElement(xml, root))
                return std::nullopt;
            found = true;
        }
    }
    if (xml.hasError() || !found)
        return std::nullopt;
    return root;
}

std::shared_ptr<TPublic> XMLTOOBJ(const QString &text, const QString &element)
{
    const std::optional<XmlNode> root = parseXmlDocument(text);
    if (!root)
        return nullptr;
    const QRegularExpression pattern(element);
    const XmlNode *found = pattern.isValid() ? findElement(*root, pattern) : nullptr;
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
