// The profiler interface: the one profiler of a run, handed by the host to every module.
// Operation order is fixed across modules. It has no interface id of its own.
#pragma once

#include <string>

#include "MVDBUnknown.h"

class IProfiler : public IMVDBUnknown
{
public:
    // Adds a point named name; returns its id (1 for the first point).
    virtual int RegisterPoint(const std::string& name) = 0;
    // Starts a call of the point.
    virtual void EnterPoint(int id) = 0;
    // Ends the innermost call and adds its time to the point and to its caller's child time.
    virtual void LeavePoint(int id) = 0;
    // Stores a copy of all point statistics under the name.
    virtual void SaveSnapshot(const std::string& name) = 0;
    // Report of the points called since the snapshot; empty for an unknown snapshot.
    virtual std::string GetReportSinceSnapshot(const std::string& name) = 0;
    // Names of at most depth open points, innermost first.
    virtual std::string GetCallStack(int depth) = 0;
    // Starts (or restarts) the named timer.
    virtual void StartTimer(const std::string& name) = 0;
    // Elapsed time of the timer as "%d msec" or "%d sec"; empty for an unknown timer.
    virtual std::string FormatTimer(const std::string& name) = 0;
    // Elapsed milliseconds of the timer, -1 for an unknown timer.
    virtual int GetTimerMs(const std::string& name) = 0;
    // Keeps a reference to the object for the objects report.
    virtual void TrackComObject(IMVDBUnknown* object) = 0;
    // Report of the tracked objects still referenced elsewhere.
    virtual std::string GetComObjectsReport() = 0;
    // Registers a memory block for the blocks report.
    virtual void TrackMemoryBlock(void* address, int size, const char* file, int line) = 0;
    // Removes a registered memory block.
    virtual void UntrackMemoryBlock(void* address) = 0;
    // Reserved; does nothing.
    virtual void Reserved() = 0;
    // Report of the memory blocks still registered.
    virtual std::string GetMemoryBlocksReport() = 0;

protected:
    ~IProfiler() = default;
};
