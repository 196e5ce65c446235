// The MigravaBatch console program: one SQL script run against one data source.
#include "ExceptionReport.h"
#include "MigravaBatch.h"

namespace
{

// Before main: a fault anywhere in the run leaves MigravaBatch.RPT beside the program.
const bool g_crashHandlerInstalled = (InstallCrashHandler(), true);

} // namespace

int main(int argc, char** argv)
{
    int result = kBatchStopped;
    {
        CMigravaBatch batch(argc, argv);
        result = batch.Make();
    }
    return result;
}
