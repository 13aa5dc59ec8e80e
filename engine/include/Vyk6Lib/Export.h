// Export macro of the Vyk6Lib shared library: only symbols marked with
// VYK6_EXPORT are visible to the programs that load it.
#pragma once

#if defined(_WIN32)
#if defined(VYK6LIB_BUILDING)
#define VYK6_EXPORT __declspec(dllexport)
#else
#define VYK6_EXPORT __declspec(dllimport)
#endif
#else
#define VYK6_EXPORT __attribute__((visibility("default")))
#endif
