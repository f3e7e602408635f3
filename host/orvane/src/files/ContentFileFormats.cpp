#include "ContentFileFormats.h"

#include "CoeReader.h"
#include "CoeWriter.h"
#include "ContentFileReader.h"
#include "ContentFileWriter.h"
#include "IntelHexReader.h"
#include "IntelHexWordReader.h"
#include "IntelHexWordWriter.h"
#include "IntelHexWriter.h"
#include "MifReader.h"
#include "MifWriter.h"
#include "MotorolaSReader.h"
#include "MotorolaSWriter.h"
#include "NumGeneral.h"
#include "RawBinaryReader.h"
#include "RawBinaryWriter.h"
#include "VerilogMemBinaryReader.h"
#include "VerilogMemBinaryWriter.h"
#include "VerilogMemReader.h"
#include "VerilogMemWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <type_traits>
#include <vector>

namespace OrvaneCascade {

namespace {

using Addressing = ContentFileFormat::Addressing;

template <typename Reader>
std::unique_ptr<ContentFileReader> readerOf(std::istream& in, ContentRecordSink& sink)
{
    return std::make_unique<Reader>(in, sink);
}

template <typename Writer>
std::unique_ptr<ContentFileWriter> writerOf(const ContentWordSource& words, FileProgressObserver* observer,
                                            std::string header)
{
    if constexpr (std::is_constructible_v<Writer, const ContentWordSource&, FileProgressObserver*, std::string>)
        return std::make_unique<Writer>(words, observer, std::move(header));
    else
        return std::make_unique<Writer>(words, observer);
}

bool startsIntelHex(std::string_view start)
{
    return start.front() == ':';
}

bool startsMotorolaS(std::string_view start)
{
    return start.front() == 'S';
}

bool isVerilogDigit(char c)
{
    const int digit = NumGeneral::digitValue(c);
    return (digit >= 0 && digit < 16) || c == '_' || std::string_view("xXzZ").find(c) != std::string_view::npos;
}

// A $readmemh file starts with an address, a comment or a word; x and z are digits too,
// refused by the reader with what they mean. A first word that starts with a letter is judged
// whole, so that a keyword made of hexadecimal letters and others ("DEPTH") is left to its own
// format, while one that starts with a digit ("0G") is a word whose fault the reader names.
bool startsVerilogMem(std::string_view start)
{
    if (start.front() == '@' || start.starts_with("//") || start.starts_with("/*"))
        return true;
    const int first = NumGeneral::digitValue(start.front());
    if (first >= 0 && first < 10)
        return true;
    const auto wordEnd = std::find_if(start.begin(), start.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '/';
    });
    return std::all_of(start.begin(), wordEnd, isVerilogDigit);
}

// Detection tries the rows in this order. A format whose files share an extension with another's
// is not chosen by it, and one the content cannot tell has no recogniser.
constexpr std::array<ContentFileFormat, 8> kFormats{{
    {CascadeConverter::INTEL_HEX, "Intel-Hex", "hex ihex ihx", "hex", true, startsIntelHex, Addressing::BYTES, true,
     "Intel-Hex (*.hex *.ihex *.ihx)|*.hex;*.ihex;*.ihx", "Intel-Hex (hex)", readerOf<IntelHexReader>,
     writerOf<IntelHexWriter>},
    {CascadeConverter::MOTOROLA_S, "Motorola-S", "s srec s19 s28 s37 mot", "s", true, startsMotorolaS,
     Addressing::BYTES, true, "Motorola-S (*.s *.s19 *.s28 *.s37 *.srec *.mot)|*.s;*.s19;*.s28;*.s37;*.srec;*.mot",
     "Motorola-S (s)", readerOf<MotorolaSReader>, writerOf<MotorolaSWriter>},
    {CascadeConverter::VERILOG_MEM, "Verilog Memory", "mem", "mem", true, startsVerilogMem, Addressing::WORDS, false,
     "Verilog Memory (*.mem)|*.mem", "Verilog Memory (mem)", readerOf<VerilogMemReader>, writerOf<VerilogMemWriter>},
    {CascadeConverter::RAW_BINARY, "Raw Binary", "bin", "bin", true, nullptr, Addressing::BYTES, false,
     "Raw Binary (*.bin)|*.bin", "Raw Binary (bin)", readerOf<RawBinaryReader>, writerOf<RawBinaryWriter>},
    {CascadeConverter::MIF, "MIF", "mif", "mif", true, MifReader::startsMif, Addressing::WORDS, false,
     "MIF (*.mif)|*.mif", "MIF (mif)", readerOf<MifReader>, writerOf<MifWriter>},
    {CascadeConverter::COE, "COE", "coe", "coe", true, CoeReader::startsCoe, Addressing::WORDS, false,
     "COE (*.coe)|*.coe", "COE (coe)", readerOf<CoeReader>, writerOf<CoeWriter>},
    {CascadeConverter::VERILOG_MEM_BINARY, "Binary Verilog Memory", "memb", "mem", false, nullptr, Addressing::WORDS,
     false, "Binary Verilog Memory (*.mem)|*.mem", "Binary Verilog Memory (mem)", readerOf<VerilogMemBinaryReader>,
     writerOf<VerilogMemBinaryWriter>},
    {CascadeConverter::INTEL_HEX_WORDS, "Word-Addressed Intel-Hex", "hexw", "hex", false, nullptr, Addressing::WORDS,
     false, "Word-Addressed Intel-Hex (*.hex)|*.hex", "Word-Addressed Intel-Hex (hex)", readerOf<IntelHexWordReader>,
     writerOf<IntelHexWordWriter>},
}};

bool sameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasName(const ContentFileFormat& row, std::string_view word)
{
    bool found = false;
    forEachFormatName(row.names, [&](std::string_view name) { found = found || sameWord(name, word); });
    return found;
}

} // namespace

std::span<const ContentFileFormat> contentFileFormats()
{
    return kFormats;
}

const ContentFileFormat* findContentFileFormat(CascadeConverter::FileFormat format)
{
    const auto row = std::find_if(kFormats.begin(), kFormats.end(),
                                  [format](const ContentFileFormat& entry) { return entry.format == format; });
    return row == kFormats.end() ? nullptr : &*row;
}

const ContentFileFormat* contentFileFormatNamed(std::string_view word)
{
    const auto row = std::find_if(kFormats.begin(), kFormats.end(),
                                  [word](const ContentFileFormat& entry) { return hasName(entry, word); });
    return row == kFormats.end() ? nullptr : &*row;
}

CascadeConverter::FileFormat contentFileFormatOfExtension(std::string_view extension)
{
    for (const ContentFileFormat& row : kFormats)
        if (row.chosenByExtension && hasName(row, extension))
            return row.format;
    return CascadeConverter::UNKNOWN_FORMAT;
}

CascadeConverter::FileFormat contentFileFormatOfStart(std::string_view start)
{
    if (start.empty())
        return CascadeConverter::UNKNOWN_FORMAT;
    for (const ContentFileFormat& row : kFormats)
        if (row.recognises && row.recognises(start))
            return row.format;
    return CascadeConverter::UNKNOWN_FORMAT;
}

std::string recognisedFormatsText()
{
    std::vector<std::string_view> names;
    for (const ContentFileFormat& row : kFormats)
        if (row.recognises)
            names.push_back(row.name);
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            text += i + 1 == names.size() ? " or " : ", ";
        text += i == 0 ? withArticle(names[i]) : std::string(names[i]);
    }
    return text;
}

std::string withArticle(std::string_view name)
{
    const bool vowel = !name.empty() && std::string_view("AEIOUaeiou").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(name);
}

} // namespace OrvaneCascade
