#include "CascadePort.h"

#include <array>
#include <stdexcept>
#include <string>

namespace OrvaneCascade {

void CascadePort::eraseAllData()
{
    m_converter.eraseContent();
}

OrvaneUtils::UnlimitedVoid CascadePort::getData(std::uint32_t address) const
{
    checkAddress(address);
    std::array<std::uint8_t, CascadeConverter::kMaxWordBytes> buffer{};
    m_converter.readWord(m_port, address, buffer.data());
    return OrvaneUtils::UnlimitedVoid(buffer.data(), (m_width + 7) / 8, m_width);
}

void CascadePort::setData(std::uint32_t address, const OrvaneUtils::UnlimitedVoid& word)
{
    checkAddress(address);
    m_converter.writeWord(m_port, address, word.getBytes().data(), word.getBytes().size());
}

void CascadePort::checkAddress(std::uint32_t address) const
{
    if (address >= m_depth)
        throw std::out_of_range("Address " + std::to_string(address) + " beyond the port's depth "
                                + std::to_string(m_depth));
}

} // namespace OrvaneCascade
