/*
 * Holds the viewer's usage text and fills the options from the command-line words, read in order.
 * Parse stops at the first error and leaves its message in error.
 */
#include "tools/view/ViewerOptions.h"

const char* ViewerOptions::Usage()
{
    return "usage: kiva-view GAMEDIR [--scene NAME] [--manifest FILE] [--effect FILE.eff]\n"
           "\n"
           "Shows the scenes of GAMEDIR/data/data.dtm (texts from data.dtt) in a window.\n"
           "The working folder becomes GAMEDIR, so image, manifest and effect paths\n"
           "resolve as they do in the game.\n"
           "\n"
           "  --scene NAME      the scene shown first (default: the first one)\n"
           "  --manifest FILE   resource manifest with the fonts and sounds the scenes\n"
           "                    name (default: data/data.xml; a missing file is skipped)\n"
           "  --effect FILE     an effect file, started at the pointer by every click\n"
           "                    that no object takes\n"
           "\n"
           "Keys: Page Down / Page Up step through the scenes, F5 reloads. The archive\n"
           "is reloaded by itself when its files change. Every event the objects\n"
           "report is printed to standard output, one line each.\n";
}

bool ViewerOptions::Parse(const std::vector<std::string>& arguments, std::string& error)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Help returns at once, before a game folder is required, and the words after it are not
        // read.
        if (arg == "--help" || arg == "-h") {
            help = true;
            return true;
        }
        std::string* value = arg == "--scene" ? &scene : arg == "--manifest" ? &manifest
                             : arg == "--effect"                           ? &effect
                                                                           : nullptr;
        if (value != nullptr) {
            // The next word is always taken as the value, even when it starts with '-'. A repeated
            // option keeps its last value, so "--scene A --scene B" shows B first.
            if (i + 1 >= arguments.size()) {
                error = arg + " needs a value";
                return false;
            }
            *value = arguments[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (gameFolder.empty()) {
            // An empty word reaches this branch but leaves gameFolder empty, so a later word can
            // still become the folder.
            gameFolder = arg;
        } else {
            error = "more than one game folder given";
            return false;
        }
    }
    if (gameFolder.empty()) {
        error = "no game folder given";
        return false;
    }
    return true;
}
