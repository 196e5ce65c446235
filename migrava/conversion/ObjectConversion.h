// Converting a run of objects into target scripts: the text each object hands the converter, the
// converter's statement markers replaced, sequence drops, primary-key headings and the commented
// source, stored as the object's "TargetScript".
#pragma once

#include <functional>
#include <set>
#include <string>

#include "DependencySort.h"

class IMVDBOptionSet;

// The text as a comment block in the target's syntax, header its first line: "--" lines ("-- --"
// for MySQL and Ingres), "//" lines for code targets (and for procedures to HP NonStop or
// Vertica, or isJava), one /*...*/ pair for HiRDB (a "*/" inside is broken up).
void CommentSQLCode(std::string& text, int kind, bool isJava, const std::string& header, int targetId);

// The marked comment that stands for a text left out: "/* Migrava: not converted (construct): text */",
// a "*/" and the run's statement marks of the text broken up.
std::string NotConvertedComment(const std::string& construct, const std::string& text);

// What the loop needs from the driver.
struct ObjectConversionRun
{
    int targetId = -1, targetSubType = -1;
    // The source's product: a MySQL event reaches no other product.
    int sourceId = -1;
    // The run's statement delimiter (/STDEL).
    std::string statementDelimiter = ";";
    bool trace = false;
    // The session's parameters ("NLS_LENGTH_SEMANTICS", "GENERATE_DROP_TABLE",
    // "USE_STATEMENT_DELIMITER"); may be null.
    IMVDBOptionSet* session = nullptr;
    // PLACE_COMMENTED_SOURCE_END of section "common" answers YES.
    bool commentedSourceAtEnd = false;

    std::function<void(int objectId)> makeDepend;
    // The text to convert; empty when there is nothing to convert.
    std::function<std::string(IMVDBObjectInfo*)> sourceText;
    // Developer-mode settings of the translator for the object and its kind.
    std::function<void(IMVDBObjectInfo*, int kind)> developerMode;
    // The object's qualified target name for a kind.
    std::function<std::string(IMVDBObjectInfo*, int kind)> fullName;
    // Converts in into out; 0 on success.
    std::function<int(IMVDBObjectInfo*, const std::string& in, std::string& out)> convert;
    std::function<void(IMVDBObjectInfo*)> onConvertError;
    // The target's form of a bare source name: an Access view reaches PostgreSQL rewritten with it,
    // without the converter.
    std::function<std::string(const std::string&)> targetName;
    // Told the names an Access view's statement uses (the views it may read).
    std::function<void(IMVDBObjectInfo*, const std::set<std::string>&)> namesUsed;
    // The converted text of an object of a kind as the target's schemas name its objects; may be
    // empty.
    std::function<std::string(IMVDBObjectInfo*, int kind, const std::string&)> targetSchemas;
    // Why the target's grammar cannot read the finished text of a view, routine or trigger; empty
    // when it reads it (or nothing judges it). Such a text goes out marked instead; may be null.
    std::function<std::string(const std::string&)> readBack;
};

// Converts the objects [first, last) in order and stores each "TargetScript" (an object whose
// "NotConvertible" names a reason becomes its marked comment, without the converter); 0 when every object
// converted, -1 when the converter failed for one (the others are still converted). The session's
// "NLS_LENGTH_SEMANTICS" holds its value again when the call returns.
int ConvertObjectRange(const ObjectConversionRun& run, MVDBObjectInfoList::const_iterator first,
                       MVDBObjectInfoList::const_iterator last);
