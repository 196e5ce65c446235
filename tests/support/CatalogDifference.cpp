// Two catalog texts compared line by line.
#include "CatalogDifference.h"

#include <set>

namespace MvTest
{

// Lines are counted, not aligned, so their order does not matter. An empty result means both texts
// hold the same complete lines equally often.
std::string CatalogDifference(const std::string& first, const std::string& second)
{
    const auto lines = [](const std::string& text)
    {
        std::multiset<std::string> set;
        size_t at = 0;
        // Text after the last newline is dropped, so a final line counts only if it ends in one.
        for (size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at))
            set.insert(text.substr(at, end - at));
        return set;
    };
    const std::multiset<std::string> left = lines(first);
    const std::multiset<std::string> right = lines(second);
    std::string out;
    // Three copies here against one in right give a single "-" line.
    for (const std::string& line : left)
        if (right.count(line) < left.count(line) && out.find("-" + line + "\n") == std::string::npos)
            out += "-" + line + "\n";
    for (const std::string& line : right)
        if (left.count(line) < right.count(line) && out.find("+" + line + "\n") == std::string::npos)
            out += "+" + line + "\n";
    return out;
}

} // namespace MvTest
