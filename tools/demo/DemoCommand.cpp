/*
 * Handles the demo subcommand: Run checks the arguments and Verify replays one file. Verify first
 * reads the demo header with its own DemoStream against the application's product version. It then
 * hands the file to a traced example application through its command line and runs it headless to
 * the end. The collected frame lines go to out and the outcome goes to err.
 */
#include "tools/demo/DemoCommand.h"

#include <filesystem>
#include <system_error>

#include "engine/app/HeadlessRunner.h"
#include "engine/app/TracedApp.h"
#include "examples/example/ExampleApp.h"

namespace Kiva {

namespace {

const char* const usage = "usage: kiva-tool demo verify FILE\n"
                          "  Replays FILE, a demo recorded with the example application, without a window\n"
                          "  and as fast as possible, and prints one line per redraw: the update number\n"
                          "  and a hash of the screen image. Two runs of one demo print the same lines.\n"
                          "  Exit code: 0 replayed to the end, 1 the demo cannot be played, 2 bad usage.\n";

} // namespace

int DemoCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << usage;
        return 0;
    }
    if (args.size() == 2 && args[0] == "verify")
        return Verify(args[1], out, err);
    err << usage;
    return 2;
}

int DemoCommand::Verify(const std::string& file, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    // The same absolute path goes to the header check and to the application option, so both read
    // one file.
    std::string path = std::filesystem::absolute(file, ec).string();
    HeadlessRunner runner;
    TracedApp<ExampleApp> app(runner.GetEnvironment());

    // The application would end the process on a bad file; check it first
    // with the same reader so the tool can report and fail instead.
    DemoStream probe;
    uint32_t tick = 0;
    std::string message;
    if (!probe.ReadDemoHeader(path, app.productVersion, tick, message)) {
        err << "demo: " << message << "\n";
        return 1;
    }

    // argv[2] points into fileOption, which must stay alive until the replay below is over; it
    // lives to the end of Verify.
    const char* argv[] = {"kiva-tool", "-play", nullptr};
    std::string fileOption = "-demofile=" + path;
    argv[2] = fileOption.c_str();
    app.SetCommandLine(3, argv);
    if (!runner.Start(app)) {
        err << "demo: the application did not start\n";
        return 1;
    }
    bool finished = runner.RunDemoToEnd(app);
    // Frames are printed even when the replay stopped early, so out shows how far it got. The
    // counts go to err, which leaves out with frame lines only.
    out << app.trace.FramesText();
    if (!finished) {
        err << "demo: the replay did not end\n";
        return 1;
    }
    err << "demo: " << app.trace.frames.size() << " frames, " << app.updateCount << " updates\n";
    return 0;
}

} // namespace Kiva
