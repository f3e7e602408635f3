#include "OrvaneCascade.h"

#include "BitImage.h"
#include "CascadePort.h"
#include "ContentFileIO.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>

namespace OrvaneCascade {

namespace {

using CascadeCalculator::UserLayerConfig;

std::uint64_t bytesForBits(std::uint64_t bits)
{
    return (bits + 7) / 8;
}

std::uint64_t writeBits(const UserLayerConfig& shape)
{
    return std::uint64_t{shape.writeDepth} * shape.writeWidth;
}

std::uint64_t readBits(const UserLayerConfig& shape)
{
    return std::uint64_t{shape.readDepth} * shape.readWidth;
}

// Calls fn(offset, length) for every maximal run of bits equal to value in [first, first + count),
// offsets relative to first.
template <typename Bits, typename Fn>
void forEachRun(const Bits& bits, std::uint64_t first, std::uint64_t count, bool value, Fn fn)
{
    std::uint64_t i = 0;
    while (i < count) {
        if (BitImage::testBit(bits, first + i) != value) {
            ++i;
            continue;
        }
        std::uint64_t end = i + 1;
        while (end < count && BitImage::testBit(bits, first + end) == value)
            ++end;
        fn(i, end - i);
        i = end;
    }
}

// Pages of the image hold a whole number of the wider port's words, so that no word of either
// port crosses a page, and as many as fit 64 KiB: an edit copies one such page. Page i of the
// written flags covers the units of image page i. A page of wideWidth * n bytes holds 8n wide
// words; n a multiple of 32 makes it a whole number of the writers' 16- and 32-byte records.
std::size_t pageBytesPerWideBit(std::uint32_t wideWidth)
{
    return std::max<std::size_t>(32, CopyOnWriteBytes::kMaxPageBytes / wideWidth / 32 * 32);
}

CopyOnWriteBytes imagePages(std::uint64_t bits, std::uint32_t wideWidth)
{
    return CopyOnWriteBytes(bytesForBits(bits), pageBytesPerWideBit(wideWidth) * wideWidth);
}

CopyOnWriteBytes writtenPages(std::uint64_t units, std::uint32_t wideWidth, std::uint32_t unitWidth)
{
    return CopyOnWriteBytes(bytesForBits(units), pageBytesPerWideBit(wideWidth) * (wideWidth / unitWidth));
}

} // namespace

CascadeConverter::CascadeConverter()
    : m_image(1), m_written(1), m_defaultUnit(0, 1),
      m_writePort(std::make_unique<CascadePort>(*this, WRITE_PORT)),
      m_readPort(std::make_unique<CascadePort>(*this, READ_PORT))
{
}

CascadeConverter::CascadeConverter(const CascadeCalculator::UserLayerConfig& requirements) : CascadeConverter()
{
    setRequirements(requirements);
    if (recalculate() != 1)
        throw std::invalid_argument("No two-port memory can be built with widths "
                                    + std::to_string(requirements.writeWidth) + " and "
                                    + std::to_string(requirements.readWidth));
}

CascadeConverter::CascadeConverter(const CascadeConverter& other)
    : m_image(other.m_image), m_written(other.m_written), m_unitWidth(other.m_unitWidth),
      m_defaultUnit(other.m_defaultUnit), m_requirements(other.m_requirements),
      m_writePort(std::make_unique<CascadePort>(*this, WRITE_PORT)),
      m_readPort(std::make_unique<CascadePort>(*this, READ_PORT))
{
    m_writePort->setShape(other.m_writePort->getDataDepth(), other.m_writePort->getDataWidth());
    m_readPort->setShape(other.m_readPort->getDataDepth(), other.m_readPort->getDataWidth());
}

CascadeConverter& CascadeConverter::operator=(const CascadeConverter& other)
{
    if (this == &other)
        return *this;
    m_image = other.m_image;
    m_written = other.m_written;
    m_unitWidth = other.m_unitWidth;
    m_defaultUnit = other.m_defaultUnit;
    m_requirements = other.m_requirements;
    m_writePort->setShape(other.m_writePort->getDataDepth(), other.m_writePort->getDataWidth());
    m_readPort->setShape(other.m_readPort->getDataDepth(), other.m_readPort->getDataWidth());
    return *this;
}

CascadeConverter::~CascadeConverter() = default;

bool operator==(const CascadeConverter& a, const CascadeConverter& b)
{
    const auto sameShape = [](const CascadePort& x, const CascadePort& y) {
        return x.getDataDepth() == y.getDataDepth() && x.getDataWidth() == y.getDataWidth();
    };
    return a.m_requirements == b.m_requirements && sameShape(*a.m_writePort, *b.m_writePort)
           && sameShape(*a.m_readPort, *b.m_readPort) && a.m_unitWidth == b.m_unitWidth
           && a.m_defaultUnit == b.m_defaultUnit && a.m_written == b.m_written && a.m_image == b.m_image;
}

OrvaneMemory::MemoryInterface& CascadeConverter::getMemory(MemoryPort port)
{
    return portOf(port);
}

const OrvaneMemory::MemoryInterface& CascadeConverter::getMemory(MemoryPort port) const
{
    return portOf(port);
}

CascadeConverter::ConfigStruct CascadeConverter::getConfig() const
{
    return ConfigStruct{m_requirements};
}

void CascadeConverter::setRequirements(const CascadeCalculator::UserLayerConfig& requirements)
{
    if (writeBits(requirements) != readBits(requirements))
        throw InvalidArgumentException(1, "Write depth * write width must equal read depth * read width");
    // Checked before the multiple rule, which must not divide by a zero width.
    if (validateDataDepth(requirements.writeDepth) != 1 || validateDataDepth(requirements.readDepth) != 1
        || validateDataWidth(requirements.writeWidth) != 1 || validateDataWidth(requirements.readWidth) != 1)
        throw InvalidArgumentException(3, "Depth or width outside the memory's limits");
    const auto [narrow, wide] = std::minmax(requirements.writeWidth, requirements.readWidth);
    if (wide % narrow != 0)
        throw InvalidArgumentException(2, "One width must be a multiple of the other");
    m_requirements = requirements;
}

int CascadeConverter::recalculate()
{
    const auto [narrow, wide] = std::minmax(m_requirements.writeWidth, m_requirements.readWidth);
    // Block RAM ports differ only by powers of two.
    if (wide % narrow != 0 || !std::has_single_bit(wide / narrow))
        return 0;
    const bool sameShape = m_writePort->getDataDepth() == m_requirements.writeDepth
                           && m_writePort->getDataWidth() == m_requirements.writeWidth
                           && m_readPort->getDataDepth() == m_requirements.readDepth
                           && m_readPort->getDataWidth() == m_requirements.readWidth;
    if (!sameShape)
        reshape();
    return 1;
}

int CascadeConverter::validateDataDepth(std::uint32_t depth)
{
    return depth == 0 ? 3 : depth > kMaxDepth ? 2 : 1;
}

int CascadeConverter::validateDataWidth(std::uint32_t width)
{
    return width == 0 ? 3 : width > kMaxWidth ? 2 : 1;
}

OrvaneUtils::UnlimitedVoid CascadeConverter::getDefaultWord(MemoryPort port) const
{
    const std::uint32_t width = portOf(port).getDataWidth();
    std::array<std::uint8_t, kMaxWordBytes> word{};
    BitImage::fillRepeated(word, 0, width, m_defaultUnit.getBytes(), m_unitWidth);
    return OrvaneUtils::UnlimitedVoid(word.data(), bytesForBits(width), width);
}

int CascadeConverter::validateDefaultWord(const OrvaneUtils::UnlimitedVoid& word, MemoryPort port) const
{
    const std::uint32_t width = portOf(port).getDataWidth();
    if (word.hasBitsAbove(width))
        return DEFAULT_TOO_LARGE;
    if (width == m_unitWidth)
        return DEFAULT_VALID;
    std::array<std::uint8_t, kMaxWordBytes> repeated{};
    BitImage::fillRepeated(repeated, 0, width, word.getBytes(), m_unitWidth);
    const OrvaneUtils::UnlimitedVoid asGiven(word.getBytes().data(), word.getBytes().size(), width);
    const OrvaneUtils::UnlimitedVoid asRepeated(repeated.data(), repeated.size(), width);
    return asGiven == asRepeated ? DEFAULT_VALID : DEFAULT_NOT_REPEATING;
}

void CascadeConverter::setDefaultWord(const OrvaneUtils::UnlimitedVoid& word, MemoryPort port)
{
    if (validateDefaultWord(word, port) != DEFAULT_VALID)
        throw std::invalid_argument("Not a default word of the port: it must fit the port's width and, on the "
                                    "wider port, repeat one word of the narrower port");
    m_defaultUnit = OrvaneUtils::UnlimitedVoid(word.getBytes().data(), word.getBytes().size(), m_unitWidth);
}

int CascadeConverter::readAll(const InputFileDescriptionStruct& input, MemoryPort port, FileProgressObserver* observer)
{
    return ContentFileIO::readAll(*this, input, port, observer);
}

int CascadeConverter::writeAll(const OutputFileDescriptionStruct& output, MemoryPort port,
                               FileProgressObserver* observer) const
{
    return ContentFileIO::writeAll(*this, output, port, observer);
}

int CascadeConverter::predictOutputFiles(const OutputFileDescriptionStruct& output,
                                         std::vector<FileContentDescriptionStruct>* files) const
{
    return ContentFileIO::predictOutputFiles(output, files);
}

const CascadeConverter::FileStatusInfo& CascadeConverter::getLastFileStatus()
{
    return ContentFileIO::lastStatus();
}

int CascadeConverter::validateInputFile(std::istream& in, FileProgressObserver* observer)
{
    return ContentFileIO::validateInputFile(in, observer);
}

CascadeConverter::FileFormat CascadeConverter::detectFileFormat(std::istream& in)
{
    return ContentFileIO::detectFileFormat(in);
}

std::string CascadeConverter::getFormatNameString(FileFormat format)
{
    return ContentFileIO::getFormatNameString(format);
}

std::string CascadeConverter::getFileExtensionString(FileFormat format)
{
    return ContentFileIO::getFileExtensionString(format);
}

CascadeConverter::WordPlace CascadeConverter::placeOf(MemoryPort port, std::uint32_t address) const
{
    const std::uint32_t width = portOf(port).getDataWidth();
    const std::uint64_t pageBits = 8 * std::uint64_t{m_image.pageBytes()};
    const std::uint64_t imageBit = std::uint64_t{address} * width;
    const std::uint64_t firstBit = imageBit % pageBits;
    return {width, unitsPerWord(port), static_cast<std::size_t>(imageBit / pageBits), firstBit, firstBit / m_unitWidth};
}

void CascadeConverter::readWord(MemoryPort port, std::uint32_t address, std::uint8_t* out) const
{
    const auto [width, units, page, firstBit, firstUnit] = placeOf(port, address);
    const std::span<std::uint8_t> word(out, bytesForBits(width));
    std::fill(word.begin(), word.end(), 0);
    const std::span<const std::uint8_t> image = m_image.page(page);
    const std::span<const std::uint8_t> written = m_written.page(page);
    if (BitImage::allBitsSet(written, firstUnit, units)) {
        BitImage::copyBits(word, 0, image, firstBit, width);
        return;
    }
    BitImage::fillRepeated(word, 0, width, m_defaultUnit.getBytes(), m_unitWidth);
    // A structured binding is captured by a copy of its own: not every compiler captures one.
    forEachRun(written, firstUnit, units, true, [&, start = firstBit](std::uint64_t offset, std::uint64_t length) {
        BitImage::copyBits(word, offset * m_unitWidth, image, start + offset * m_unitWidth, length * m_unitWidth);
    });
}

void CascadeConverter::writeWord(MemoryPort port, std::uint32_t address, const std::uint8_t* bytes, std::size_t count)
{
    const auto [width, units, page, firstBit, firstUnit] = placeOf(port, address);
    BitImage::copyBits(m_image.mutablePage(page), firstBit, std::span<const std::uint8_t>(bytes, count), 0, width);
    // Flags already set stay shared: a loaded memory's edits copy no page of them.
    if (!BitImage::allBitsSet(m_written.page(page), firstUnit, units))
        BitImage::setBits(m_written.mutablePage(page), firstUnit, units, true);
}

void CascadeConverter::eraseContent()
{
    m_image.clear();
    m_written.clear();
}

CascadePort& CascadeConverter::portOf(MemoryPort port) const
{
    switch (port) {
    case WRITE_PORT:
        return *m_writePort;
    case READ_PORT:
        return *m_readPort;
    }
    throw std::invalid_argument("EXCEPTION: Invalid memory port!");
}

std::uint32_t CascadeConverter::unitsPerWord(MemoryPort port) const
{
    return portOf(port).getDataWidth() / m_unitWidth;
}

void CascadeConverter::reshape()
{
    const std::uint32_t oldUnitWidth = m_unitWidth;
    const std::uint64_t oldBits = std::uint64_t{m_writePort->getDataDepth()} * m_writePort->getDataWidth();
    const std::uint32_t newUnitWidth = std::min(m_requirements.writeWidth, m_requirements.readWidth);
    const std::uint64_t newBits = writeBits(m_requirements);
    const std::uint64_t newUnits = newBits / newUnitWidth;
    const std::uint64_t keptBits = std::min(oldBits, newBits);
    const std::uint64_t keptOldUnits = (keptBits + oldUnitWidth - 1) / oldUnitWidth;

    const std::uint32_t newWideWidth = std::max(m_requirements.writeWidth, m_requirements.readWidth);
    CopyOnWriteBytes image = imagePages(newBits, newWideWidth);
    // A memory holding nothing keeps its new image untouched: a fresh largest RAM costs no memory.
    if (BitImage::anyBitSet(m_written, 0, keptOldUnits)) {
        const std::uint64_t pageBits = 8 * std::uint64_t{image.pageBytes()};
        for (std::size_t page = 0; page * pageBits < keptBits; ++page)
            BitImage::copyBits(image.mutablePage(page), 0, m_image, page * pageBits,
                               std::min(pageBits, keptBits - page * pageBits));
        // Unwritten old units take the old default, so that a new unit that also covers written
        // bits reads as the memory read before. Filled in the new image: the old one may be shared.
        forEachRun(m_written, 0, keptOldUnits, false, [&](std::uint64_t offset, std::uint64_t length) {
            for (std::uint64_t unit = offset; unit < offset + length; ++unit) {
                const std::uint64_t first = unit * oldUnitWidth;
                BitImage::copyBits(image, first, m_defaultUnit.getBytes(), 0,
                                   std::min<std::uint64_t>(oldUnitWidth, keptBits - first));
            }
        });
    }

    CopyOnWriteBytes written = writtenPages(newUnits, newWideWidth, newUnitWidth);
    forEachRun(m_written, 0, keptOldUnits, true, [&](std::uint64_t offset, std::uint64_t length) {
        const std::uint64_t firstBit = offset * oldUnitWidth;
        const std::uint64_t endBit = std::min((offset + length) * oldUnitWidth, keptBits);
        const std::uint64_t firstNewUnit = firstBit / newUnitWidth;
        const std::uint64_t lastNewUnit = (endBit - 1) / newUnitWidth;
        BitImage::setBits(written, firstNewUnit, lastNewUnit - firstNewUnit + 1, true);
    });

    std::array<std::uint8_t, kMaxWordBytes> unit{};
    BitImage::fillRepeated(unit, 0, newUnitWidth, m_defaultUnit.getBytes(), oldUnitWidth);

    m_image.swap(image);
    m_written.swap(written);
    m_unitWidth = newUnitWidth;
    m_defaultUnit = OrvaneUtils::UnlimitedVoid(unit.data(), bytesForBits(newUnitWidth), newUnitWidth);
    m_writePort->setShape(m_requirements.writeDepth, m_requirements.writeWidth);
    m_readPort->setShape(m_requirements.readDepth, m_requirements.readWidth);
}

} // namespace OrvaneCascade
