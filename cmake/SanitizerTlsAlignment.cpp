// Sanitizer builds only: the library's thread-local block is 64-byte aligned, so a block that
// malloc gives a loaded library never starts 16 bytes past a page (see CMakeLists.txt).
[[gnu::used]] alignas(64) static thread_local char tlsAlignment = 0;
