// The log of a run: echoes messages to the console, keeps a log file and an optional trace
// file, and adds a troubleshooting note to the output for a few recognised database errors.
#pragma once

#include "ILog.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Recognises error texts that have a troubleshooting note.
class CTroubleshootingHints
{
public:
    CTroubleshootingHints();
    ~CTroubleshootingHints();
    CTroubleshootingHints(const CTroubleshootingHints&) = delete;
    CTroubleshootingHints& operator=(const CTroubleshootingHints&) = delete;

    // The note for the first pattern that matches the text, or the empty text.
    std::string FindNote(const char* text) const;

private:
    std::vector<void*> patterns; // compiled regular expressions, in the order they are tried
    std::map<std::string, std::string> notes;
};

class CLog : public MVDBUnknownT<ILog>, public ILogTraceState
{
public:
    // Opens the log file (and the trace file when traceName is not empty) under folder, creating
    // the folder when missing. Never fails: without files the log still prints to the console.
    // An empty log name opens no file at all.
    CLog(const std::string& folder, const std::string& logName, const std::string& traceName,
         bool detailTrace);
    ~CLog() override;

    int AddRef() override { return MVDBUnknownT<ILog>::AddRef(); }
    int Release() override { return MVDBUnknownT<ILog>::Release(); }
    void Destroy() override { MVDBUnknownT<ILog>::Destroy(); }
    int QueryInterface(const char* id, void** out) override;
    bool IsTraceWritten() override { return enabled && traceEnabled && traceFile != nullptr; }

    void SetTraceEnabled(bool on) override { traceEnabled = on; }
    void Print(const char* text) override;
    void PrintConsole(const char* text) override;
    void Trace(const char* text) override;
    void TraceV(const char* format, va_list args) override;
    void TraceF(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void WriteLog(const char* text) override;
    void SetEnabled(bool on) override { enabled = on; }
    std::string GetTroubleshootingNotes() override { return notes; }
    void TraceDetail(const char* text) override;

    // Every later output shows this text as "*****" (a password, for example); empty is ignored.
    void AddSecret(const std::string& secret);
    // The address that ends a troubleshooting note block.
    void SetSupportAddress(const std::string& address) { supportAddress = address; }
    const std::string& GetSupportAddress() const { return supportAddress; }
    static constexpr const char* kDefaultSupportAddress = "support@migrava.org";
    // Full paths of the files ("" when the file is not open).
    std::string GetLogPath() const { return logFile ? logPath : std::string(); }
    std::string GetTracePath() const { return traceFile ? tracePath : std::string(); }

private:
    void OpenFiles();
    std::string Mask(const char* text) const;
    static void WriteAndFlush(FILE* file, const std::string& text);

    bool enabled = true;
    bool traceEnabled = false;
    bool detailTrace = false;
    FILE* logFile = nullptr;
    FILE* traceFile = nullptr;
    std::string folder;
    std::string logName;
    std::string traceName;
    std::string logPath;
    std::string tracePath;
    std::string notes;
    CTroubleshootingHints hints;
    std::vector<std::string> secrets;
    std::string supportAddress = kDefaultSupportAddress;
};
