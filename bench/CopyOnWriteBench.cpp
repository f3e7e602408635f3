// The saved copy behind the editor's Cancel on the largest RAM: how long the first edit after
// the copy takes, how much memory edits all over the RAM cost, and whether assigning the copy
// back after the edits and a Reset restores every bit. Usage: copy_on_write_bench FILE.hex,
// FILE holding the whole RAM (1,048,575 words of 576 bits).

#include "ProcessMemory.h"

#include "OrvaneCascade.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using OrvaneCascade::CascadeConverter;
using OrvaneUtils::UnlimitedVoid;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kDepth = CascadeConverter::kMaxDepth;
constexpr std::uint32_t kWidth = CascadeConverter::kMaxWidth;
constexpr double kImageBytes = double{kDepth} * kWidth / 8;

using ZoziriBench::resetPeak;
using ZoziriBench::statusKib;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every word of the write port, read under the given default: a change in content, or in
// which words count as written, changes the digest.
std::uint64_t digest(CascadeConverter& converter, std::uint8_t defaultByte)
{
    const UnlimitedVoid saved = converter.getDefaultWord(CascadeConverter::WRITE_PORT);
    const std::vector<std::uint8_t> unit(kWidth / 8, defaultByte);
    converter.setDefaultWord(UnlimitedVoid(unit.data(), unit.size(), kWidth), CascadeConverter::WRITE_PORT);
    std::uint64_t hash = 14695981039346656037ull;
    const auto& memory = converter.getMemory(CascadeConverter::WRITE_PORT);
    for (std::uint32_t a = 0; a < kDepth; ++a) {
        const UnlimitedVoid word = memory[a];
        for (std::uint8_t byte : word.getBytes())
            hash = (hash ^ byte) * 1099511628211ull;
    }
    converter.setDefaultWord(saved, CascadeConverter::WRITE_PORT);
    return hash;
}

void edit(CascadeConverter& converter, std::uint32_t address, std::mt19937& random)
{
    std::vector<std::uint8_t> bytes(kWidth / 8);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(random());
    converter.getMemory(CascadeConverter::WRITE_PORT)[address] = UnlimitedVoid(bytes.data(), bytes.size(), kWidth);
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: copy_on_write_bench FILE.hex\n");
        return 2;
    }
    const long baseKib = statusKib("VmRSS:");
    CascadeConverter converter({kDepth, kWidth, kDepth, kWidth, 0, 0});
    const Clock::time_point loadStart = Clock::now();
    if (converter.readAll({argv[1], CascadeConverter::INTEL_HEX}, CascadeConverter::WRITE_PORT) != CascadeConverter::FILE_SUCCESS) {
        std::fprintf(stderr, "%s\n", CascadeConverter::getLastFileStatus().text.c_str());
        return 1;
    }
    std::printf("Largest RAM %u x %u bits, image %.0f bytes, loaded in %.0f ms\n", kDepth, kWidth, kImageBytes,
                millisecondsSince(loadStart));
    const std::uint64_t before[] = {digest(converter, 0x00), digest(converter, 0xA5)};
    std::mt19937 random(7);

    // The editor copies the converter when it opens; each round takes a fresh copy and times
    // the first edit after it, which is the one that used to copy the whole image.
    std::vector<double> firstEdits;
    for (int round = 0; round < 25; ++round) {
        const CascadeConverter saved(converter);
        const auto address = static_cast<std::uint32_t>(random() % kDepth);
        const Clock::time_point start = Clock::now();
        edit(converter, address, random);
        firstEdits.push_back(millisecondsSince(start));
        converter = saved;
    }
    std::sort(firstEdits.begin(), firstEdits.end());
    const double firstEdit = firstEdits[firstEdits.size() / 2];
    std::printf("first edit after the saved copy: median %.3f ms, slowest %.3f ms of %zu   goal < 1 ms: %s\n", firstEdit,
                firstEdits.back(), firstEdits.size(), verdict(firstEdit < 1.0));

    const CascadeConverter saved(converter);
    // Memory above what the process held before the RAM existed, at its peak.
    resetPeak();
    constexpr std::uint32_t kEdits = 1000;
    for (std::uint32_t i = 0; i < kEdits; ++i)
        edit(converter, static_cast<std::uint32_t>(std::uint64_t{i} * kDepth / kEdits), random);
    const double scattered = static_cast<double>(statusKib("VmHWM:") - baseKib) * 1024.0 / kImageBytes;
    std::printf("peak memory after %u edits spread over the whole RAM: %.2fx the image   goal <= 2x: %s\n", kEdits,
                scattered, verdict(scattered <= 2.0));
    for (std::uint32_t a = 0; a < kDepth; a += 64)
        edit(converter, a, random);
    const double everyPage = static_cast<double>(statusKib("VmHWM:") - baseKib) * 1024.0 / kImageBytes;
    std::printf("peak memory after editing every page as well: %.2fx the image (the saved copy keeps each old page)\n",
                everyPage);

    converter.getMemory(CascadeConverter::WRITE_PORT).eraseAllData();
    edit(converter, 12345, random);
    const Clock::time_point cancelStart = Clock::now();
    converter = saved;
    const double cancel = millisecondsSince(cancelStart);
    const bool restored = digest(converter, 0x00) == before[0] && digest(converter, 0xA5) == before[1];
    std::printf("Cancel after the edits and a Reset: %.3f ms, restored bit for bit: %s   goal: %s\n", cancel,
                restored ? "yes" : "no", verdict(restored));
    std::printf("memory after Cancel: %.2fx the image\n", static_cast<double>(statusKib("VmRSS:") - baseKib) * 1024.0 / kImageBytes);
    return restored ? 0 : 1;
}
