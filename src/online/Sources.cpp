#include "online/Sources.hpp"

#include <random>

namespace ff::online {

std::uint32_t Entropy::Below(std::uint32_t n) {
    // Draws that fall in the last, incomplete run of n are redrawn.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % n;
    std::uint32_t x = Next();
    while (x >= limit) x = Next();
    return x % n;
}

std::string Entropy::Hex(int bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(static_cast<std::size_t>(bytes) * 2);
    std::uint32_t word = 0;
    for (int i = 0; i < bytes; ++i) {
        if (i % 4 == 0) word = Next();
        const unsigned byte = word & 0xffu;
        word >>= 8;
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xfu];
    }
    return out;
}

std::uint32_t SystemEntropy::Next() {
    // One device for the process: opening it for every draw would cost a file each time.
    static std::random_device device;
    return device();
}

} // namespace ff::online
