#pragma once
#include <QChar>
#include <QRect>
#include <QString>

#include <optional>

// The text of a window layout file: left, top, width and height of the window's normal bounds as
// four upper-case hexadecimal digits of their low 16 bits each (-8 is "FFF8"), then the state:
// "N" normal, "X" maximised, "M" minimised; lower case when the window was hidden. 17
// characters, no line end.
namespace tivra {

struct FormLayout
{
    QRect bounds;
    QChar state = u'N';
};

QString encodeFormLayout(const FormLayout &layout);
// Nothing for a text that is not exactly 17 characters of that shape.
std::optional<FormLayout> decodeFormLayout(const QString &text);

} // namespace tivra
