// The error object of the system library: a code, a message and the source place that raised it.
// Errors are thrown as newly allocated objects (MVException*); the catcher owns and deletes them.
#pragma once

#include <exception>
#include <memory>
#include <string>

namespace Mve
{

class MVException : public std::exception
{
public:
    MVException(int code, std::string message, const char* file, int line)
        : code(code), message(std::move(message)), file(file), line(line)
    {
    }
    ~MVException() override = default;

    // The message text (what() keeps the standard default text).
    virtual const char* GetMessage() const { return message.c_str(); }
    // Same text under the names other callers use.
    const char* GetMessageText() const { return GetMessage(); }
    const char* GetText() const { return GetMessage(); }

    int GetCode() const { return code; }
    const char* GetFile() const { return file ? file : ""; }
    int GetLine() const { return line; }

    int code;
    std::string message;
    const char* file; // static text naming the source unit
    int line;
};

// Owns a caught exception pointer: `catch (MVException* e) { MVExceptionPtr owned(e); ... }`.
using MVExceptionPtr = std::unique_ptr<MVException>;

// Formats the message printf-style and throws a new MVException by pointer.
[[noreturn]] void ThrowMVException(int code, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

} // namespace Mve
