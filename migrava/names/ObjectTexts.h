// Texts of metadata objects that reports and SQL texts are built from: the words for an object
// kind and an object's own name texts.
#pragma once

#include <string>

class IMVDBObjectInfo;

// The kind's name split before each capital letter and lower-cased: 6 gives "stored procedure",
// 27 "table data"; empty for a kind without a name.
std::string GetObjectTypeDisplayName(int kind);

// The object's schema or name as stored; std::invalid_argument when the object cannot give
// its length.
std::string GetObjectSchemaText(IMVDBObjectInfo* object);
std::string GetObjectNameText(IMVDBObjectInfo* object);
std::string GetObjectCatalogText(IMVDBObjectInfo* object);

// A name as a comment line of a generated file shows it: every control character (a line break
// too) written as "\n", "\r", "\t" or "\xHH", so that the name cannot end the comment; with
// blockComment a "*/" is broken up as "* /" as well.
std::string CommentSafeText(const std::string& text, bool blockComment = false);
