// The console programs' parameter parser: /NAME=value parameters from the argument vector,
// an optional options file and composed command-line texts, checked against a table of names.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CMVCommandLineParser
{
public:
    // argv[0] is the program; every further argument is one parameter. optionsFileParam names
    // the parameter (with its "/") whose value is an options file, or is null. names is the
    // caller's table of known names ("/D", "/TARGET"), ended by a null entry; it must outlive
    // the parser.
    CMVCommandLineParser(int argc, const char* const* argv, const char* optionsFileParam,
                         const char* const* names);
    virtual ~CMVCommandLineParser();

    CMVCommandLineParser(const CMVCommandLineParser&) = delete;
    CMVCommandLineParser& operator=(const CMVCommandLineParser&) = delete;

    // Position of the name in the table (ASCII case-insensitive, "/" included); -1 when unknown.
    int GetParamIndex(const char* name) const;
    // The value of a given parameter ("" when given without one); null when unknown or not given.
    const char* GetValue(const char* name) const;
    // Stores a value as if parsed: 0, or -1 for an unknown name or one already given.
    int SetValue(const char* name, const char* value);
    // Parses the arguments and then the options file, when one was named; 0 or -1.
    int Parse();
    // Parses one command-line text (an options file's text or a composed line); 0 or -1.
    int ParseParametersLine(const char* text);
    // The message of the last failure.
    const char* GetErrorText() const { return errorText.c_str(); }

private:
    int ParseArgument(const std::string& argument);
    int StoreValue(const std::string& name, const std::string& rawValue);
    int ParseOptionsFile(const char* fileName);

    std::vector<std::string> arguments;
    const char* const* names;
    std::vector<std::unique_ptr<std::string>> values; // one per table entry; null: not given
    std::string optionsFileParam;                     // empty: none
    bool hasOptionsFileParam;
    int count; // table entries including the terminating null
    std::string errorText;
};

// Cuts a typed text into one item per parameter as ParseParametersLine reads it ("/NAME",
// "/NAME=value", a value running to a "/" that follows one of its blanks, trailing blanks
// dropped), except that a " /" inside double quotes starts no parameter. A text before the first
// "/" is an item of its own, so the program reading the items reports it.
std::vector<std::string> SplitParametersLine(const std::string& text);
// The name of an item: its text up to "=" or the end ("/P" of "/P=\"x\"").
std::string ParameterItemName(const std::string& item);
// The value of an item as the parser stores it: enclosing double quotes removed, "" read as ".
std::string ParameterItemValue(const std::string& item);
