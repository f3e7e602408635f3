#pragma once
// The commands of zoziri-host that run without a window. Each returns the exit status:
// 0 done, 1 a file operation failed (told on err, naming the file and line), 2 bad arguments.
// A --ram that no two-port memory can have throws HostOptions::UsageError.

#include "HostOptions.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace ZoziriHost {

// Imports options.input through options.fromPort and exports options.output through
// options.toPort, in the format of the output's extension. A failure leaves the output
// file as it was.
int runConvertCommand(const HostOptions& options, std::ostream& out, std::ostream& err);
// Tells the format of options.file, its records and what its data covers in the write port.
int runInfoCommand(const HostOptions& options, std::ostream& out, std::ostream& err);

// After a read that succeeded: the file's start address, to be written to output in format;
// none, with a warning on err, where format has no place for it.
std::optional<OrvaneCascade::CascadeConverter::StartAddress>
keptStartAddress(OrvaneCascade::CascadeConverter::FileFormat format, const std::string& output, std::ostream& err);
// 0x80000010, or a segment's 0x1000:0x0020.
std::string startAddressText(const OrvaneCascade::CascadeConverter::StartAddress& start);

// After a read of file that succeeded: a warning on err when lines after its end record
// were ignored.
void warnOfIgnoredLines(const std::string& file, std::ostream& err);
// True, told on err, for "-" when the program was started without a standard input: opened
// by its name, it would read as a missing file.
bool standardInputMissing(const std::string& file, std::ostream& err);
// Reads file, described by describeInput, into converter through port: 0, or 1 with the
// failure told on err (naming the file and line); warns of lines ignored after its end record.
int readInputFile(const OrvaneCascade::CascadeConverter::InputFileDescriptionStruct& input, const std::string& file,
                  OrvaneCascade::CascadeConverter& converter, OrvaneCascade::CascadeConverter::MemoryPort port,
                  std::ostream& err);

// After a read of input (file as the user named it) that succeeded: a warning on err when its
// content, told by itself, looks like a format that only a name chooses, with the
// --input-format that reads it so.
void warnOfLikelyFormat(const OrvaneCascade::CascadeConverter::InputFileDescriptionStruct& input,
                        const std::string& file, std::ostream& err);
// After a read of input through port that failed, and was told: a hint on err naming the
// --input-format of the format the file likely is, where input names none and one is.
void hintOfLikelyFormat(const OrvaneCascade::CascadeConverter& converter,
                        OrvaneCascade::CascadeConverter::MemoryPort port,
                        const OrvaneCascade::CascadeConverter::InputFileDescriptionStruct& input, const std::string& file,
                        std::ostream& err);

// The format an output file's extension names (case ignored), UNKNOWN_FORMAT for none.
OrvaneCascade::CascadeConverter::FileFormat formatOfExtension(std::string_view path);
// Every extension that names a format, each after mark: ".hex, .ihex, ... or .bin".
std::string knownExtensions(std::string_view mark);
// How file is read: in the format --input-format names, in the one its extension names where
// the content cannot tell it (.bin), otherwise in the one its content tells; from the base
// address of --base. Throws
// HostOptions::UsageError when --input-format names no format.
OrvaneCascade::CascadeConverter::InputFileDescriptionStruct describeInput(const HostOptions& options,
                                                                          const std::string& file);

} // namespace ZoziriHost
