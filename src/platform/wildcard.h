#pragma once
#include <QStringList>
#include <QStringView>

// File masks as Windows users write them: "*" any run of characters (folder separators too),
// "?" one character, letter case ignored, and "*.*" meaning every name, dot or not.
namespace tivra {

bool wildcardMatch(QStringView mask, QStringView name);
bool matchesAnyMask(const QStringList &masks, QStringView name);

} // namespace tivra
