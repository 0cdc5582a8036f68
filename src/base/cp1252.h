#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

// Windows-1252, the code page of every file and socket the program shares with the central.
// Qt 6 has no such codec without ICU. All 256 bytes round-trip: the five bytes Windows leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control code points of the same number.
namespace tivra::cp1252 {

QString toUnicode(const QByteArray &bytes);
QString toUnicode(const char *data, qsizetype size);
// The same into `out`, whose storage is kept when no other text shares it (a reader that decodes
// field after field into the same strings allocates nothing for fields it did not keep).
void toUnicode(const char *data, qsizetype size, QString &out);
// Characters outside the code page become '?'.
QByteArray fromUnicode(const QString &text);
QChar toUnicode(unsigned char byte);
// -1 when the character has no byte in the code page.
int fromUnicode(QChar ch);
bool canEncode(const QString &text);

// Windows case mapping: one character for one, accented letters included; letters whose
// other case lies outside the page (ß, µ) stay as they are, so fixed widths hold.
QString toUpper(const QString &text);
QString toLower(const QString &text);

} // namespace tivra::cp1252
