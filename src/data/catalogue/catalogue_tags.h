#pragma once
#include "data/structure/tw_struct.h"

// Short forms for the tag rows of the catalogue.
namespace tivra::catalogue {

inline constexpr bool kDesc = true;

inline TWTag tag(const char *name, const char *key, bool descending = false, bool unique = false)
{
    return TWTag{QString::fromUtf8(name), QString::fromUtf8(key), {}, descending, unique, {}};
}

inline TWTag uniqueTag(const char *name, const char *key)
{
    return tag(name, key, false, true);
}

} // namespace tivra::catalogue
