/*
 * Tests the bit buffer. Values written with the Put calls must read back through the Take calls at
 * any bit alignment, and multi-byte numbers must be little-endian. Reads past the end must give
 * zero without moving the position, and text lengths outside 1 to 32767 must read as empty.
 * LoadBytes must keep the read position, while Reset must clear everything.
 */
#include <gtest/gtest.h>

#include "engine/app/Buffer.h"

namespace Kiva {
namespace {

TEST(BufferTest, BitsFillEachByteFromTheLeastSignificantBitAndBytesFollowAtTheBitPosition)
{
    Buffer b;
    // The value 5 in three bits is 101. The 0xFF then fills bits 3 to 7 of byte 0, making 0xFD,
    // and bits 0 to 2 of byte 1, making 0x07: 11 bits in all.
    b.PutBits(5, 3);
    b.PutByte(0xFF);
    ASSERT_EQ(b.bytes.size(), 2u);
    EXPECT_EQ(b.bytes[0], 0xFD);
    EXPECT_EQ(b.bytes[1], 0x07);
    EXPECT_EQ(b.bitLength, 11);
    EXPECT_EQ(b.ByteLength(), 2);

    // Read back as signed, the three bits 101 give -3.
    EXPECT_EQ(b.TakeBits(3, true), -3);
    EXPECT_EQ(b.TakeByte(), 0xFF);
    EXPECT_TRUE(b.Exhausted());
}

TEST(BufferTest, MixedValuesReadBackAtAnyAlignment)
{
    for (int offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE(offset);
        Buffer b;
        b.PutBits(0x55, offset);
        b.PutInt16(-2);
        b.PutInt32(int32_t(0x89ABCDEF));
        b.PutFlag(true);
        b.PutText("hello");
        b.PutBits(-17, 6);
        const uint8_t raw[] = {1, 2, 3};
        b.PutBytes(raw, 3);

        // Only the low `offset` bits of 0x55 were written, and with offset 0 nothing was written.
        EXPECT_EQ(b.TakeBits(offset), offset == 0 ? 0 : (0x55 & ((1 << offset) - 1)));
        EXPECT_EQ(b.TakeInt16(), -2);
        EXPECT_EQ(b.TakeInt32(), int32_t(0x89ABCDEF));
        EXPECT_TRUE(b.TakeFlag());
        EXPECT_EQ(b.TakeText(), "hello");
        EXPECT_EQ(b.TakeBits(6, true), -17);
        uint8_t back[3] = {};
        b.TakeBytes(back, 3);
        EXPECT_EQ(back[0], 1);
        EXPECT_EQ(back[2], 3);
        EXPECT_TRUE(b.Exhausted());
    }
}

TEST(BufferTest, NumbersAreLittleEndianOnAByteBoundary)
{
    Buffer b;
    b.PutInt32(0x11223344);
    b.PutInt16(0x5566);
    EXPECT_EQ(b.bytes, (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0x66, 0x55}));
}

TEST(BufferTest, ReadingPastTheEndGivesZerosWithoutMoving)
{
    Buffer b;
    b.PutBits(1, 3);
    b.Rewind();
    EXPECT_EQ(b.TakeBits(3), 1);
    EXPECT_EQ(b.TakeByte(), 0); // five bits left: not a whole byte
    EXPECT_EQ(b.readBitPos, 3);
    EXPECT_EQ(b.TakeBits(8), 0); // the padding bits, then the end
    EXPECT_EQ(b.readBitPos, 8);
    EXPECT_EQ(b.TakeInt32(), 0);
    EXPECT_EQ(b.readBitPos, 8);
}

TEST(BufferTest, TextLengthsOutsideOneTo32767ReadAsEmpty)
{
    Buffer b;
    // An empty text reads back empty.
    b.PutText("");
    b.PutInt16(-5); // a stored length above 32767
    b.PutBytes("abcde", 5);
    EXPECT_EQ(b.TakeText(), "");
    EXPECT_EQ(b.TakeText(), "");
    EXPECT_EQ(b.readBitPos, 32); // the negative length's bytes are not skipped
}

TEST(BufferTest, LoadBytesKeepsPositionsAndResetClearsAll)
{
    Buffer b;
    b.PutInt32(7);
    b.TakeByte();
    const uint8_t data[] = {9, 8};
    // LoadBytes replaces the bytes but keeps readBitPos at 8, so the next byte read is the second
    // byte loaded, which is 8.
    b.LoadBytes(data, 2);
    EXPECT_EQ(b.bitLength, 16);
    EXPECT_EQ(b.readBitPos, 8);
    EXPECT_EQ(b.TakeByte(), 8);
    b.Reset();
    EXPECT_EQ(b.ByteData(), nullptr);
    EXPECT_EQ(b.ByteLength(), 0);
    EXPECT_EQ(b.writeBitPos, 0);
    EXPECT_TRUE(b.Exhausted());
}

} // namespace
} // namespace Kiva
