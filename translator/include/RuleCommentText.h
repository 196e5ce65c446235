// Text transforms the rules use on comments and white space: block to line comments, line to
// block comments, nested comments made safe, and multi-line statements laid out as chains of
// string literals of a host language.
#pragma once

#include <string>

// Block comments become line comments ("--"); "SYBASE_ASA"/"SYBASE_ASE" keep nested openers.
// The line breaks after a converted comment, so code after "*/" stays code; string literals
// are copied as they are.
std::string ConvertCommentText(const std::string& text, const std::string& dbmsName);
// Line comments that begin with marker become block comments, or comments are removed (remove).
// byteScanner: the scanner used for Oracle sources and HiRDB targets, else the marker loop.
// String literals are copied as they are; an empty marker gives the text back.
std::string CommentSing2MultText(const std::string& text, const std::string& marker, bool remove,
                                 bool byteScanner);
// The first marker replaced by replacement; the text itself when it holds no marker.
std::string ConvertSingleCommentText(const std::string& text, const std::string& marker,
                                     const std::string& replacement);
// Inner markers of nested block comments broken up ("* /", or "/ *" for ecpg).
std::string ConvertCommentNestedText(const std::string& text, bool ecpg);
// The text without its comments ("--" and "#" to the line's end, line end included, and "/* */"; a
// comment left open takes the rest), as the rules' recursive form cut it: a "-" or "/" that ends
// the text opens a comment too.
std::string WithoutCommentsText(const std::string& text);
// Line comments ("--") given a blank after their hyphens where none follows, as MySQL reads "--"
// as a comment only before a blank or a control character; block comments are copied as they are.
std::string LineCommentsWithBlankText(const std::string& text);
// 1 when the text holds anything but white space, U+3000 and "??MG??" markers.
int IsCommentsText(const std::string& text);
// Occurrences of what in text, overlapping ones included; 0 for an empty what.
int CntStr(const std::string& text, const std::string& what);
// The layout of text as a chain of literals for language ("java", "jpl", "vbnet", "cpp", else
// plain), beginning inside the first literal and ending inside the last.
std::string SetConcatText(const std::string& text, const std::string& language);
