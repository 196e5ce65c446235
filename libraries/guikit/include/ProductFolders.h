// Where the windowed programs keep the user's files: the product folder in the user's documents
// folder and the migration program's INI file in it.
#pragma once

#include <QString>

// "<documents>/Corvane/Migrava 6.0/", made when missing; empty when the documents folder is unknown.
QString documentsFolder();
// The documents folder + "migrava.ini".
QString iniFilePath();
bool iniFileExists();
// The INI file a run of the migration program reads: the one given, else iniFilePath() when it
// exists; empty when neither.
QString runIniFile(const QString& given);
// The folder of the running program (/proc/self/exe).
QString programFolder();
// Copies "migrava.ini" from the program's folder (the plug-in passes its own) into the documents
// folder when none is there; never overwrites one and never reads the working folder. True when the
// INI file exists afterwards.
bool ensureIniFile(const QString& fromFolder = programFolder());
// Sets the ANSI code page (what the "System" encoding means) from the key "ansi_codepage" of the
// section "common" in the INI file, as the migration program reads it; UTF-8 without the key or the
// file. False, the page left as it was, for a value that names no code page.
bool readAnsiCodePage(const QString& iniPath);
