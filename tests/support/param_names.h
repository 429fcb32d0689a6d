#pragma once
// Readable names for the cases of a parameterised test, the same on every run: ctest and
// --gtest_filter name a case by them (ctest --rerun-failed among them), where the value gtest
// prints of a parameter (the bytes of a struct) would change from one build to the next.

#include <cctype>
#include <string>
#include <string_view>

namespace pf::test
{

// The words of a description as one name: "erasing down, overlapping" gives
// "ErasingDownOverlapping", "-50" gives "Minus50"; a name cannot start with a digit, so one that
// would gets "Case" before it.
inline std::string ReadableName(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '-' && (name.empty() || wordStart)) {
            name += "Minus";
            wordStart = true;
        } else if (std::isalnum(u)) {
            name += wordStart ? char(std::toupper(u)) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())))
        name.insert(0, "Case");
    return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: each case named by what `describe` says of its
// parameter, made readable as above.
template <typename Describe> auto NamedBy(Describe describe)
{
    return [describe](const auto &info) { return ReadableName(describe(info.param)); };
}

} // namespace pf::test
