// Test helpers of the grammar keeper's tests: the parser library's trace lines captured, and a
// compiled test grammar copied below a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MVParserTrace.h"

struct TraceCapture
{
    std::string text;
    TraceCapture()
    {
        MVParserTrace::SetSink([this](const std::string& t) { text += t; });
    }
    ~TraceCapture() { MVParserTrace::SetSink(nullptr); }
};

// A copy of the compiled test grammar name below <temp>/folder; answers that base folder.
inline std::string CopyGrammarTo(const std::string& name, const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(::testing::TempDir()) / folder;
    fs::remove_all(base);
    fs::create_directories(base / "Grammar");
    fs::copy(fs::path(MV_TEST_GRAMMAR_BASE) / "Grammar" / name, base / "Grammar" / name,
             fs::copy_options::recursive);
    return base.string();
}
