#pragma once
// What every reader's fuzz target does with an input: read it as a content file into
// memories of whole-byte, odd and the widest words, then commit what was read. A fault
// the reader reports is the expected outcome; a crash, a hang or a sanitizer report is not.

#include "ContentFileReader.h"
#include "ContentImageSink.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace OrvaneCascade {

inline int fuzzReader(CascadeConverter::FileFormat format, const std::uint8_t* data, std::size_t size)
{
    struct Shape {
        std::uint32_t depth;
        std::uint32_t width;
    };
    static constexpr Shape kShapes[] = {{4096, 8}, {2048, 12}, {64, 576}};
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const Shape& shape : kShapes) {
        std::istringstream in(text);
        CopyOnWriteBytes image((std::uint64_t{shape.depth} * shape.width + 7) / 8);
        ContentImageSink sink(image, shape.depth, shape.width);
        const auto reader = ContentFileReader::create(format, in, sink);
        try {
            reader->read();
        } catch (const ContentFileError&) {
            continue;
        }
        CopyOnWriteBytes written((shape.depth + 7) / 8);
        const std::vector<std::uint8_t> defaultWord((shape.width + 7) / 8, 0xA5);
        sink.commit(written, shape.width, defaultWord);
    }
    return 0;
}

} // namespace OrvaneCascade
