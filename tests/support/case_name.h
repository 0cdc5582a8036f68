#pragma once
#include <cstddef>
#include <string>

namespace tivra::test {

// A parameterised case's name: its position, then a text of the case with every run of
// characters other than ASCII letters and digits turned into one '_'. Readable in CTest and
// unique through the position.
inline std::string caseName(std::size_t index, const std::string &text)
{
    std::string words;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            words += c;
        else if (!words.empty() && words.back() != '_')
            words += '_';
    }
    if (!words.empty() && words.back() == '_')
        words.pop_back();
    return words.empty() ? std::to_string(index) : std::to_string(index) + '_' + words;
}

} // namespace tivra::test
