/*
 * Builds WAV bytes in memory through ByteWriter, which appends four-character tags and
 * little-endian integers. Both encoders write the header and "fmt " chunk with StartRiff, then
 * append their chunks, and call FinishRiff last, because the RIFF size is known only once every
 * byte is in place. The layout matches what WavDecoder reads back.
 */
#include "engine/audio/WavEncoder.h"

#include <algorithm>

namespace Kiva {
namespace {

class ByteWriter {
public:
    void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
    void U8(uint8_t value) { bytes.push_back(value); }
    // Wider values are built from narrower ones, low half first, which gives little-endian order.
    void U16(uint16_t value)
    {
        U8(uint8_t(value));
        U8(uint8_t(value >> 8));
    }
    void U32(uint32_t value)
    {
        U16(uint16_t(value));
        U16(uint16_t(value >> 16));
    }
    void U64(uint64_t value)
    {
        U32(uint32_t(value));
        U32(uint32_t(value >> 32));
    }
    void Bytes(const std::string& text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

    std::vector<uint8_t> bytes;
};

void WriteFormat(ByteWriter& out, const AudioFormat& format)
{
    out.Tag("fmt ");
    // The chunk body is 16 bytes: tag 1 for PCM, channels, rate, bytes per second as rate times
    // BlockSize, block size and bits.
    out.U32(16);
    out.U16(1);
    out.U16(uint16_t(format.channels));
    out.U32(uint32_t(format.sampleRate));
    out.U32(uint32_t(format.sampleRate * format.BlockSize()));
    out.U16(uint16_t(format.BlockSize()));
    out.U16(uint16_t(format.bitsPerSample));
}

void WriteData(ByteWriter& out, const DecodedSound& sound, uint8_t key)
{
    out.Tag("data");
    out.U32(uint32_t(sound.samples.size()));
    const size_t start = out.bytes.size();
    out.bytes.insert(out.bytes.end(), sound.samples.begin(), sound.samples.end());
    // Only the bytes appended by this call, from start onward, are masked, so the headers stay
    // readable. XOR with the same key restores the samples when WavDecoder reads them.
    if (key != 0)
        std::for_each(out.bytes.begin() + std::ptrdiff_t(start), out.bytes.end(), [key](uint8_t& byte) { byte ^= key; });
}

void FinishRiff(ByteWriter& out)
{
    // For example, 100 sample bytes in EncodePlain give 12 + 24 + 8 + 100 = 144 bytes, so 136 is
    // written little-endian at offsets 4 to 7.
    const auto rest = uint32_t(out.bytes.size() - 8);
    for (int i = 0; i < 4; ++i)
        out.bytes[4 + i] = uint8_t(rest >> (8 * i));
}

void StartRiff(ByteWriter& out, const AudioFormat& format)
{
    out.Tag("RIFF");
    out.U32(0); // filled in by FinishRiff
    out.Tag("WAVE");
    WriteFormat(out, format);
}

} // namespace

std::vector<uint8_t> WavEncoder::EncodePlain(const DecodedSound& sound)
{
    ByteWriter out;
    StartRiff(out, sound.format);
    WriteData(out, sound, 0);
    FinishRiff(out);
    return std::move(out.bytes);
}

std::vector<uint8_t> WavEncoder::EncodeCached(const DecodedSound& sound, const std::string& sourceName,
                                              uint64_t sourceWriteTime, uint8_t key)
{
    // The name is cut to 65535 bytes so its length fits the 16-bit field. The chunk size of name +
    // 10 then passes the bound that ReadDependency checks.
    const std::string name = sourceName.substr(0, 0xFFFF);
    ByteWriter out;
    StartRiff(out, sound.format);
    out.Tag("dep ");
    out.U32(uint32_t(name.size() + 10));
    out.U16(uint16_t(name.size()));
    out.Bytes(name);
    out.U64(sourceWriteTime);
    out.Tag("xor ");
    out.U32(1);
    out.U8(key);
    WriteData(out, sound, key);
    FinishRiff(out);
    return std::move(out.bytes);
}

} // namespace Kiva
