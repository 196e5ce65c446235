// The option names the console program's command line accepts: its parser's table, shared with the
// programs that compose its command lines.
#pragma once

// The names with their "/" ("/D", "/TARGET"), ended by a null entry.
const char* const* GetMigravaOptionNames();
