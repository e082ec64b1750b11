/*
 * Builds test sound data in memory: square tones and constant levels as DecodedSound, and the
 * bytes of Sun audio, Ogg Vorbis, MP3 and ProTracker module files. It also has helpers to write
 * and read files and a temporary folder that removes itself. Ogg bytes come from libvorbis and
 * libogg: the three headers are flushed onto their own pages, then audio is fed in chunks and each
 * finished block is packed into packets and pages. The other formats are assembled byte by byte,
 * with big-endian header fields for Sun audio.
 */
#include "SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace Kiva::Fixtures {

DecodedSound Tone(AudioFormat format, int frames, int period)
{
    DecodedSound sound;
    sound.format = format;
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < format.channels; ++channel) {
            // The level flips every half period: with period 100, frames 0 to 49 are high and 50
            // to 99 are low. A period below 2 makes period / 2 zero and divides by zero.
            const bool high = (frame / (period / 2)) % 2 == 0;
            // Channel 0 takes the sign and every later channel takes the opposite sign.
            const int sign = (high ? 1 : -1) * (channel == 0 ? 1 : -1);
            if (format.bitsPerSample == 8) {
                // Unsigned 8-bit data is centred on 128, so ±64 gives 192 or 64, half of full
                // scale.
                sound.samples.push_back(uint8_t(128 + sign * 64));
            } else {
                // Any width other than 8 is written as 16-bit little-endian; ±16384 is half of
                // 32768.
                const auto value = uint16_t(int16_t(sign * 16384));
                sound.samples.push_back(uint8_t(value & 0xFF));
                sound.samples.push_back(uint8_t(value >> 8));
            }
        }
    return sound;
}

DecodedSound Level(int channels, int rate, int frames, float level)
{
    DecodedSound sound;
    sound.format = {channels, rate, 16};
    // Scales to 16-bit and rounds: a level of 0.25 gives 8192.
    const auto value = uint16_t(int16_t(std::lround(level * 32768.0f)));
    for (int i = 0; i < frames * channels; ++i) {
        sound.samples.push_back(uint8_t(value & 0xFF));
        sound.samples.push_back(uint8_t(value >> 8));
    }
    return sound;
}

std::vector<uint8_t> SunFile(uint32_t encoding, uint32_t rate, uint32_t channels, const std::vector<uint8_t>& data,
                             uint32_t declaredSize)
{
    // The magic is followed by six big-endian 32-bit words: the header size 28 (4 magic bytes plus
    // 24), the declared size, encoding, rate, channels and a zero word. The data starts right
    // after it.
    std::vector<uint8_t> bytes = {'.', 's', 'n', 'd'};
    // The declared size is written apart from the real data size, so tests can make the header
    // disagree with the data.
    for (uint32_t value : {28u, declaredSize, encoding, rate, channels, 0u})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(value >> shift));
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<uint8_t> OggFile(int channels, int rate, int frames, double frequency)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Quality 0.4 VBR; a channel count or rate the encoder cannot take throws.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0)
        throw std::runtime_error("vorbis encoder refused the layout");
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::vector<uint8_t> bytes;
    ogg_page page;
    auto append = [&](const ogg_page& p) {
        bytes.insert(bytes.end(), p.header, p.header + p.header_len);
        bytes.insert(bytes.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing ends the header pages before any audio packet is added, so the audio begins on a
    // fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);

    // Takes every block the analyser has ready, encodes it, passes it through bitrate management
    // and packs the packets into pages. pageout gives only full pages, so the rest waits for the
    // final flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    append(page);
            }
        }
    };
    constexpr int Chunk = 1024;
    // Feeds audio in chunks of 1024 frames; 12345 frames give 12 full chunks and one of 57.
    for (int start = 0; start < frames; start += Chunk) {
        const int count = std::min(Chunk, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (int i = 0; i < count; ++i)
            for (int channel = 0; channel < channels; ++channel)
                buffer[channel][i] = float(0.5 * std::sin(2.0 * M_PI * frequency * (start + i) / rate));
        vorbis_analysis_wrote(&dsp, count);
        drain();
    }
    // Writing zero frames marks the end of input, so the encoder gives out its last blocks.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    // Writes out the last partial page, which pageout held back.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);

    // Releases the state in the reverse order of its setup.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

std::vector<uint8_t> Mp3File(int mp3Frames)
{
    // Header: sync, MPEG-1 layer III without CRC, 128 kbit/s, 44100 Hz, stereo; the
    // zero side information and data that follow decode to silence. 417 bytes a frame.
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    std::vector<uint8_t> bytes;
    // Repeats one identical frame; 20 frames give 8340 bytes.
    for (int i = 0; i < mp3Frames; ++i)
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

std::vector<uint8_t> ModFile(int orders)
{
    constexpr int SampleLength = 64; // bytes
    // A 20-byte title, zero-padded after its 9 characters.
    std::vector<uint8_t> bytes(20, 0);
    std::memcpy(bytes.data(), "kiva test", 9);
    // 31 sample headers of 30 bytes each; only the first describes real sample data.
    for (int sample = 0; sample < 31; ++sample) {
        uint8_t header[30] = {};
        if (sample == 0) {
            header[22] = 0; // length in words, big-endian
            header[23] = SampleLength / 2;
            header[25] = 64; // volume
            header[27] = 0;  // loop start
            header[29] = SampleLength / 2; // loop length: the whole sample loops
        } else {
            // The other samples are empty, with a loop length of one word.
            header[29] = 1;
        }
        bytes.insert(bytes.end(), header, header + 30);
    }
    // The song length equals the number of orders, followed by the byte 127.
    bytes.push_back(uint8_t(orders));
    bytes.push_back(127);
    // An order table of 128 entries: order n plays pattern n, and unused entries are 0.
    for (int order = 0; order < 128; ++order)
        bytes.push_back(order < orders ? uint8_t(order) : 0);
    for (char c : std::string("M.K."))
        bytes.push_back(uint8_t(c));
    // One pattern per order: a note on the first row of channel 0, then rows of nothing.
    for (int pattern = 0; pattern < orders; ++pattern)
        for (int row = 0; row < 64; ++row)
            for (int channel = 0; channel < 4; ++channel) {
                // Each cell is 4 bytes. Period 428 is 0x1AC, so the note cell is 0x01, 0xAC, 0x10,
                // 0x00, and the 0x10 selects sample 1.
                const bool note = row == 0 && channel == 0;
                const int period = 428; // C-2
                bytes.push_back(note ? uint8_t(0x00 | (period >> 8)) : 0);
                bytes.push_back(note ? uint8_t(period & 0xFF) : 0);
                bytes.push_back(note ? 0x10 : 0); // sample 1
                bytes.push_back(0);
            }
    // The sample data follows the patterns: 64 bytes, first eight of 0xC0 (-64 as signed) and then
    // eight of 0x40 (+64), repeated. This is a square wave with a period of 16 bytes.
    for (int i = 0; i < SampleLength; ++i)
        bytes.push_back(uint8_t((i / 8) % 2 ? 0x40 : 0xC0));
    return bytes;
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    // Creates any missing parent folders; trunc replaces an existing file.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempFolder::TempFolder()
{
    // The counter keeps folders made in one process apart even if random_device repeats a value.
    static std::atomic<int> counter{0};
    std::random_device random;
    path = std::filesystem::temp_directory_path() /
           ("kiva-audio-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path);
}

TempFolder::~TempFolder()
{
    // Uses the error_code overload so a failed removal cannot throw from the destructor.
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

} // namespace Kiva::Fixtures
