/*
 * Registers the document-number checks, the XML helpers, the entity converters and the waits under
 * their script names. Functions that map one text to a result go through addOnText; the rest get
 * lambdas that read positional arguments with defaults. Entries passed Reach::Templates are opened
 * to report templates, and the others pass no reach. The XML entries take the XML as text and
 * parse it themselves, because a script holds no parsed nodes.
 */
#include "base/document_number_functions.h"

#include "base/cnpj.h"
#include "base/cnpj_cpf_check.h"
#include "base/cpf.h"
#include "base/function_registry.h"
#include "base/html_entities.h"
#include "base/nfe_key.h"
#include "base/state_codes.h"
#include "base/state_registration.h"
#include "base/wait_seconds.h"
#include "base/xml_tree.h"

namespace tivra {

void registerDocumentNumberFunctions(FunctionRegistry &r)
{
    using Reach = FunctionRegistry::Reach;
    r.addOnText("CHECKCGC", CHECKCGC, Reach::Templates);
    r.addOnText("CHECKCPF", CHECKCPF, Reach::Templates);
    r.addOnText("CUFTOXUF", CUFTOXUF, Reach::Templates);
    r.addOnText("HTMLTOSTR", HTMLTOSTR, Reach::Templates);
    r.addOnText("STRTOHTML", STRTOHTML, Reach::Templates);
    r.addOnText("HEXADECIMALHMTLTOSTR", HEXADECIMALHMTLTOSTR, Reach::Templates);
    r.add(QStringLiteral("CHECKCPFCG"), [](const Args &a) { return Value(CHECKCPFCG(argText(a, 0), argBool(a, 1))); });
    r.add(QStringLiteral("CHKCGC"), [](const Args &a) { return Value(CHKCGC(argText(a, 0), argBool(a, 1))); });
    r.add(QStringLiteral("CHKCPF"), [](const Args &a) { return Value(CHKCPF(argText(a, 0), argBool(a, 1))); });
    r.add(QStringLiteral("IEOKDLL"), [](const Args &a) {
        return Value(IEOKDLL(argText(a, 0), argText(a, 1), argBool(a, 2, true)));
    });
    r.add(QStringLiteral("VALIDACHAVEACESSO"), [](const Args &a) {
        // The fifth argument may come as a number or as text; a number becomes its integer digits,
        // so 55 and "55" give the same text.
        return Value(VALIDACHAVEACESSO(argText(a, 0), argDate(a, 1), argText(a, 2), argText(a, 3),
                                       arg(a, 4).isNumber() ? QString::number(argInt(a, 4)) : argText(a, 4),
                                       qint64(argNumber(a, 5)), argText(a, 6)));
    });
    r.add(QStringLiteral("NFEMODULO11"), [](const Args &a) {
        // The second and third arguments default to 2 and 9.
        return Value(NFEMODULO11(argText(a, 0), argInt(a, 1, 2), argInt(a, 2, 9)));
    }, Reach::Templates);
    r.add(QStringLiteral("XMLTOOBJ"), [](const Args &a) {
        const auto tree = XMLTOOBJ(argText(a, 0), argText(a, 1));
        // A null result becomes nil rather than a Value holding an empty pointer.
        return tree ? Value(std::shared_ptr<ValueObject>(tree)) : Value();
    }, Reach::Templates);
    // A script holds no parsed nodes: the node comes as its XML text.
    r.add(QStringLiteral("XMLCOUNTLINES"), [](const Args &a) {
        const std::optional<XmlNode> root = parseXmlDocument(argText(a, 0), "XMLCOUNTLINES");
        // When the text does not parse, the answer is the second argument itself (as an integer),
        // not nil.
        return Value(root ? XMLCOUNTLINES(*root, argInt(a, 1)) : argInt(a, 1));
    });
    // XMLLEFILHOS(cXml, oTree): the root element's children into the tree given (a new one
    // without); nil when the text does not parse.
    r.add(QStringLiteral("XMLLEFILHOS"), [](const Args &a) {
        const std::optional<XmlNode> root = parseXmlDocument(argText(a, 0), "XMLLEFILHOS");
        if (!root)
            return Value();
        // A second argument that is not a TPublic object, nil included, gets a fresh
        // TPublic::New() in its place, so the children land in a tree in either case.
        auto tree = std::dynamic_pointer_cast<TPublic>(arg(a, 1).toObject());
        return Value(std::shared_ptr<ValueObject>(XMLLEFILHOS(root->children, tree ? tree : TPublic::New())));
    });
    // The waits give the script nil whatever they do.
    r.add(QStringLiteral("WAITSECONDS"), [](const Args &a) {
        WAITSECONDS(argNumber(a, 0));
        return Value();
    });
    r.add(QStringLiteral("SYSREFRESH"), [](const Args &) {
        SYSREFRESH();
        return Value();
    });
}

} // namespace tivra
