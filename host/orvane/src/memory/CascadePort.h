#pragma once
// One port of a CascadeConverter: a view of the converter's bit image at the port's shape.
// It owns no content; reads and writes go to the converter that owns the port.

#include "OrvaneCascade.h"

#include <cstdint>

namespace OrvaneCascade {

class CascadePort final : public OrvaneMemory::MemoryInterface {
public:
    CascadePort(CascadeConverter& converter, CascadeConverter::MemoryPort port) : m_converter(converter), m_port(port) {}

    void eraseAllData() override;
    std::uint32_t getDataDepth() const override { return m_depth; }
    std::uint32_t getDataWidth() const override { return m_width; }

    // Set only by the converter when it builds or reshapes the ports.
    void setShape(std::uint32_t depth, std::uint32_t width)
    {
        m_depth = depth;
        m_width = width;
    }

protected:
    // Both throw std::out_of_range for an address at or beyond the depth.
    OrvaneUtils::UnlimitedVoid getData(std::uint32_t address) const override;
    void setData(std::uint32_t address, const OrvaneUtils::UnlimitedVoid& word) override;

private:
    void checkAddress(std::uint32_t address) const;

    CascadeConverter& m_converter;
    CascadeConverter::MemoryPort m_port;
    std::uint32_t m_depth = 1;
    std::uint32_t m_width = 1;
};

} // namespace OrvaneCascade
