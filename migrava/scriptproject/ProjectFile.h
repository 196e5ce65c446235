// The project file and the script lists of a run: reading a project file's bytes, cleaning an
// object list file, the script project of a list of files and folder masks, and merging it into
// a project.
#pragma once

#include <map>
#include <string>

// Source file path to its output-relative name, for input files copied instead of converted.
typedef std::map<std::string, std::string> CopyList;

// The text of a project file's bytes: a UTF-8 file with its mark loses the mark (converted to the
// ANSI code page when that is not UTF-8); any other start is ANSI text taken as it stands.
std::string ProjectTextFromBytes(const std::string& bytes);
// The entries of an object list file joined by "|": blanks, tabs, CRs, commas and double quotes
// around each line dropped, empty lines skipped.
std::string ParseObjectListText(const std::string& text);
// The script project of a "|"-separated list of files and folder masks ("*" and "?" search the
// whole tree below the folder), relative items taken from the current folder; copied files
// (images, scripts and style sheets of web pages) go to the copy list.
void BuildScriptProject(const std::string& scriptList, std::string& project, CopyList& copyList);
// The project merged with a generated script project.
std::string MergeProjectText(const std::string& project, const std::string& scripts);
// "&", "<", ">", double quote and apostrophe as entities (an attribute value).
std::string XmlAttributeValue(const std::string& text);
// The project from its root element on: what stands before it (a byte-order mark, white space,
// the XML declaration, comments, processing instructions, a document type) dropped, so that the
// text can stand inside another document.
std::string ProjectRootText(const std::string& project);
// The project without its first SelectedObjects element (a query export converts no objects).
std::string RemoveSelectedObjects(const std::string& project);
