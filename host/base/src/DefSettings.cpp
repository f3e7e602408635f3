#include "DefSettings.h"

#include <cstdlib>
#include <cstring>

int DefGetStrFL(const char* name, char* buffer, int size, const char* /*file*/, int /*line*/)
{
    if (!buffer || size <= 0)
        return 1;
    buffer[0] = '\0';
    const char* value = name ? std::getenv(name) : nullptr;
    // A variable set to nothing names no folder or prefix: it counts as not set.
    if (!value || !*value)
        return 1;
    const std::size_t length = std::strlen(value);
    if (length >= static_cast<std::size_t>(size))
        return 2;
    std::memcpy(buffer, value, length + 1);
    return 0;
}
