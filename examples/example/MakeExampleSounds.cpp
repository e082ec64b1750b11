// Build-time generator of the example's sounds: a click and two short looping
// tunes, synthesised and written as WAV files into the folder given.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/DecodedSound.h"
#include "engine/audio/WavEncoder.h"

namespace {

// Samples per second for every sound written.
constexpr int rate = 22050;
constexpr double pi = 3.14159265358979323846;

void AddNote(std::vector<double>& mix, double start, double length, double frequency, double level)
{
    // Start and length in samples; a start of 0.3 s gives sample 6615.
    size_t first = size_t(start * rate);
    size_t count = size_t(length * rate);
    // Grows the mix with zeros when the note runs past its end; earlier samples stay, so
    // overlapping notes add up.
    if (mix.size() < first + count)
        mix.resize(first + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / rate;
        // Rises linearly over the first 5 ms (t * 200 reaches 1 at 0.005 s), then decays to e^-3
        // of full by the note's end.
        double envelope = std::min(1.0, t * 200.0) * std::exp(-3.0 * t / length);
        // A soft tone: the fundamental with a little of the octave.
        double wave = std::sin(2 * pi * frequency * t) + 0.3 * std::sin(4 * pi * frequency * t);
        mix[first + i] += level * envelope * wave;
    }
}

bool Write(const std::string& path, const std::vector<double>& mix)
{
    Kiva::DecodedSound sound;
    sound.format = {1, rate, 16};
    sound.samples.reserve(mix.size() * 2);
    for (double v : mix) {
        // Clamped to -1..1 and scaled to ±32000, within the 16-bit range, before rounding.
        auto s = int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0));
        // Each sample is stored low byte first.
        sound.samples.push_back(uint8_t(uint16_t(s) & 0xFF));
        sound.samples.push_back(uint8_t(uint16_t(s) >> 8));
    }
    std::vector<uint8_t> bytes = Kiva::WavEncoder::EncodePlain(sound);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // True only if every byte was written and the file closed without error.
    return std::fclose(file) == 0 && ok;
}

// Notes as semitones above A3 (220 Hz), one every `beat` seconds.
std::vector<double> Tune(const std::vector<int>& notes, double beat)
{
    // Exactly one beat per note: 16 notes of 0.3 s give 4.8 s, 105840 samples.
    std::vector<double> mix(size_t(double(notes.size()) * beat * rate), 0.0);
    for (size_t i = 0; i < notes.size(); ++i)
        AddNote(mix, double(i) * beat, beat * 1.5, 220.0 * std::pow(2.0, notes[i] / 12.0), 0.35);
    // Cuts the last note's tail beyond the final beat, which AddNote grew the mix to hold.
    mix.resize(size_t(double(notes.size()) * beat * rate)); // loops seamlessly
    return mix;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-example-sounds FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    std::vector<double> click;
    // One 80 ms note at 1320 Hz, louder than the tunes' notes at 0.35.
    AddNote(click, 0.0, 0.08, 1320.0, 0.6);
    // Stops at the first file that fails to write; that returns 1, wrong arguments 2.
    bool ok = Write(folder + "/click.wav", click) &&
              Write(folder + "/tune1.wav", Tune({3, 7, 10, 15, 10, 7, 3, 7, 5, 8, 12, 17, 12, 8, 5, 8}, 0.3)) &&
              Write(folder + "/tune2.wav", Tune({0, 3, 7, 12, 7, 3, 0, 3, -2, 2, 5, 10, 5, 2, -2, 2}, 0.4));
    if (!ok) {
        std::fprintf(stderr, "make-example-sounds: could not write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
