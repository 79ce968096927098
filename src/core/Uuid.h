#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// A 128-bit identifier. Its text form is the standard 8-4-4-4-12 hexadecimal
// form: written in upper case, read in either case.
class Uuid final {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // The nil identifier (all zero); real identifiers come from random() or parse().
    constexpr Uuid() = default;
    constexpr explicit Uuid(const Bytes& bytes)
        : m_bytes(bytes) {}

    // A version-4 (random) identifier from the operating system's random source.
    static Uuid random();
    // The identifier for exactly 36 characters of hexadecimal digits and hyphens in
    // the 8-4-4-4-12 layout; nothing for any other text (braces, spaces, missing hyphens).
    static std::optional<Uuid> parse(std::string_view text);

    std::string string() const;
    const Bytes& bytes() const { return m_bytes; }

    friend bool operator==(const Uuid&, const Uuid&) = default;
    friend std::strong_ordering operator<=>(const Uuid&, const Uuid&) = default;

private:
    Bytes m_bytes{};
};

} // namespace corvane
