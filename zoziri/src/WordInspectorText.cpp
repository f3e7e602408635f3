#include "WordInspectorText.h"

#include <vector>

namespace ZoziriEditor {

namespace {

// The word's low width bits, in ceil(width / 8) little-endian bytes.
std::vector<unsigned char> bitsOf(const OrvaneUtils::UnlimitedVoid& word)
{
    const unsigned width = word.getWidth();
    std::vector<unsigned char> bytes((width + 7) / 8, 0);
    const std::vector<unsigned char>& given = word.getBytes();
    for (std::size_t i = 0; i < bytes.size() && i < given.size(); ++i)
        bytes[i] = given[i];
    if (width % 8 != 0 && !bytes.empty())
        bytes.back() &= static_cast<unsigned char>((1u << (width % 8)) - 1);
    return bytes;
}

bool signBit(const std::vector<unsigned char>& bytes, unsigned width)
{
    return width > 0 && ((bytes[(width - 1) / 8] >> ((width - 1) % 8)) & 1) != 0;
}

// 2^width - value: the magnitude of a negative two's complement word.
std::vector<unsigned char> negated(std::vector<unsigned char> bytes, unsigned width)
{
    unsigned carry = 1;
    for (unsigned char& byte : bytes) {
        const unsigned sum = static_cast<unsigned char>(~byte) + carry;
        byte = static_cast<unsigned char>(sum);
        carry = sum >> 8;
    }
    return bitsOf(OrvaneUtils::UnlimitedVoid(bytes.data(), bytes.size(), width));
}

} // namespace

std::string WordInspectorText::hexadecimal(const OrvaneUtils::UnlimitedVoid& word)
{
    std::string text;
    OrvaneUtils::uvoidToNumString(word, NumGeneral::HEXADECIMAL, text);
    return text;
}

std::string WordInspectorText::unsignedDecimal(const OrvaneUtils::UnlimitedVoid& word)
{
    const std::vector<unsigned char> bytes = bitsOf(word);
    return OrvaneUtils::byteArrayToDecString(bytes.data(), bytes.size());
}

std::string WordInspectorText::signedDecimal(const OrvaneUtils::UnlimitedVoid& word)
{
    const std::vector<unsigned char> bytes = bitsOf(word);
    if (!signBit(bytes, word.getWidth()))
        return OrvaneUtils::byteArrayToDecString(bytes.data(), bytes.size());
    const std::vector<unsigned char> magnitude = negated(bytes, word.getWidth());
    return "-" + OrvaneUtils::byteArrayToDecString(magnitude.data(), magnitude.size());
}

} // namespace ZoziriEditor
