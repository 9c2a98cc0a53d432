#include "TEncryption.h"

#include <cstring>

namespace {

const char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// ---- MD4 -------------------------------------------------------------------

std::uint32_t rotl(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

struct Md4Registers
{
    std::uint32_t a, b, c, d;
};

// One MD4 round: sixteen steps that mix b, c and d with `mix` and add the
// message words in `order` and the round's `constant`.
template <typename Mix>
void md4Round(Md4Registers &r, const std::uint32_t (&x)[16], Mix mix, const int (&order)[16],
              const int (&shifts)[4], std::uint32_t constant)
{
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t t = rotl(r.a + mix(r.b, r.c, r.d) + x[order[i]] + constant, shifts[i % 4]);
        r.a = r.d; r.d = r.c; r.c = r.b; r.b = t;
    }
}

void md4Transform(std::array<std::uint32_t, 4> &state, const unsigned char *block)
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[4 * i]) | std::uint32_t(block[4 * i + 1]) << 8
               | std::uint32_t(block[4 * i + 2]) << 16 | std::uint32_t(block[4 * i + 3]) << 24;

    Md4Registers r{state[0], state[1], state[2], state[3]};
    auto f = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); };
    auto g = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (x & z) | (y & z); };
    auto h = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };

    static const int order1[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    static const int order2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static const int order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    md4Round(r, x, f, order1, {3, 7, 11, 19}, 0);
    md4Round(r, x, g, order2, {3, 5, 9, 13}, 0x5A827999u);
    md4Round(r, x, h, order3, {3, 9, 11, 15}, 0x6ED9EBA1u);
    state[0] += r.a; state[1] += r.b; state[2] += r.c; state[3] += r.d;
}

// ---- DES -------------------------------------------------------------------
// Tables as published in FIPS 46, bit 1 being the most significant bit.

const int kInitialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
    62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
    57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
    61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

const int kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

const int kExpansion[48] = {
    32, 1,  2,  3,  4,  5,  4,  5,  6,  7,  8,  9,  8,  9,  10, 11,
    12, 13, 12, 13, 14, 15, 16, 17, 16, 17, 18, 19, 20, 21, 20, 21,
    22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

const int kPermutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

const int kPermutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

const int kPermutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

const int kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

const unsigned char kSBoxes[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7,
     0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8,
     4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0,
     15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10,
     3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5,
     0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15,
     13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8,
     13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1,
     13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7,
     1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15,
     13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9,
     10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4,
     3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9,
     14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6,
     4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14,
     11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11,
     10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8,
     9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6,
     4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1,
     13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6,
     1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2,
     6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7,
     1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2,
     7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8,
     2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}};

// Picks bits of `in` (inWidth bits wide, bit 1 the most significant) in the
// order the table names them.
std::uint64_t permute(std::uint64_t in, int inWidth, const int *table, int outWidth)
{
    std::uint64_t out = 0;
    for (int i = 0; i < outWidth; ++i)
        out = (out << 1) | ((in >> (inWidth - table[i])) & 1u);
    return out;
}

std::uint32_t rotate28(std::uint32_t half, int n)
{
    return ((half << n) | (half >> (28 - n))) & 0x0FFFFFFFu;
}

std::uint32_t feistel(std::uint32_t right, std::uint64_t subKey)
{
    const std::uint64_t mixed = permute(right, 32, kExpansion, 48) ^ subKey;
    std::uint32_t substituted = 0;
    for (int box = 0; box < 8; ++box) {
        const unsigned six = unsigned(mixed >> (42 - 6 * box)) & 0x3Fu;
        const unsigned row = ((six & 0x20u) >> 4) | (six & 1u);
        const unsigned column = (six >> 1) & 0x0Fu;
        substituted = (substituted << 4) | kSBoxes[box][row * 16 + column];
    }
    return std::uint32_t(permute(substituted, 32, kPermutation, 32));
}

std::uint64_t toUint64(const QByteArray &bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(i));
    return value;
}

} // namespace

QByteArray TEncryption::Base64Encode(const QByteArray &data)
{
    QByteArray out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < data.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, data.size() - i);
        std::uint32_t group = 0;
        for (qsizetype k = 0; k < 3; ++k)
            group = (group << 8) | (k < n ? static_cast<unsigned char>(data.at(i + k)) : 0u);
        for (qsizetype k = 0; k < 4; ++k)
            out.append(k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3Fu] : '=');
    }
    return out;
}

std::optional<QByteArray> TEncryption::Base64Decode(const QByteArray &text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        std::uint32_t group = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            const char c = text.at(i + k);
            if (c == '=' && last && k >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            const int value = base64Value(c);
            if (value < 0 || padding > 0)
                return std::nullopt;
            group = (group << 6) | std::uint32_t(value);
        }
        // Bits below the last whole byte must be zero in canonical text.
        if ((padding == 1 && (group & 0xFFu)) || (padding == 2 && (group & 0xFFFFu)))
            return std::nullopt;
        for (int k = 0; k < 3 - padding; ++k)
            out.append(char((group >> (16 - 8 * k)) & 0xFFu));
    }
    return out;
}

void TEncryption::MD4Init(TMD4Context &context)
{
    context.state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    context.byteCount = 0;
    context.buffer.fill(0);
}

void TEncryption::MD4Update(TMD4Context &context, const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    qsizetype remaining = data.size();
    std::size_t used = context.byteCount % 64;
    context.byteCount += std::uint64_t(remaining);
    while (remaining > 0) {
        const std::size_t take = std::min<std::size_t>(64 - used, std::size_t(remaining));
        std::memcpy(context.buffer.data() + used, bytes, take);
        used += take;
        bytes += take;
        remaining -= qsizetype(take);
        if (used == 64) {
            md4Transform(context.state, context.buffer.data());
            used = 0;
        }
    }
}

QByteArray TEncryption::MD4Final(TMD4Context &context)
{
    const std::uint64_t bitCount = context.byteCount * 8;
    const std::size_t used = context.byteCount % 64;
    QByteArray padding(int(used < 56 ? 56 - used : 120 - used), '\0');
    padding[0] = char(0x80);
    for (int i = 0; i < 8; ++i)
        padding.append(char((bitCount >> (8 * i)) & 0xFFu));
    MD4Update(context, padding);

    QByteArray digest;
    for (const std::uint32_t word : context.state)
        for (int i = 0; i < 4; ++i)
            digest.append(char((word >> (8 * i)) & 0xFFu));
    MD4Init(context); // no hash state lingers in the caller's record
    return digest;
}

QByteArray TEncryption::MD4(const QByteArray &data)
{
    TMD4Context context;
    MD4Init(context);
    MD4Update(context, data);
    return MD4Final(context);
}

QByteArray TEncryption::WidenDesKey(const QByteArray &key7)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 7; ++i)
        bits = (bits << 8) | static_cast<unsigned char>(key7.at(i));
    QByteArray key8(8, '\0');
    for (int i = 0; i < 8; ++i)
        key8[i] = char(((bits >> (49 - 7 * i)) & 0x7Fu) << 1);
    return key8;
}

QByteArray TEncryption::DesEncrypt(const QByteArray &key7, const QByteArray &block)
{
    return DesEncryptBlock(WidenDesKey(key7), block);
}

QByteArray TEncryption::DesEncryptBlock(const QByteArray &key8, const QByteArray &block)
{
    if (key8.size() < 8 || block.size() < 8)
        return {};
    const std::uint64_t keyBits = permute(toUint64(key8), 64, kPermutedChoice1, 56);
    std::uint32_t c = std::uint32_t(keyBits >> 28) & 0x0FFFFFFFu;
    std::uint32_t d = std::uint32_t(keyBits) & 0x0FFFFFFFu;

    const std::uint64_t permuted = permute(toUint64(block), 64, kInitialPermutation, 64);
    std::uint32_t left = std::uint32_t(permuted >> 32);
    std::uint32_t right = std::uint32_t(permuted);
    for (const int shift : kShifts) {
        c = rotate28(c, shift);
        d = rotate28(d, shift);
        const std::uint64_t subKey =
            permute((std::uint64_t(c) << 28) | d, 56, kPermutedChoice2, 48);
        const std::uint32_t next = left ^ feistel(right, subKey);
        left = right;
        right = next;
    }
    const std::uint64_t joined = (std::uint64_t(right) << 32) | left;
    const std::uint64_t out = permute(joined, 64, kFinalPermutation, 64);

    QByteArray result(8, '\0');
    for (int i = 0; i < 8; ++i)
        result[i] = char((out >> (56 - 8 * i)) & 0xFFu);
    return result;
}
