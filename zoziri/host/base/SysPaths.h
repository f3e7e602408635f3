#pragma once
// Path services of the host.

#include <cstdint>
#include <string>

// Stores the current directory (terminated) in buffer of size bytes; 0 when stored.
int CwdirGetCurrentDirectory(char* buffer, int size);

// A relative path prefixed with the current directory; nothing else is changed (no "." or
// ".." folded away). An empty or null path gives an empty text; a relative path stays as
// given when the current directory cannot be found.
std::string SysGetQualifiedPath(const char* path);

inline constexpr std::uint8_t SysATTR_DIRECTORY = 0x10;

inline constexpr int SysSTAT_EXISTS = 0;
inline constexpr int SysSTAT_UNREADABLE = 1;  // something may be there but cannot be examined
inline constexpr int SysSTAT_NOT_FOUND = 2;

struct SysStatRecord {
    std::uint8_t attributes = 0;  // SysATTR_DIRECTORY for a directory
    std::uint64_t size = 0;
    std::int64_t modifiedTime = 0;  // seconds since 1970
};

// Fills record (may be null) for what exists at path and returns one of the SysSTAT codes.
int SysPathStat(const char* path, SysStatRecord* record);

char SysGetDirChar();
