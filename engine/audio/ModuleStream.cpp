/*
 * Loads a whole tracker module into libopenmpt and renders it on demand as 44100 Hz interleaved
 * 16-bit stereo. Seeks go by seconds or by order. Each library call is wrapped so that exceptions
 * become null, -1 or false.
 */
#include "engine/audio/ModuleStream.h"

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>
#include <vector>

namespace Kiva {

struct ModuleStream::Player {
    // Declared before module, so it is destroyed after the module that writes to it.
    std::ostringstream log; // libopenmpt's messages are not wanted on the console
    std::unique_ptr<openmpt::module> module;
};

std::unique_ptr<ModuleStream> ModuleStream::Open(SoundFile& file)
{
    const int64_t size = file.Size();
    if (size <= 0 || !file.Seek(0, SoundFile::SeekFrom::Start))
        return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file.ReadExact(bytes.data(), bytes.size()))
        return nullptr;
    auto player = std::make_unique<Player>();
    try {
        player->module = std::make_unique<openmpt::module>(bytes, player->log);
    } catch (const std::exception&) {
        return nullptr;
    }
    return std::unique_ptr<ModuleStream>(new ModuleStream(std::move(player)));
}

ModuleStream::ModuleStream(std::unique_ptr<Player> player) : player(std::move(player)) {}

ModuleStream::~ModuleStream() = default;

int64_t ModuleStream::Read(uint8_t* destination, size_t bytes)
{
    try {
        // Four bytes per frame (two 16-bit channels), so a request of 10 bytes renders 2 frames.
        const size_t frames = bytes / 4;
        std::vector<int16_t> samples(frames * 2);
        const size_t got = player->module->read_interleaved_stereo(SampleRate, frames, samples.data());
        for (size_t i = 0; i < got * 2; ++i) {
            // Stores each sample low byte first, giving little-endian output whatever the host
            // byte order.
            const auto value = uint16_t(samples[i]);
            destination[i * 2] = uint8_t(value & 0xFF);
            destination[i * 2 + 1] = uint8_t(value >> 8);
        }
        return int64_t(got * 4);
    } catch (const std::exception&) {
        return -1;
    }
}

bool ModuleStream::SeekFrame(int64_t frame)
{
    try {
        player->module->set_position_seconds(double(frame) / SampleRate);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int64_t ModuleStream::SeekOrder(int order)
{
    try {
        if (order < 0 || order >= player->module->get_num_orders())
            return -1;
        // The library returns the new position in seconds; 2.5 s becomes 110250 frames.
        return int64_t(std::llround(player->module->set_position_order_row(order, 0) * SampleRate));
    } catch (const std::exception&) {
        return -1;
    }
}

void ModuleStream::SetAmplification(double amount)
{
    // 0.5 is the module's own level; the library takes a gain in millibels.
    const double factor = amount / 0.5;
    // Converts the factor to millibels as 100 times 20·log10. For example, amount 1.0 gives factor
    // 2 and about 602 mB. An amount of 0 or below gives -100000, which mutes.
    const int millibel = factor <= 0.0 ? -100000 : int(std::lround(2000.0 * std::log10(factor)));
    try {
        player->module->set_render_param(openmpt::module::RENDER_MASTERGAIN_MILLIBEL, millibel);
    } catch (const std::exception&) {
    }
}

} // namespace Kiva
