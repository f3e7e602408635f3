#pragma once
// A byte buffer whose copies share one store until one of them changes it: copying and
// assigning cost nothing, the first write to a shared store copies it. Reads never copy
// and take no lock. Like a std::vector, one object is not for several threads at once;
// copies that share a store may live on different threads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace OrvaneCascade {

class CopyOnWriteBytes {
public:
    explicit CopyOnWriteBytes(std::size_t size = 0);
    // Declared so that a move shares as a copy does and never leaves an object without a store.
    CopyOnWriteBytes(const CopyOnWriteBytes&) = default;
    CopyOnWriteBytes& operator=(const CopyOnWriteBytes&) = default;

    std::span<const std::uint8_t> bytes() const noexcept { return {m_store->data, m_store->size}; }
    std::size_t size() const noexcept { return m_store->size; }
    // The bytes to change; copies the store first when another object shares it.
    std::span<std::uint8_t> mutableBytes();
    // Every byte to value; a shared store is left to the others, not copied.
    void fill(std::uint8_t value);
    void swap(CopyOnWriteBytes& other) noexcept { m_store.swap(other.m_store); }

private:
    // Zeroed by calloc, so that the pages of a large fresh or erased image cost nothing until
    // they are written.
    struct Store {
        explicit Store(std::size_t bytes);
        Store(const Store& other);
        Store& operator=(const Store&) = delete;
        ~Store();
        std::uint8_t* data;
        std::size_t size;
    };

    std::shared_ptr<Store> m_store;
};

} // namespace OrvaneCascade
