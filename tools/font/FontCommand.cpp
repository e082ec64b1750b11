/*
 * Turns the arguments after "font" into BakeOptions and passes them to FontBaker::Bake, which
 * writes its own errors to err. Help gives exit code 0. Any usage error prints the usage text and
 * gives 2. A failed bake gives 1. Options are scanned left to right, and each option that takes a
 * value consumes the next argument.
 */
#include "tools/font/FontCommand.h"

#include <charconv>

#include "tools/font/FontBaker.h"

namespace Kiva {

namespace {

const char* const Usage =
    "usage: kiva-tool font bake FACE --size N [--size M ...] -o OUTBASE [--outline W] [--shadow]\n"
    "  writes OUTBASE.txt (descriptor) and OUTBASE_N.png (glyphs) for every size in pixels\n";

// Succeeds only when the whole text is a base-10 integer in [low, high]. For example, "12px" stops
// early and fails, and so does "0" against a low of 1.
bool ParseCount(const std::string& text, int32_t low, int32_t high, int32_t& out)
{
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= low && out <= high;
}

} // namespace

int FontCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << Usage;
        return 0;
    }
    if (args.size() < 2 || args[0] != "bake") {
        err << Usage;
        return 2;
    }
    BakeOptions options;
    options.faceFile = args[1];
    // Sizes may repeat and are kept in order, while a later --outline or -o replaces an earlier
    // one.
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        int32_t value = 0;
        if (arg == "--shadow") {
            options.shadow = true;
        } else if (arg == "--size" && hasValue && ParseCount(args[i + 1], 1, 512, value)) {
            options.sizes.push_back(value);
            ++i;
        } else if (arg == "--outline" && hasValue && ParseCount(args[i + 1], 1, 16, value)) {
            options.outline = value;
            ++i;
        } else if (arg == "-o" && hasValue) {
            options.outBase = args[++i];
        } else {
            // Also reached when --size or --outline lacks a value or ParseCount rejects it, so
            // "--size 0" is reported as a bad "--size" argument.
            err << "kiva-tool font: bad argument " << arg << "\n" << Usage;
            return 2;
        }
    }
    // Also taken when no --size was given or when -o was given an empty value.
    if (options.sizes.empty() || options.outBase.empty()) {
        err << Usage;
        return 2;
    }
    if (!FontBaker::Bake(options, err))
        return 1;
    out << "wrote " << options.outBase << ".txt\n";
    return 0;
}

} // namespace Kiva
