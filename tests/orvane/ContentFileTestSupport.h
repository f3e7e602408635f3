/*
 * Gives the content-file tests a temporary folder tied to an object's lifetime, and functions that
 * build a converter, set its words and turn them into text. A test makes a ScratchDir, lets the
 * code under test write into its directory, and reads the result with readText before the object
 * goes out of scope and the folder with it. Memory contents are compared as strings: setWord puts
 * bytes in, wordText and allWords take hexadecimal out. The functions keep no state between calls.
 */
#pragma once
// Small helpers of the content-file tests: a scratch folder, files from text, and words
// of a converter as hexadecimal text.

#include "OrvaneCascade.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ContentFileTest {

using OrvaneCascade::CascadeConverter;

class ScratchDir {
public:
    ScratchDir()
    {
        // mkdtemp overwrites the six X in place, so the pattern must be a modifiable string that
        // ends in them. The name it makes is unique, which keeps tests running at the same time
        // apart.
        std::string pattern = (std::filesystem::temp_directory_path() / "zoziri-content-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~ScratchDir()
    {
        // With an error_code, a filesystem error is stored there and not thrown; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would name the same folder, and the first of the two to be destroyed would delete it
    // under the other.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string path(const std::string& name) const { return (m_path / name).string(); }
    // The folder with its trailing separator, as an export description holds it.
    std::string directory() const { return m_path.string() + "/"; }
    std::string write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is returned.
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        // The iteration order is unspecified, so comparing the result with a list is dependable
        // for at most one entry unless the caller sorts it.
        for (const auto& entry : std::filesystem::directory_iterator(m_path))
            found.push_back(entry.path().filename().string());
        return found;
    }

private:
    std::filesystem::path m_path;
};

inline std::string readText(const std::string& path)
{
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The parameters put the write port first, while the converter's description takes the read port
// first; the initializer swaps the pairs.
inline CascadeConverter makeConverter(std::uint32_t writeDepth, std::uint32_t writeWidth, std::uint32_t readDepth,
                                      std::uint32_t readWidth)
{
    return CascadeConverter({readDepth, readWidth, writeDepth, writeWidth, 0, 0});
}

inline std::string wordText(const CascadeConverter& converter, CascadeConverter::MemoryPort port, std::uint32_t address)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(converter.getMemory(port)[address], NumGeneral::HEXADECIMAL, text);
    return text;
}

// Every word of the port as hexadecimal text, in address order.
inline std::vector<std::string> allWords(const CascadeConverter& converter, CascadeConverter::MemoryPort port)
{
    std::vector<std::string> words;
    for (std::uint32_t a = 0; a < converter.getMemory(port).getDataDepth(); ++a)
        words.push_back(wordText(converter, port, a));
    return words;
}

// The bytes run from the least significant up: {0x34, 0x12} in a 13-bit word reads as 1234.
inline void setWord(CascadeConverter& converter, CascadeConverter::MemoryPort port, std::uint32_t address,
                    const std::vector<std::uint8_t>& bytes)
{
    const unsigned width = converter.getMemory(port).getDataWidth();
    converter.getMemory(port)[address] = OrvaneUtils::UnlimitedVoid(bytes.data(), bytes.size(), width);
}

} // namespace ContentFileTest
