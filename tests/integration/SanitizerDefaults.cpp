// Sanitizer defaults of the ODBC test programs. The driver manager unloads a driver when its last
// connection closes; a leak inside the driver is then reported with frames of an unknown module.
// Full unwinding keeps the driver's own frame in the stack, which the suppressions name.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
