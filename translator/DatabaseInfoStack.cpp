// The process-wide stack of the database infos of nested conversions.
#include "DatabaseInfoStack.h"

#include <mutex>
#include <vector>

#include "IMVDBDatabaseInfo.h"
#include "MVDBMain.h"

namespace
{

// Pushes, pops and reads share one mutex and one function-local static, which C++ builds on first
// use. A reader gets the most recently pushed entry, or its own fallback when nothing is pushed.
struct InfoStack
{
    std::mutex lock;
    std::vector<IMVDBPtr<IMVDBDatabaseInfo2>> infos;
};

InfoStack& Stack()
{
    static InfoStack stack;
    return stack;
}

} // namespace

namespace xml
{

void PushDBInfo2(IMVDBDatabaseInfo2* info)
{
    InfoStack& stack = Stack();
    std::lock_guard<std::mutex> guard(stack.lock);
    stack.infos.emplace_back(info);
}

void PopDBInfo2()
{
    InfoStack& stack = Stack();
    std::lock_guard<std::mutex> guard(stack.lock);
    // Calling pop_back on an empty vector is undefined, so an unmatched pop does nothing.
    if (!stack.infos.empty())
        stack.infos.pop_back();
}

IMVDBDatabaseInfo2* GetDBInfo2(IMVDBDatabaseInfo2* fallback)
{
    InfoStack& stack = Stack();
    std::lock_guard<std::mutex> guard(stack.lock);
    return stack.infos.empty() ? fallback : stack.infos.back().Get();
}

} // namespace xml
