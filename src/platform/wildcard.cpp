/*
 * Matches file names against Windows-style masks with letter case ignored. matchesAnyMask returns
 * true on the first mask that matches, and false when the list is empty.
 */
#include "platform/wildcard.h"

namespace tivra {

namespace {

bool sameLetter(QChar a, QChar b)
{
    return a == b || a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

bool wildcardMatch(QStringView mask, QStringView name)
{
    if (mask == u"*.*")
        return true;
    // Greedy matching with one back-track point: linear enough for file names.
    qsizetype m = 0, n = 0, starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == u'?' || sameLetter(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

bool matchesAnyMask(const QStringList &masks, QStringView name)
{
    for (const QString &mask : masks)
        if (wildcardMatch(mask, name))
            return true;
    return false;
}

} // namespace tivra
