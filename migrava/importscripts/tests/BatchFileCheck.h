// Command files: CR LF ends and a label for every goto.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

// Asserts that each LF in a command file follows a CR, then gathers the labels at line starts and
// expects each goto target among them. A bare LF ends the function at once, so the labels then go
// unchecked.
inline void ExpectBatchClean(const std::string& text, const std::string& what)
{
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << what << " at " << at;
    std::set<std::string> labels;
    const std::regex label("(^|\n):([A-Za-z_0-9]+)\r");
    for (std::sregex_iterator it(text.begin(), text.end(), label), end; it != end; ++it)
        labels.insert((*it)[2]);
    const std::regex jump("goto ([A-Za-z_0-9]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), jump), end; it != end; ++it)
        EXPECT_EQ(labels.count((*it)[1]), 1u) << what << ": goto " << (*it)[1];
}
