// The scene viewer's command line: the game folder to open and what to show.
// Needs nothing; parsing only, no file is touched.
#pragma once

#include <string>
#include <vector>

struct ViewerOptions {
    std::string gameFolder;  // holds "data/data.dtm" and "data/data.dtt"
    std::string scene;       // empty: the first scene of the directory
    std::string manifest = "data/data.xml"; // relative to the game folder
    std::string effect;      // an effect file started where a click hits no object; empty: none
    bool help = false;

    // Reads the arguments after the program name; false with `error` set on
    // a bad command line.
    bool Parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* Usage();
};
