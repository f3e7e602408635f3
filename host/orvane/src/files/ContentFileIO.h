#pragma once
// The content files of a converter: one reader and one writer class per format behind
// these entry points. CascadeConverter's file operations forward here.

#include "ContentFileError.h"
#include "ContentRecordSink.h"
#include "OrvaneCascade.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace OrvaneCascade {

class ContentImageSink;

class ContentFileIO {
public:
    using Converter = CascadeConverter;

    static int readAll(Converter& converter, const Converter::InputFileDescriptionStruct& input,
                       Converter::MemoryPort port, FileProgressObserver* observer);
    static int writeAll(const Converter& converter, const Converter::OutputFileDescriptionStruct& output,
                        Converter::MemoryPort port, FileProgressObserver* observer,
                        const std::optional<Converter::StartAddress>& startAddress = std::nullopt);
    // In place to an open descriptor; name is the output's in messages.
    static int writeTo(const Converter& converter, Converter::MemoryPort port, Converter::FileFormat format,
                       const std::string& header, std::uint32_t baseAddress, int fd, const std::string& name,
                       const std::optional<Converter::StartAddress>& startAddress);
    static int checkWritable(const std::string& fileName);
    static int checkAddressable(const Converter& converter, Converter::MemoryPort port, Converter::FileFormat format,
                                std::uint32_t baseAddress, const std::string& name);
    static bool sameContent(const Converter& a, const Converter& b);
    static int predictOutputFiles(const Converter::OutputFileDescriptionStruct& output,
                                  std::vector<Converter::FileContentDescriptionStruct>* files);
    static int validateInputFile(std::istream& in, FileProgressObserver* observer);
    static Converter::FileFormat detectFileFormat(std::istream& in);
    static std::string getFormatNameString(Converter::FileFormat format);
    static std::string getFileExtensionString(Converter::FileFormat format);
    static Converter::FileStatusInfo& lastStatus();

    // What a reader saw besides the data.
    struct ReadReport {
        Converter::FileFormat format = Converter::UNKNOWN_FORMAT;
        std::uint64_t lines = 0;
        std::uint64_t ignoredFromLine = 0;
        Converter::FileFormat likelyFormat = Converter::UNKNOWN_FORMAT;
        std::optional<Converter::StartAddress> startAddress;
        std::vector<std::pair<std::string, std::uint64_t>> records; // kinds read at least once
        std::vector<std::pair<std::string, std::string>> header;    // the format's header statements
    };
    // Opens the input's file and runs the reader of its format (taken from the content when
    // unknown) over it into sink, from its base address. Throws ContentFileError. imageSink:
    // sink itself, where it is an image's that holds nothing yet, so that a large file may be
    // read in pieces on several threads.
    static ReadReport readFile(const Converter::InputFileDescriptionStruct& input, ContentRecordSink& sink,
                               FileProgressObserver* observer, ContentImageSink* imageSink = nullptr);
    // Records the failure as the last status, naming the file and line, and returns its status.
    static int report(const ContentFileError& error, const std::string& fileName);
    // What a read saw besides the data, for the last status.
    static int reportSuccess(const ReadReport& read);
    static int reportSuccess();

private:
    class PortWords;
    // Runs write(writer) with the port's writer of format and reports the outcome for name.
    template <typename Write>
    static int writeWith(const Converter& converter, Converter::MemoryPort port, Converter::FileFormat format,
                         const std::string& header, std::uint32_t baseAddress, const std::string& name,
                         FileProgressObserver* observer, Write write);
};

} // namespace OrvaneCascade
