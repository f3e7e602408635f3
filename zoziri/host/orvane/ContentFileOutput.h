#pragma once
// The host program's ways out besides writeAll: checks, before an edit starts, that its file
// can be written back, and a write to an open descriptor that has no name to replace, such as
// standard output; and whether an edit changed what a file would get.

#include "OrvaneCascade.h"

#include <optional>
#include <string>

namespace OrvaneCascade {

// writeAll with the program's start address, for a format with addresses; the others have no
// place for it.
int writeContentFile(const CascadeConverter& converter, const CascadeConverter::OutputFileDescriptionStruct& output,
                     CascadeConverter::MemoryPort port,
                     const std::optional<CascadeConverter::StartAddress>& startAddress);

// FILE_SUCCESS when writeAll could put a file at fileName now; otherwise FILE_CANNOT_WRITE,
// with getLastFileStatus() telling why (its folder is missing or takes no new file, or
// fileName is a folder).
int checkContentFileWritable(const std::string& fileName);

// FILE_SUCCESS when every byte of the port, from baseAddress on, has an address in format (a
// format without addresses has room for any); otherwise FILE_CANNOT_WRITE, with
// getLastFileStatus() telling it of name, as writeAll would refuse it.
int checkContentFileAddressable(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                                CascadeConverter::FileFormat format, std::uint32_t baseAddress, const std::string& name);

// Every word of the port in format to fd, from where it stands; header is the Motorola-S
// header, baseAddress the byte address of the port's byte 0, name the output's name in
// messages, startAddress the program's start for a format with a place for it. Returns the
// status writeAll would; a failure part-way leaves what was written.
int writeContentToDescriptor(const CascadeConverter& converter, CascadeConverter::MemoryPort port,
                             CascadeConverter::FileFormat format, const std::string& header, std::uint32_t baseAddress,
                             int fd, const std::string& name,
                             const std::optional<CascadeConverter::StartAddress>& startAddress = std::nullopt);

// True when a and b hold the same words through either port: the same shape, default and
// content, so that a file written from either would be the same. Cheap for a copy that
// shares most of its pages with the other.
bool holdSameContent(const CascadeConverter& a, const CascadeConverter& b);

} // namespace OrvaneCascade
