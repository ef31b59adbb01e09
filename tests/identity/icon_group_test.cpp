/*
 * Checks the program's embedded icon three ways: as an .ico file, against the build's separate
 * resource files, and against the ARGB pixels the window shows. Every test walks kGroup in order.
 * Each image is found through the 4-byte offset at byte 12 of its 16-byte directory entry, and
 * Decode turns it into palette indices and mask bits. The tests on the pictures themselves start
 * at index 1 and so skip the two-colour image. ReadFile reads the build's .ico, per-image .bin and
 * group files from BRENLO_ICON_DIR.
 */
#include "brenlo_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// One image of the group, with its sizes in bytes. For example 30002 takes 40 header + 64 palette
// + 512 colour bitmap + 128 mask = 744 bytes.
struct Expected {
    std::uint16_t id;
    unsigned size;
    // The number of palette entries, 2 or 16 here. It is also what the entry's colours byte must
    // hold.
    unsigned colours;
    unsigned bpp;
    std::uint32_t bytes;
    // Rows are padded to 4 bytes. A 32-pixel row at 4 bits takes 16 bytes, so 32 rows take 512; a
    // 16-pixel row at 4 bits takes 8 bytes, so 16 rows take 128.
    std::uint32_t colourBitmapBytes;
    std::uint32_t maskBytes;
};

// The group as the executable must carry it, in this order.
constexpr std::array<Expected, 3> kGroup{{
    {30001, 32, 2, 1, 304, 128, 128},
    {30002, 32, 16, 4, 744, 512, 128},
    {30003, 16, 16, 4, 296, 128, 64},
}};

// The size of the bitmap header each image starts with. The palette begins right after it.
constexpr std::size_t kHeaderBytes = 40;

// Palettes as the file stores them: blue, green, red, zero.
const Bytes kMonoPalette{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0};
const Bytes kStandardPalette{
    0x00, 0x00, 0x00, 0, 0x00, 0x00, 0x80, 0, 0x00, 0x80, 0x00, 0, 0x00, 0x80, 0x80, 0,
    0x80, 0x00, 0x00, 0, 0x80, 0x00, 0x80, 0, 0x80, 0x80, 0x00, 0, 0x80, 0x80, 0x80, 0,
    0xC0, 0xC0, 0xC0, 0, 0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0x00, 0xFF, 0xFF, 0,
    0xFF, 0x00, 0x00, 0, 0xFF, 0x00, 0xFF, 0, 0xFF, 0xFF, 0x00, 0, 0xFF, 0xFF, 0xFF, 0,
};

// Indices into the standard palette.
constexpr unsigned kBlack = 0;
constexpr unsigned kGrey = 7;
constexpr unsigned kAqua = 14;
constexpr unsigned kWhite = 15;

// Reads a little-endian 16-bit value, low byte first. The index is not checked, so callers assert
// the size before reading.
std::uint32_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// Builds a little-endian 32-bit value from the two 16-bit halves at `at` and `at + 2`.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

Bytes ReadFile(const std::string& name) {
    std::ifstream in(std::string(BRENLO_ICON_DIR) + "/" + name, std::ios::binary);
    // A missing file only records a failure. The empty result then fails the byte comparison that
    // follows.
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// The first twelve bytes of an entry, alike in the .ico's directory and in the
// group resource: width, height, colours, reserved, planes, bits, byte count.
void ExpectEntryHead(std::span<const std::uint8_t> bytes, std::size_t at, const Expected& e) {
    EXPECT_EQ(bytes[at], e.size);
    EXPECT_EQ(bytes[at + 1], e.size);
    EXPECT_EQ(bytes[at + 2], e.colours);
    EXPECT_EQ(bytes[at + 3], 0u);
    EXPECT_EQ(U16(bytes, at + 4), 1u);  // planes
    EXPECT_EQ(U16(bytes, at + 6), e.bpp);
    EXPECT_EQ(U32(bytes, at + 8), e.bytes);
}

// Copies the embedded bytes into a vector so they compare directly with ReadFile's result.
Bytes IconFile() {
    auto bytes = BrenloIconFile();
    return {bytes.begin(), bytes.end()};
}

// One image decoded from its icon format, top row first: the palette index of
// each pixel and whether the mask hides it.
struct Picture {
    std::vector<std::vector<unsigned>> index;
    std::vector<std::vector<bool>> hidden;
};

Picture Decode(std::span<const std::uint8_t> image, const Expected& e) {
    // Rounds each row up to a multiple of 32 bits. For 16 pixels at 4 bits: (64 + 31) / 32 * 4 = 8
    // bytes.
    const std::size_t colourStride = (e.size * e.bpp + 31) / 32 * 4;
    const std::size_t maskStride = (e.size + 31) / 32 * 4;
    // Skips the header and one 4-byte quad per palette entry: 40 + 4 * 16 = 104 for a 16-colour
    // image.
    const std::size_t colourAt = kHeaderBytes + 4 * e.colours;
    const std::size_t maskAt = colourAt + e.colourBitmapBytes;
    Picture p{std::vector(e.size, std::vector<unsigned>(e.size)), std::vector(e.size, std::vector<bool>(e.size))};
    for (unsigned y = 0; y < e.size; ++y) {
        const std::size_t stored = e.size - 1 - y;  // bottom row first
        for (unsigned x = 0; x < e.size; ++x) {
            const std::size_t bit = x * e.bpp;
            const unsigned byte = image[colourAt + stored * colourStride + bit / 8];
            // Pixels fill each byte from its high bits down. At 4 bits, x = 1 sits at bit offset
            // 4, so the shift is 8 - 4 - 4 = 0 and the mask is 0xF.
            p.index[y][x] = (byte >> (8 - e.bpp - bit % 8)) & ((1u << e.bpp) - 1);
            const unsigned maskByte = image[maskAt + stored * maskStride + x / 8];
            // The mask holds one bit per pixel, leftmost in the high bit. A set bit marks the
            // pixel hidden.
            p.hidden[y][x] = (maskByte >> (7 - x % 8)) & 1;
        }
    }
    return p;
}

TEST(IconGroupTest, IcoDirectoryListsTheThreeImagesInOrder) {
    const Bytes ico = IconFile();
    ASSERT_GE(ico.size(), 6u + 16 * kGroup.size());
    EXPECT_EQ(U16(ico, 0), 0u);  // reserved
    EXPECT_EQ(U16(ico, 2), 1u);  // icon, not cursor
    ASSERT_EQ(U16(ico, 4), kGroup.size());

    // The first image follows the 6-byte header and three 16-byte entries, at 54. Each later
    // offset adds the byte count of the image before it.
    std::uint32_t offset = 6 + 16 * kGroup.size();
    for (std::size_t i = 0; i < kGroup.size(); ++i) {
        const Expected& e = kGroup[i];
        SCOPED_TRACE(e.id);
        const std::size_t at = 6 + 16 * i;
        ExpectEntryHead(ico, at, e);
        EXPECT_EQ(U32(ico, at + 12), offset);
        offset += e.bytes;
    }
    // 54 + 304 + 744 + 296 = 1398. Together with the file-size check on the next line, this means
    // the images lie back to back with nothing after them.
    EXPECT_EQ(offset, 1398u);
    EXPECT_EQ(ico.size(), offset);
}

TEST(IconGroupTest, EachImageHasItsHeaderPaletteAndBitmapSizes) {
    const Bytes ico = IconFile();
    ASSERT_EQ(ico.size(), 1398u);
    for (std::size_t i = 0; i < kGroup.size(); ++i) {
        const Expected& e = kGroup[i];
        SCOPED_TRACE(e.id);
        const std::span<const std::uint8_t> image(ico.data() + U32(ico, 6 + 16 * i + 12), e.bytes);
        EXPECT_EQ(U32(image, 0), kHeaderBytes);
        EXPECT_EQ(U32(image, 4), e.size);
        EXPECT_EQ(U32(image, 8), 2 * e.size);  // colour bitmap and mask stacked
        EXPECT_EQ(U16(image, 12), 1u);
        EXPECT_EQ(U16(image, 14), e.bpp);
        EXPECT_EQ(U32(image, 16), 0u);  // uncompressed
        // The image-size field counts only the colour bitmap and the mask, not the header or the
        // palette.
        EXPECT_EQ(U32(image, 20), e.colourBitmapBytes + e.maskBytes);
        EXPECT_EQ(U32(image, 32), 0u);  // all 2^bpp palette entries are used

        const auto palette = image.subspan(kHeaderBytes, 4 * e.colours);
        EXPECT_EQ(Bytes(palette.begin(), palette.end()), e.colours == 2 ? kMonoPalette : kStandardPalette);
        // The sizes must add up exactly to the entry's byte count. For 30003 that is 40 + 64 + 128
        // + 64 = 296.
        EXPECT_EQ(kHeaderBytes + palette.size() + e.colourBitmapBytes + e.maskBytes, e.bytes);
    }
}

TEST(IconGroupTest, HiddenPixelsAreBlackAndRowPaddingIsZero) {
    const Bytes ico = IconFile();
    ASSERT_EQ(ico.size(), 1398u);
    for (std::size_t i = 0; i < kGroup.size(); ++i) {
        const Expected& e = kGroup[i];
        SCOPED_TRACE(e.id);
        const std::span<const std::uint8_t> image(ico.data() + U32(ico, 6 + 16 * i + 12), e.bytes);
        const Picture p = Decode(image, e);
        unsigned shown = 0;
        for (unsigned y = 0; y < e.size; ++y) {
            for (unsigned x = 0; x < e.size; ++x) {
                // A hidden pixel must XOR nothing onto the screen.
                if (p.hidden[y][x]) {
                    EXPECT_EQ(p.index[y][x], 0u) << x << "," << y;
                } else {
                    ++shown;
                }
            }
        }
        // More than a quarter of the pixels must show, but not all of them.
        EXPECT_GT(shown, e.size * e.size / 4);
        EXPECT_LT(shown, e.size * e.size);

        // The 16-pixel mask rows are two bytes padded to four.
        const std::size_t maskAt = e.bytes - e.maskBytes;
        // This gives 4 bytes for both sizes. A 32-pixel row fills all 4, so the inner loop only
        // runs for the 16-pixel image, on bytes 2 and 3.
        const std::size_t maskStride = e.maskBytes / e.size;
        for (std::size_t row = 0; row < e.size; ++row) {
            for (std::size_t b = e.size / 8; b < maskStride; ++b) {
                EXPECT_EQ(image[maskAt + row * maskStride + b], 0u) << "row " << row;
            }
        }
    }
}

// A flipped or mirrored bitmap still has the right sizes; this catches it.
TEST(IconGroupTest, ColourPicturesAreUprightWithTheShadowAtTheLowerRight) {
    const Bytes ico = IconFile();
    ASSERT_EQ(ico.size(), 1398u);
    // Starts at 1 because only the 16-colour images use the colour indices checked below.
    for (std::size_t i = 1; i < kGroup.size(); ++i) {
        const Expected& e = kGroup[i];
        SCOPED_TRACE(e.id);
        const Picture p = Decode(std::span(ico.data() + U32(ico, 6 + 16 * i + 12), e.bytes), e);
        struct Extent {
            unsigned count = 0, xSum = 0, ySum = 0, yMin = ~0u, yMax = 0;
        };
        // One extent per palette index, which a 4-bit pixel keeps below 16.
        std::array<Extent, 16> extents{};
        for (unsigned y = 0; y < e.size; ++y) {
            for (unsigned x = 0; x < e.size; ++x) {
                if (p.hidden[y][x])
                    continue;
                Extent& c = extents[p.index[y][x]];
                ++c.count;
                c.xSum += x;
                c.ySum += y;
                c.yMin = std::min(c.yMin, y);
                c.yMax = std::max(c.yMax, y);
            }
        }
        const Extent& aqua = extents[kAqua];
        const Extent& white = extents[kWhite];
        const Extent& grey = extents[kGrey];
        ASSERT_GT(aqua.count, 0u);
        ASSERT_GT(white.count, 0u);
        ASSERT_GT(grey.count, 0u);
        ASSERT_GT(extents[kBlack].count, 0u);
        for (unsigned c = 0; c < 16; ++c) {
            if (c != kBlack && c != kGrey && c != kAqua && c != kWhite) {
                EXPECT_EQ(extents[c].count, 0u) << "colour " << c;
            }
        }
        EXPECT_LT(aqua.yMax, white.yMin) << "the title bar is above the window's body";
        // Compares the mean x of grey and white by cross-multiplying, so no count is ever divided.
        EXPECT_GT(grey.xSum * white.count, white.xSum * grey.count) << "the shadow lies right of the body";
        EXPECT_GT(grey.ySum * white.count, white.ySum * grey.count) << "the shadow lies below the body";
        EXPECT_GT(grey.yMax, white.yMax);
    }
}

// The window shows the colour images without decoding them: its pixels must
// be theirs, hidden ones fully transparent.
TEST(IconGroupTest, WindowPixelsAreTheColourImages) {
    const Bytes ico = IconFile();
    ASSERT_EQ(ico.size(), 1398u);
    const std::span<const IconImage> window = BrenloIconImages();
    // The window carries only the colour images, so window[i - 1] matches kGroup[i].
    ASSERT_EQ(window.size(), kGroup.size() - 1);
    for (std::size_t i = 1; i < kGroup.size(); ++i) {
        const Expected& e = kGroup[i];
        SCOPED_TRACE(e.id);
        const IconImage& shown = window[i - 1];
        ASSERT_EQ(shown.width, static_cast<int>(e.size));
        ASSERT_EQ(shown.height, static_cast<int>(e.size));
        ASSERT_EQ(shown.argb.size(), e.size * e.size);
        const std::span<const std::uint8_t> image(ico.data() + U32(ico, 6 + 16 * i + 12), e.bytes);
        const Picture p = Decode(image, e);
        for (unsigned y = 0; y < e.size; ++y) {
            for (unsigned x = 0; x < e.size; ++x) {
                const std::size_t quad = kHeaderBytes + 4 * p.index[y][x];  // blue, green, red
                const std::uint32_t expected =
                    p.hidden[y][x] ? 0 : 0xFF000000u | image[quad + 2] << 16 | image[quad + 1] << 8 | image[quad];
                EXPECT_EQ(shown.argb[y * e.size + x], expected) << x << "," << y;
            }
        }
    }
}

TEST(IconGroupTest, BuildFilesMatchTheEmbeddedIcon) {
    const Bytes ico = IconFile();
    ASSERT_EQ(ico.size(), 1398u);
    EXPECT_EQ(ReadFile("brenlo.ico"), ico);
    for (std::size_t i = 0; i < kGroup.size(); ++i) {
        const Expected& e = kGroup[i];
        // Each image's .bin file must equal its byte range in the embedded .ico, found through the
        // directory offset.
        const auto at = ico.begin() + U32(ico, 6 + 16 * i + 12);
        EXPECT_EQ(ReadFile("icon_" + std::to_string(e.id) + ".bin"), Bytes(at, at + e.bytes)) << e.id;
    }
}

TEST(IconGroupTest, GroupResourceNamesTheImagesByIdWithTheirSizes) {
    const Bytes group = ReadFile("icon_group.bin");
    // A group entry is 14 bytes: the same 12-byte head as the .ico plus a 2-byte id in place of
    // the 4-byte offset. With three entries that makes 6 + 42 = 48 bytes.
    ASSERT_EQ(group.size(), 6u + 14 * kGroup.size());
    EXPECT_EQ(U16(group, 0), 0u);
    EXPECT_EQ(U16(group, 2), 1u);
    EXPECT_EQ(U16(group, 4), kGroup.size());
    for (std::size_t i = 0; i < kGroup.size(); ++i) {
        const Expected& e = kGroup[i];
        SCOPED_TRACE(e.id);
        const std::size_t at = 6 + 14 * i;
        ExpectEntryHead(group, at, e);
        EXPECT_EQ(U16(group, at + 12), e.id);
    }
}

}  // namespace
