#pragma once
// Where a content-file reader hands its data: neutral records of bytes at byte addresses,
// never parsed further by the receiver.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace OrvaneCascade {

struct ContentFileError;

class ContentRecordSink {
public:
    virtual ~ContentRecordSink() = default;
    // count bytes at consecutive byte addresses from address. A refusal throws
    // ContentFileError with line 0; the reader fills in its line.
    virtual void putBytes(std::uint64_t address, const std::uint8_t* bytes, std::size_t count) = 0;
    // Bits per word of the memory behind the sink; word-oriented files hand whole words of
    // ceil(width / 8) bytes.
    virtual std::uint32_t wordWidth() const = 0;
    // Bytes of the memory behind the sink, from byte address 0.
    virtual std::uint64_t byteCount() const = 0;
    // The file's byte address that lands on byte 0 of the memory; data below it are refused.
    virtual void setBaseAddress(std::uint64_t base) = 0;
    // The file gives word addresses: a refusal names the word by wordText(word), as the file
    // writes its address, not by its byte; wordText is called only during the read that set
    // it. Sinks that refuse nothing ignore it.
    virtual void setWordAddressed(std::function<std::string(std::uint64_t word)>) {}
    // A refusal of the sink's, its line filled in: true when the sink keeps it and the reader
    // goes on handing it the rest of the file; the sink throws it again when it stops.
    virtual bool deferRefusal(const ContentFileError&) { return false; }
    // True for a sink that stands for no memory and takes words of any width at any address:
    // a file that gives its own shape is then not held against the sink's.
    virtual bool takesAnyShape() const { return false; }

    // "the memory of D words of W bits", for messages.
    std::string memoryText() const
    {
        const std::uint64_t depth = byteCount() / ((wordWidth() + 7) / 8);
        return "the memory of " + std::to_string(depth) + (depth == 1 ? " word of " : " words of ")
               + std::to_string(wordWidth()) + " bits";
    }
};

} // namespace OrvaneCascade
