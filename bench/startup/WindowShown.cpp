// Runs a program on the X display (one with a black root: Xvfb -br) and says
// how long after it was started its first top-level window was mapped and then
// first painted, and its peak resident memory then and after a settling time;
// then ends it.
//
//   window_shown SETTLE_MS PROGRAM [ARGS...]
//
// Prints one line: "mapped_ms=… painted_ms=… main_cpu_ms=… all_cpu_ms=…
// peak_rss_painted_kb=… peak_rss_settled_kb=… main_runq_ms=…", the CPU times
// (of the main thread, of all threads), the first peak taken once it was
// painted, and how long the main thread waited for a CPU until then.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Time on a CPU of the task TID of process PID, in ms (/proc/…/schedstat).
double CpuMs(pid_t pid, const std::string& tid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + tid + "/schedstat");
    double ns = 0;
    stat >> ns;
    return ns / 1e6;
}

// The same for the main thread and for all threads together.
std::pair<double, double> ThreadsCpuMs(pid_t pid) {
    double all = 0;
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        all += CpuMs(pid, task.path().filename().string());
    }
    return {CpuMs(pid, std::to_string(pid)), all};
}

// VmHWM of /proc/PID/status, in kB; 0 when it cannot be read.
long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

// Waits for the first map of a window that is a child of the root and not a
// pop-up; None when the program ends first or nothing is mapped in time.
Window WaitForMap(Display* display, pid_t child, Clock::time_point limit) {
    const int fd = ConnectionNumber(display);
    while (Clock::now() < limit) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) {
                return event.xmap.window;
            }
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            return None;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval wait{0, 1000};
        select(fd + 1, &fds, nullptr, nullptr, &wait);
    }
    return None;
}

// Whether the top strip of the window (its menu bar) holds more than one
// colour. The pixels are compared as the server sends them (of one depth
// across the strip), not read one by one: the bench must not compete with the
// program for a CPU.
bool Drawn(Display* display, Window window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return false;
    }
    const int height = std::min(32, attributes.height);
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const auto pixel = static_cast<std::size_t>(image->bits_per_pixel / 8);
    const auto row = static_cast<std::size_t>(image->width) * pixel;
    const char* first = image->data;
    bool mixed = false;
    for (int y = 0; y < image->height && !mixed; ++y) {
        const char* line = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
        for (std::size_t x = 0; x < row && !mixed; x += pixel) {
            mixed = std::memcmp(line + x, first, pixel) != 0;
        }
    }
    XDestroyImage(image);
    return mixed;
}

// Waits until the strip holds more than one colour: the program has drawn its
// menu into it. (Before, it shows a plain background or a black root.) The
// strip is read when the server reports the window damaged, not in a busy
// loop: polling would keep the server, and a core, busy beside the program.
bool WaitForPaint(Display* display, Window window, Clock::time_point limit) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 1;
    int minor = 1;
    if (XDamageQueryExtension(display, &eventBase, &errorBase) == 0 ||
        XDamageQueryVersion(display, &major, &minor) == 0) {
        std::fprintf(stderr, "window_shown: the X server has no DAMAGE extension\n");
        return false;
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    bool drawn = Drawn(display, window);  // drawn before the damage was watched
    const int fd = ConnectionNumber(display);
    while (!drawn && Clock::now() < limit) {
        if (XPending(display) == 0) {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(fd, &fds);
            timeval wait{0, 100000};
            select(fd + 1, &fds, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == eventBase + XDamageNotify) {
            XDamageSubtract(display, damage, None, None);
            drawn = Drawn(display, window);
        }
    }
    return drawn;  // the damage goes with the connection
}

// Time the main thread was ready to run but waited for a CPU, in ms.
double MainRunQueueMs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                       "/schedstat");
    double running = 0;
    double waiting = 0;
    stat >> running >> waiting;
    return waiting / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_shown SETTLE_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const long settleMs = std::strtol(argv[1], nullptr, 10);
    // A busy server may turn a connection away for a moment.
    Display* display = XOpenDisplay(nullptr);
    for (int tries = 0; display == nullptr && tries < 50; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) {
        std::fprintf(stderr, "window_shown: cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    const auto limit = start + std::chrono::seconds(30);
    const auto since = [&start] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const Window window = WaitForMap(display, child, limit);
    const double mappedMs = since();
    const bool painted = window != None && WaitForPaint(display, window, limit);
    const double paintedMs = since();
    const auto [mainCpuMs, allCpuMs] = ThreadsCpuMs(child);
    const double mainRunQueueMs = MainRunQueueMs(child);
    const long rssPainted = PeakRssKb(child);
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rssSettled = PeakRssKb(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    if (!painted) {
        std::fprintf(stderr, "window_shown: %s showed no window\n", argv[2]);
        return 1;
    }
    std::printf(
        "mapped_ms=%.1f painted_ms=%.1f main_cpu_ms=%.1f all_cpu_ms=%.1f peak_rss_painted_kb=%ld "
        "peak_rss_settled_kb=%ld main_runq_ms=%.1f\n",
        mappedMs, paintedMs, mainCpuMs, allCpuMs, rssPainted, rssSettled, mainRunQueueMs);
    return 0;
}
