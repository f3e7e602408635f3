#pragma once
// One memory seen through two ports (write and read) of different shapes, over one flat
// bit image: word a of a port of width W is bits [a*W, (a+1)*W) of the image, least
// significant bit first. Content is tracked per unit, the narrower port's word; a unit
// never written since the last erase reads as the default unit.

#include "CopyOnWriteBytes.h"
#include "OrvaneMemory.h"
#include "OrvaneUtils.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvaneCascade {

namespace CascadeCalculator {
// Six words in this order; the last two are carried through untouched.
struct UserLayerConfig {
    std::uint32_t readDepth = 1;
    std::uint32_t readWidth = 1;
    std::uint32_t writeDepth = 1;
    std::uint32_t writeWidth = 1;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    friend bool operator==(const UserLayerConfig&, const UserLayerConfig&) = default;
};
} // namespace CascadeCalculator

// Thrown by setRequirements: errorCode() 1 when the products differ, 2 when neither width
// is a multiple of the other, 3 when a depth or width is outside its limits.
class InvalidArgumentException : public std::invalid_argument {
public:
    InvalidArgumentException(int code, const std::string& message) : std::invalid_argument(message), m_code(code) {}
    int errorCode() const noexcept { return m_code; }

private:
    int m_code;
};

// Told of the progress of a long file operation; optional, costs nothing when absent.
class FileProgressObserver {
public:
    virtual ~FileProgressObserver() = default;
    // done and total in bytes of the file (reading) or words of the port (writing).
    virtual void onProgress(std::uint64_t done, std::uint64_t total) = 0;
};

class ContentFileIO;
class CascadePort;
class CascadeRange;
class ContentComparison;

class CascadeConverter {
public:
    enum MemoryPort : int { WRITE_PORT = 0, READ_PORT = 1 };
    // RAW_BINARY, VERILOG_MEM_BINARY ($readmemb) and INTEL_HEX_WORDS (word-addressed records)
    // are never told from the content: a caller names them.
    enum FileFormat : int {
        UNKNOWN_FORMAT = 0,
        INTEL_HEX = 1,
        MOTOROLA_S = 2,
        VERILOG_MEM = 3,
        RAW_BINARY = 4,
        MIF = 5,
        COE = 6,
        VERILOG_MEM_BINARY = 7,
        INTEL_HEX_WORDS = 8,
    };

    // Statuses of readAll, writeAll, predictOutputFiles and validateInputFile.
    enum FileStatus : int {
        FILE_SUCCESS = 1,
        FILE_CANNOT_OPEN = 2,
        FILE_MALFORMED = 3,      // at getLastFileStatus().line
        FILE_BEYOND_MEMORY = 4,  // data beyond the port's depth
        FILE_WORD_TOO_WIDE = 5,  // a word with bits above the port's width
        FILE_CANNOT_WRITE = 6,
        FILE_UNKNOWN_FORMAT = 7,
    };
    // A program's start (entry) address as a file gives it: an Intel-Hex start linear address
    // (05), a start segment address (03, segment in the high half, offset in the low), or the
    // address of an S7/S8/S9 end record.
    struct StartAddress {
        std::uint32_t value = 0;
        bool segmented = false;
        friend bool operator==(const StartAddress&, const StartAddress&) = default;
    };
    struct FileStatusInfo {
        int status = FILE_SUCCESS;
        std::uint64_t line = 0;     // 1-based line of the fault, 0 when none applies
        std::string text;           // for the user: what failed and where
        // After a read that succeeded: the first line after the end record that holds more
        // than blanks, which was ignored; 0 when there is none.
        std::uint64_t ignoredFromLine = 0;
        // After a read that succeeded: the format the content more likely is (a Verilog memory
        // file whose every word has the port's width in 0s and 1s is likely binary), or
        // UNKNOWN_FORMAT.
        FileFormat likelyFormat = UNKNOWN_FORMAT;
        // After a read from base 0 of a format with addresses that failed only for data beyond
        // the memory: the lowest and the highest byte address of all of the file's data, read
        // on past the refusal for as long as a base could still take them all in
        // (offeredImportBase). Otherwise spanKnown is false.
        bool spanKnown = false;
        std::uint64_t spanLowest = 0;
        std::uint64_t spanHighest = 0;
        // After a read that succeeded: the file's start address, where it gives one (an
        // S-record end record's address 0 gives none).
        std::optional<StartAddress> startAddress;
    };

    struct ConfigStruct {
        CascadeCalculator::UserLayerConfig userLayerConfig;
    };
    // baseAddress: the byte address of the RAM's byte 0 in an Intel-Hex or Motorola-S file.
    // A Verilog memory file indexes the array and a raw binary one starts at the RAM's byte 0,
    // whatever the base.
    struct InputFileDescriptionStruct {
        std::string fileName;
        FileFormat fileFormat = UNKNOWN_FORMAT;
        std::uint32_t baseAddress = 0;
    };
    struct OutputFileDescriptionStruct {
        std::string directory;
        std::string filePrefix;
        std::string fileExtension;
        FileFormat fileFormat = UNKNOWN_FORMAT;
        std::uint32_t baseAddress = 0;
    };
    struct FileContentDescriptionStruct {
        std::string fileName;
    };

    // Shape limits of validateDataDepth and validateDataWidth.
    static constexpr std::uint32_t kMaxDepth = 1048575;
    static constexpr std::uint32_t kMaxWidth = 576;
    static constexpr std::size_t kMaxWordBytes = (kMaxWidth + 7) / 8;

    // Results of validateDefaultWord.
    enum DefaultWordStatus : int {
        DEFAULT_VALID = 1,
        DEFAULT_TOO_LARGE = 2,      // bits set above the port's width
        DEFAULT_NOT_REPEATING = 3,  // wider port: the word is not one unit repeated
    };

    // Depth 1 and width 1 on both ports.
    CascadeConverter();
    // setRequirements then recalculate; throws InvalidArgumentException, or std::invalid_argument
    // when the shape cannot be built.
    explicit CascadeConverter(const CascadeCalculator::UserLayerConfig& requirements);
    CascadeConverter(const CascadeConverter& other);
    // Changes this converter's content, configuration and default in place; the port objects
    // (and references from getMemory) stay.
    CascadeConverter& operator=(const CascadeConverter& other);
    ~CascadeConverter();
    // The same requirements, port shapes, default and words, written or not, in both.
    friend bool operator==(const CascadeConverter& a, const CascadeConverter& b);

    OrvaneMemory::MemoryInterface& getMemory(MemoryPort port);
    const OrvaneMemory::MemoryInterface& getMemory(MemoryPort port) const;

    ConfigStruct getConfig() const;
    void setRequirements(const CascadeCalculator::UserLayerConfig& requirements);
    // 1 and both ports reshaped when the width ratio is a power of two; else 0, shapes kept.
    int recalculate();

    // 1 valid, 2 too large, 3 zero.
    static int validateDataDepth(std::uint32_t depth);
    static int validateDataWidth(std::uint32_t width);

    OrvaneUtils::UnlimitedVoid getDefaultWord(MemoryPort port) const;
    // A DefaultWordStatus (wider port: the word must repeat one unit).
    int validateDefaultWord(const OrvaneUtils::UnlimitedVoid& word, MemoryPort port) const;
    // Throws std::invalid_argument for a word that validateDefaultWord refuses.
    void setDefaultWord(const OrvaneUtils::UnlimitedVoid& word, MemoryPort port);

    // All or nothing: a file that fails anywhere leaves the memory as it was.
    int readAll(const InputFileDescriptionStruct& input, MemoryPort port, FileProgressObserver* observer = nullptr);
    // Every word of the port to <directory><prefix>.<extension>, through a temporary file
    // renamed over the target only when complete.
    int writeAll(const OutputFileDescriptionStruct& output, MemoryPort port, FileProgressObserver* observer = nullptr) const;
    int predictOutputFiles(const OutputFileDescriptionStruct& output, std::vector<FileContentDescriptionStruct>* files) const;
    // What the last readAll, writeAll or validateInputFile on this thread reported.
    static const FileStatusInfo& getLastFileStatus();

    // 1 when the whole stream is a readable content file of a known format.
    static int validateInputFile(std::istream& in, FileProgressObserver* observer = nullptr);
    // From the content, never the name; clears and rewinds the stream first.
    static FileFormat detectFileFormat(std::istream& in);
    static std::string getFormatNameString(FileFormat format);
    static std::string getFileExtensionString(FileFormat format);

private:
    friend class ContentFileIO;
    friend class CascadePort;
    friend class CascadeRange;
    friend class ContentComparison;

    // The fast paths of the ports and the content files; no heap use.
    // Reads word `address` of the port into out, ceil(W/8) bytes; unwritten units read as the default.
    void readWord(MemoryPort port, std::uint32_t address, std::uint8_t* out) const;
    // Stores the low W bits of bytes (bytes past count read as zero) and marks the word's units written.
    void writeWord(MemoryPort port, std::uint32_t address, const std::uint8_t* bytes, std::size_t count);
    void eraseContent();
    CascadePort& portOf(MemoryPort port) const;
    std::uint32_t unitsPerWord(MemoryPort port) const;
    // Where a port's word lies in the image: its width and units, its page, and its first bit
    // and first unit in that page.
    struct WordPlace {
        std::uint32_t width;
        std::uint32_t units;
        std::size_t page;
        std::uint64_t firstBit;
        std::uint64_t firstUnit;
    };
    WordPlace placeOf(MemoryPort port, std::uint32_t address) const;
    void reshape();

    // The bit image, byte i holding bits 8i..8i+7, least significant first. Shared with
    // copies of the converter until one side writes.
    CopyOnWriteBytes m_image;
    // One bit per unit (the narrower port's word), same bit order: set when written.
    CopyOnWriteBytes m_written;
    std::uint32_t m_unitWidth = 1;
    // The default unit; the wider port's default word is this unit repeated.
    OrvaneUtils::UnlimitedVoid m_defaultUnit;
    CascadeCalculator::UserLayerConfig m_requirements;
    std::unique_ptr<CascadePort> m_writePort;
    std::unique_ptr<CascadePort> m_readPort;
};

} // namespace OrvaneCascade
