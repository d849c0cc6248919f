/*
 * Turns a zlib stream back into the bytes it holds. zlib_inflate checks the header, then walks the
 * blocks with one BitReader, so each block starts at the bit where the previous one stopped, and
 * appends to one output vector that doubles as the history for back-references. The fixed and
 * dynamic handlers only prepare two Huffman codes and hand over to inflate_codes. A handler
 * returns an empty optional for success and a text for failure; the first failure ends the decode,
 * and output is returned only once the checksum matches.
 */
#include "context/generate/inflate.h"

#include <array>
#include <cstddef>
#include <optional>

namespace palvenor::generate {

namespace {

using Error = std::unexpected<std::string>;

// Longest code length accepted. The tables indexed by length have slots 0 to 15, so a larger
// length would index past them.
constexpr int max_code_bits = 15;

// Reads DEFLATE's bit stream: bits are taken from the least significant end of each byte.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> in)
        : in_(in) {}

    // The next `count` bits as a number, first bit lowest; absent past the end.
    std::optional<std::uint32_t> bits(int count) {
        // A count of 0 yields 0 without touching the input, which codes with no extra bits rely
        // on.
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            if (byte_ >= in_.size()) {
                return std::nullopt;
            }
            // From a fresh byte 0x05, bits(1) gives 1, then bits(2) reads 0 and 1 and gives 2.
            value |= static_cast<std::uint32_t>((in_[byte_] >> bit_) & 1U) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++byte_;
            }
        }
        return value;
    }

    // On a byte boundary this does nothing, so no whole byte is lost.
    void skip_to_byte() {
        if (bit_ != 0) {
            bit_ = 0;
            ++byte_;
        }
    }

    // A byte position is exact only on a byte boundary; otherwise it names the partly read byte.
    std::size_t byte_position() const { return byte_; }
    void advance_bytes(std::size_t count) { byte_ += count; }
    std::span<const std::uint8_t> input() const { return in_; }

private:
    std::span<const std::uint8_t> in_;
    std::size_t byte_ = 0;
    int bit_ = 0;
};

// A canonical Huffman code, decoded one bit at a time from the code lengths.
class Huffman {
public:
    // Fails for an over-subscribed set of lengths.
    static std::optional<Huffman> from_lengths(std::span<const std::uint8_t> lengths) {
        Huffman code;
        for (const auto length : lengths) {
            ++code.count_[length];
        }
        code.count_[0] = 0;
        int left = 1;
        for (int bits = 1; bits <= max_code_bits; ++bits) {
            // `left` is the number of unassigned codes at this length; each one splits in two when
            // a bit is added. Lengths 1, 1, 1 give 2 - 3 = -1 and are refused; 1, 2, 2 end at 0. A
            // positive remainder is accepted, and decode reports the unused patterns.
            left = left * 2 - code.count_[bits];
            if (left < 0) {
                return std::nullopt;
            }
        }
        std::array<std::uint16_t, max_code_bits + 1> offset{};
        for (int bits = 1; bits < max_code_bits; ++bits) {
            // Each length's symbols form one run in symbol_, and offset is where the run starts.
            // Lengths {2, 1, 2} give offset[2] = 1 and symbol_ = {1, 0, 2}.
            offset[bits + 1] = static_cast<std::uint16_t>(offset[bits] + code.count_[bits]);
        }
        code.symbol_.resize(lengths.size());
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != 0) {
                // Going through symbols in ascending order keeps each run in canonical order,
                // which decode depends on.
                code.symbol_[offset[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
            }
        }
        return code;
    }

    // `first` is the lowest code of the current length and `index` its place in symbol_. With
    // lengths {2, 1, 2}, the bits 1, 1 miss at length 1, then give code 3 against first 2 and
    // index 1, so symbol_[2] = 2.
    std::optional<std::uint16_t> decode(BitReader& reader) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int bits = 1; bits <= max_code_bits; ++bits) {
            const auto bit = reader.bits(1);
            if (!bit) {
                return std::nullopt;
            }
            code |= static_cast<int>(*bit);
            const int count = count_[bits];
            if (code - count < first) {
                return symbol_[static_cast<std::size_t>(index + (code - first))];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        // Reached when no code matches in 15 bits, as with an incomplete or empty code.
        return std::nullopt;
    }

private:
    std::array<std::uint16_t, max_code_bits + 1> count_{};
    std::vector<std::uint16_t> symbol_;
};

// Entry i belongs to symbol 257 + i; the copy length is the base plus the value of that many extra
// bits.
constexpr std::array<std::uint16_t, 29> length_base{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                    15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                    67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> length_extra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                    2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Indexed by distance symbol: symbol 4 has base 5 and one extra bit, so it covers distances 5 and
// 6.
constexpr std::array<std::uint16_t, 30> distance_base{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> distance_extra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                      4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                      9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

std::optional<std::string> inflate_stored(BitReader& reader, std::vector<std::uint8_t>& out) {
    // The length fields start on a byte boundary; the bits left over after the block header are
    // padding.
    reader.skip_to_byte();
    const auto length = reader.bits(16);
    const auto complement = reader.bits(16);
    // The second field is the complement of the first: 0x0005 must be followed by 0xFFFA.
    if (!length || !complement || (*length ^ 0xFFFFU) != *complement) {
        return "stored block with a bad length";
    }
    const auto in = reader.input();
    // The position never exceeds the input size here, so the subtraction cannot wrap.
    if (in.size() - reader.byte_position() < *length) {
        return "stored block runs past the end";
    }
    const auto start = in.begin() + static_cast<std::ptrdiff_t>(reader.byte_position());
    out.insert(out.end(), start, start + *length);
    reader.advance_bytes(*length);
    return std::nullopt;
}

std::optional<std::string> inflate_codes(BitReader& reader, const Huffman& literals,
                                         const Huffman& distances, std::vector<std::uint8_t>& out) {
    for (;;) {
        const auto symbol = literals.decode(reader);
        if (!symbol) {
            return "bad literal or length code";
        }
        if (*symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(*symbol));
            continue;
        }
        if (*symbol == 256) {
            return std::nullopt;
        }
        // Symbols up to 256 are already handled, so this cannot wrap.
        const std::size_t length_index = *symbol - 257U;
        // The fixed code can yield symbols 286 and 287, which have no table entry.
        if (length_index >= length_base.size()) {
            return "bad length code";
        }
        // The stream order is length extra bits, distance code, distance extra bits; reading them
        // otherwise would misalign everything after.
        const auto length_bits = reader.bits(length_extra[length_index]);
        const auto distance_symbol = distances.decode(reader);
        if (!length_bits || !distance_symbol || *distance_symbol >= distance_base.size()) {
            return "bad distance code";
        }
        const auto distance_bits = reader.bits(distance_extra[*distance_symbol]);
        if (!distance_bits) {
            return "stream ends inside a distance";
        }
        const std::size_t length = length_base[length_index] + *length_bits;
        const std::size_t distance = distance_base[*distance_symbol] + *distance_bits;
        if (distance > out.size()) {
            return "distance reaches before the start";
        }
        // Source and target may overlap, so bytes are copied one at a time: "ab" with distance 2
        // and length 5 becomes "abababa". The index stays right because out grows with each step.
        for (std::size_t i = 0; i < length; ++i) {
            out.push_back(out[out.size() - distance]);
        }
    }
}

std::optional<std::string> inflate_fixed(BitReader& reader, std::vector<std::uint8_t>& out) {
    std::array<std::uint8_t, 288> literal_lengths{};
    for (std::size_t symbol = 0; symbol < literal_lengths.size(); ++symbol) {
        // These lengths use up the code space exactly, so from_lengths cannot fail and its result
        // is dereferenced unchecked below.
        literal_lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    std::array<std::uint8_t, 30> distance_lengths{};
    // Thirty of the 32 five-bit patterns are assigned; the other two fail in decode.
    distance_lengths.fill(5);
    return inflate_codes(reader, *Huffman::from_lengths(literal_lengths),
                         *Huffman::from_lengths(distance_lengths), out);
}

std::optional<std::string> inflate_dynamic(BitReader& reader, std::vector<std::uint8_t>& out) {
    const auto literal_count = reader.bits(5);
    const auto distance_count = reader.bits(5);
    const auto length_code_count = reader.bits(4);
    if (!literal_count || !distance_count || !length_code_count) {
        return "stream ends in a block header";
    }
    const std::size_t literals = *literal_count + 257U;
    const std::size_t distances = *distance_count + 1U;
    constexpr std::array<std::uint8_t, 19> length_code_order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                             11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> length_code_lengths{};
    // At most 15 + 4 = 19 entries are read, the size of the order table. Lengths not sent stay 0,
    // meaning no code.
    for (std::size_t i = 0; i < *length_code_count + 4U; ++i) {
        const auto length = reader.bits(3);
        if (!length) {
            return "stream ends in the code lengths";
        }
        length_code_lengths[length_code_order[i]] = static_cast<std::uint8_t>(*length);
    }
    const auto length_code = Huffman::from_lengths(length_code_lengths);
    if (!length_code) {
        return "bad code-length code";
    }
    std::vector<std::uint8_t> lengths;
    // Both alphabets' lengths come as one sequence, so a repeat may cross from the literals into
    // the distances.
    while (lengths.size() < literals + distances) {
        const auto symbol = length_code->decode(reader);
        if (!symbol) {
            return "bad code length";
        }
        if (*symbol < 16) {
            lengths.push_back(static_cast<std::uint8_t>(*symbol));
            continue;
        }
        if (*symbol == 16 && lengths.empty()) {
            return "repeat with no previous length";
        }
        const std::uint8_t value = *symbol == 16 ? lengths.back() : 0;
        // Symbol 16 repeats the previous length 3 to 6 times, 17 writes 3 to 10 zeros and 18
        // writes 11 to 138. Symbol 18 with extra value 5 gives 16 zeros.
        const int extra_bits = *symbol == 16 ? 2 : *symbol == 17 ? 3 : 7;
        const std::uint32_t base = *symbol == 16 ? 3 : *symbol == 17 ? 3 : 11;
        const auto extra = reader.bits(extra_bits);
        if (!extra) {
            return "stream ends in a repeat";
        }
        lengths.insert(lengths.end(), base + *extra, value);
    }
    // The final repeat can overshoot the total.
    if (lengths.size() != literals + distances) {
        return "code lengths overrun the alphabets";
    }
    const std::span<const std::uint8_t> all(lengths);
    const auto literal_code = Huffman::from_lengths(all.first(literals));
    const auto distance_code = Huffman::from_lengths(all.subspan(literals));
    if (!literal_code || !distance_code) {
        return "bad literal or distance code lengths";
    }
    return inflate_codes(reader, *literal_code, *distance_code, out);
}

std::uint32_t adler32(std::span<const std::uint8_t> data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const auto byte : data) {
        // Reducing at every step keeps both sums below 65521, so b fits the upper 16 bits. Empty
        // data gives 1; the single byte 0x61 gives 0x00620062.
        a = (a + byte) % 65521U;
        b = (b + a) % 65521U;
    }
    return (b << 16) | a;
}

} // namespace

std::expected<std::vector<std::uint8_t>, std::string>
zlib_inflate(std::span<const std::uint8_t> in) {
    // Six bytes are the header and checksum alone. The header read as a big-endian number must
    // divide by 31: 0x78 0x9C is 30876 = 31 * 996.
    if (in.size() < 6 || (in[0] & 0x0FU) != 8 || ((in[0] << 8) | in[1]) % 31 != 0 ||
        (in[1] & 0x20U) != 0) {
        return Error("not a zlib stream of DEFLATE data without a preset dictionary");
    }
    // The checksum is kept out of the reader, so a truncated block cannot consume it as data.
    BitReader reader(in.subspan(2, in.size() - 6));
    std::vector<std::uint8_t> out;
    for (bool last = false; !last;) {
        const auto final_bit = reader.bits(1);
        const auto type = reader.bits(2);
        if (!final_bit || !type) {
            return Error("stream ends before its last block");
        }
        last = *final_bit == 1;
        std::optional<std::string> failure;
        switch (*type) {
        case 0:
            failure = inflate_stored(reader, out);
            break;
        case 1:
            failure = inflate_fixed(reader, out);
            break;
        case 2:
            failure = inflate_dynamic(reader, out);
            break;
        default:
            failure = "reserved block type";
        }
        if (failure) {
            return Error(*failure);
        }
    }
    const auto trailer = in.last(4);
    // The checksum is stored high byte first, unlike the numbers inside the blocks.
    const std::uint32_t expected = (std::uint32_t{trailer[0]} << 24) |
                                   (std::uint32_t{trailer[1]} << 16) |
                                   (std::uint32_t{trailer[2]} << 8) | trailer[3];
    if (adler32(out) != expected) {
        return Error("Adler-32 check failed");
    }
    return out;
}

} // namespace palvenor::generate
