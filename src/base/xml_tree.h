#pragma once
#include "base/public_object.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// XML documents read into the program's value tree (TPublic): an element with child elements
// becomes a tree of its own, any other element a member holding its text. Member names are
// upper case; every value stays text.
namespace tivra {

// An element as read: its name, its text and its child elements.
struct XmlNode
{
    QString name;
    QString text;
    QList<XmlNode> children;
};

// Elements nested deeper than this are refused: every reading of the tree stays shallow.
constexpr int kMaxXmlDepth = 1000;

// The document's elements, or nothing when it does not parse. Throws RuntimeError, naming the
// function, when elements nest deeper than kMaxXmlDepth.
std::optional<XmlNode> parseXmlDocument(const QString &text, const char *function = "XML");

// The tree of the first element whose name matches the regular expression, or of the document's
// root element when none does; null when the text does not parse.
std::shared_ptr<TPublic> XMLTOOBJ(const QString &text, const QString &element);
// Fills the tree from the nodes, in order: a repeated element with children keeps its first
// occurrence, a repeated leaf its last value. Answers the tree.
std::shared_ptr<TPublic> XMLLEFILHOS(const QList<XmlNode> &nodes, const std::shared_ptr<TPublic> &tree);
// The elements without child elements below the node, through every level, added to `count`.
int XMLCOUNTLINES(const XmlNode &node, int count = 0);

} // namespace tivra
