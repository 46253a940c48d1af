// Start-up to the first shown window: launches the program and a Qt Widgets
// hello world in turn (interleaved, so both see the same machine load),
// watches the X server for the first top-level window either maps, and
// prints the median times, their ratio and how many shared libraries each
// had loaded by then. Needs an X display with no other client mapping
// windows, e.g.  xvfb-run -a ./build/bench/startup/bench_startup 20
//   bench_startup [rounds [program [hello world]]]

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Launch
{
    double milliseconds = 0;
    size_t libraries = 0;
};

// Distinct shared objects mapped into the process.
size_t librariesOf(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
            files.insert(line.substr(slash));
    }
    return files.size();
}

class MapWatcher
{
public:
    MapWatcher()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection)) {
            std::fprintf(stderr, "bench_startup: no X display (run it under xvfb-run)\n");
            std::exit(2);
        }
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~MapWatcher() { xcb_disconnect(m_connection); }

    // Blocks until some top-level window is mapped; false when X went away.
    bool waitForMap()
    {
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped)
                return true;
        }
        return false;
    }

private:
    xcb_connection_t *m_connection;
};

Launch launch(MapWatcher &watcher, const std::string &program)
{
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        std::perror(program.c_str());
        _exit(127);
    }
    if (!watcher.waitForMap()) {
        std::fprintf(stderr, "bench_startup: the X connection closed\n");
        std::exit(1);
    }
    Launch result;
    result.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    result.libraries = librariesOf(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Settings, journal and state of the measured runs go to a folder of their
// own, so that the benchmark neither reads nor changes the user's.
void isolateFromTheUsersFolders()
{
    char folder[] = "/tmp/vodovev-bench-startup-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(variable, folder, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string self(argv[0]);
    const std::string here = self.substr(0, self.rfind('/') + 1);
    const std::string program = argc > 2 ? argv[2] : here + "../../vodovev";
    const std::string hello = argc > 3 ? argv[3] : here + "hello_window";
    isolateFromTheUsersFolders();

    MapWatcher watcher;
    launch(watcher, program); // warms the file cache for both
    launch(watcher, hello);
    std::vector<double> programTimes, helloTimes;
    size_t programLibraries = 0, helloLibraries = 0;
    for (int round = 0; round < rounds; ++round) {
        const Launch ours = launch(watcher, program);
        const Launch peer = launch(watcher, hello);
        programTimes.push_back(ours.milliseconds);
        helloTimes.push_back(peer.milliseconds);
        programLibraries = ours.libraries;
        helloLibraries = peer.libraries;
    }
    const double ours = median(programTimes), peer = median(helloTimes);
    std::printf("start-up to the first shown window, median of %d interleaved launches\n", rounds);
    std::printf("  %-12s %7.1f ms  %3zu shared libraries\n", "vodovev", ours, programLibraries);
    std::printf("  %-12s %7.1f ms  %3zu shared libraries\n", "hello world", peer, helloLibraries);
    std::printf("  ratio        %7.2fx\n", ours / peer);
    return 0;
}
