// Rule files of the translator: which rule folder is in use, reading rule files (plain or packed)
// beside the library, and merging a stylesheet with the stylesheets it imports or includes.
#pragma once

#include <string>

#include <sys/types.h>

// The assessment-program flag; it chooses "rules_KRT" over "rules".
void SetRavantorParent(unsigned char flag);
unsigned char IsRavantorParent();
// "rules_KRT" or "rules".
const char* GetRulesFolderName();
// The folder the rule folders lie in: the library's own folder (or the override).
std::string GetRuleHostFolder();
// Test hook: rule folders are looked for in this folder instead (empty: the library's own).
void SetRuleHostFolder(const std::string& folder);
// True when the rule folder is not an existing directory (packed mode, folder "crs").
bool RulesFolderMissing();
// The full path of a rule file name ("/" and "\" both separate its folders).
std::string GetRulePath(const std::string& name);

// The whole file; -1 when it cannot be opened.
int ReadWholeFile(std::string& text, const std::string& path);
// Replaces the file's content (created with mode, less the umask; a link is not followed); false
// when it cannot be written whole.
bool WriteWholeFile(const std::string& path, const std::string& text, mode_t mode = 0600);
// A rule data file (the rule map): the name, else name + "_"; packed content is unpacked.
// -1 when neither exists or the packed container is damaged.
int ReadRuleFile(std::string& text, const std::string& name);
// A stylesheet with its extension fallbacks (".crs", ".cr", each also with "_").
int LoadRuleStylesheet(std::string& text, const std::string& name);
// 0 when a stylesheet candidate exists; flag receives a packed file's header flag.
int CheckPackedRuleFile(char& flag, const std::string& name);

// Merges the stylesheets named by the marker ("<xslt:import href=\"" or "<xslt:include href=\"")
// into the text. A file already being merged (a cycle) or a chain deeper than 32 fails with -1.
int InlineXsltFileImports(std::string& text, const char* marker);
// Imports, then includes; 0 or the first failure. failedFile receives the file that failed.
int InlineRuleImports(std::string& text, std::string* failedFile = nullptr);
