// Path and folder functions of the system library. Paths use "/"; "\" is accepted as a separator
// where a path comes from the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The path with a trailing separator: "/" (backslashes turned to "/") in slash style, else "\".
std::string IncludePathSeparator(const std::string& path, bool slashStyle);
// IncludePathSeparator(folder) followed by the name.
std::string CombinePath(const std::string& folder, const std::string& name, bool slashStyle);
// A relative path appended to the base with one separator; an absolute path unchanged.
std::string MakeAbsolutePath(const std::string& base, const std::string& path);
// The process's current directory as read on the first call.
std::string GetCurrentDir();
// The text after the last separator.
std::string ExtractFileName(const std::string& path);
// The path up to and including its last separator.
std::string ExtractFileDir(const std::string& path);
// The path without the extension of its file name.
std::string RemoveFileExtension(const std::string& path);
// Creates every missing folder of the path; 1 when all exist afterwards, else 0.
int CreateDirectoryPath(const std::string& path);
// Removes a file or a whole folder tree (symbolic links are removed, not followed); 1 when the
// path is gone afterwards. With clearAttributes, read-only entries are made writable first.
int DeletePath(const std::string& path, bool clearAttributes);

// The folder part of a path including its last "/" or "\"; "./" when it has none.
std::string GetFolderOfPath(const char* path);
// The user's documents folder (XDG user dirs, else $HOME) without a trailing separator; empty when unknown.
std::string GetDocumentsFolder();
// The product's working folder "<documents>/Corvane/Migrava 6.0" (no trailing separator) that the
// console program and the windowed programs share; empty when the documents folder is unknown.
std::string GetProductWorkingFolder();
// The same folder ending with "/", made when missing; empty when the documents folder is unknown.
std::string GetProductFolder();
// Creates one folder; true only when it was created.
bool MakeFolder(const char* path);
// Creates the folder and every missing folder above it; true when the folder exists afterwards.
bool MakeFolderPath(const char* path);

// One result of a directory search.
struct FindData
{
    std::string name;
    bool isFolder = false;
    const std::string& GetFileName() const { return name; }
};

// A directory search: folder, mask ("*.*" or a wildcard pattern) and their pattern.
class CFileFinder
{
public:
    void SetFolder(const std::string& folder);
    void SetMask(const std::string& mask);
    const std::string& GetPattern() const { return m_pattern; }
    // The entries of the folder whose names match the mask ("." and ".." left out), sorted by name.
    std::vector<FindData> Find() const;

private:
    std::string m_folder;
    std::string m_mask;
    std::string m_pattern;
};

// Version of a file: the system's own binaries answer the build's version; other files have none.
class CFileVersionInfo
{
public:
    explicit CFileVersionInfo(const std::string& fileName);
    virtual ~CFileVersionInfo() = default;
    // major.minor.build.revision; false when the file carries no version.
    bool GetFileVersion(uint16_t& major, uint16_t& minor, uint16_t& build, uint16_t& revision) const;

private:
    bool m_hasVersion = false;
};
