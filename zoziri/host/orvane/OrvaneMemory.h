#pragma once
// One port of a memory: a word-addressed store of a fixed depth and width.

#include "OrvaneUtils.h"

#include <cstdint>

namespace OrvaneMemory {

class MemoryInterface {
public:
    // What operator[] gives: reads through getData, assignment stores through setData.
    class WordReference {
    public:
        WordReference(MemoryInterface& memory, std::uint32_t address) : m_memory(memory), m_address(address) {}
        operator OrvaneUtils::UnlimitedVoid() const { return m_memory.getData(m_address); }
        WordReference& operator=(const OrvaneUtils::UnlimitedVoid& word)
        {
            m_memory.setData(m_address, word);
            return *this;
        }

    private:
        MemoryInterface& m_memory;
        std::uint32_t m_address;
    };

    MemoryInterface() = default;
    MemoryInterface(const MemoryInterface&) = delete;
    MemoryInterface& operator=(const MemoryInterface&) = delete;
    virtual ~MemoryInterface() = default;

    // 1 valid; 2 too large (bits set above the width).
    virtual int validateMemData(const OrvaneUtils::UnlimitedVoid& word) const;
    WordReference operator[](std::uint32_t address) { return WordReference(*this, address); }
    OrvaneUtils::UnlimitedVoid operator[](std::uint32_t address) const { return getData(address); }
    virtual void eraseAllData() = 0;
    virtual std::uint32_t getDataDepth() const = 0;
    virtual std::uint32_t getDataWidth() const = 0;

protected:
    // Address below the depth; getData gives a word of the port's width.
    virtual OrvaneUtils::UnlimitedVoid getData(std::uint32_t address) const = 0;
    // Stores the low width bits of the word.
    virtual void setData(std::uint32_t address, const OrvaneUtils::UnlimitedVoid& word) = 0;
};

} // namespace OrvaneMemory
