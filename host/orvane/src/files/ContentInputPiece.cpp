#include "ContentInputPiece.h"

#include "ContentPieceSource.h"

#include <algorithm>
#include <cstring>

namespace OrvaneCascade {

ContentInputPiece::int_type ContentInputPiece::underflow()
{
    if (gptr() == egptr()) {
        const std::size_t got = m_source.readAt(m_next, m_held, sizeof m_held);
        m_next += got;
        m_reachedEnd = m_reachedEnd || got < sizeof m_held;
        setg(m_held, m_held, m_held + got);
        if (got == 0)
            return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
}

std::streamsize ContentInputPiece::xsgetn(char* out, std::streamsize count)
{
    const auto wanted = static_cast<std::size_t>(count);
    const std::size_t held = std::min(wanted, static_cast<std::size_t>(egptr() - gptr()));
    if (held != 0) {
        std::memcpy(out, gptr(), held);
        gbump(static_cast<int>(held));
    }
    const std::size_t got = m_source.readAt(m_next, out + held, wanted - held);
    m_next += got;
    m_reachedEnd = m_reachedEnd || got < wanted - held;
    return static_cast<std::streamsize>(held + got);
}

} // namespace OrvaneCascade
