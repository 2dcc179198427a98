// What an idle editor window costs: the real program under Xvfb, left alone
// with the default animation, at the start-up size and at 1920 x 1080; the
// figure is the program's CPU time (user + system, all threads) over a few
// seconds, as a share of one core. Starts its own Xvfb when DISPLAY is unset.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_xvfb.h"

namespace {

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Pause(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

pid_t Spawn(const char* program, const char* const* args, int outFd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0), dup2(outFd >= 0 ? outFd : null, 1), dup2(null, 2);
        execvp(program, const_cast<char* const*>(args));
        _exit(127);
    }
    return pid;
}

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

// User + system CPU seconds of a process, all its threads.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; i++) {
        if (i == 14) utime = std::stod(f);
        if (i == 15) stime = std::stod(f);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

}  // namespace

// An optional argument names another build of the program, to compare.
int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !StartXvfb()) {
        std::printf("desktop_idle: no DISPLAY and Xvfb cannot be started\n");
        return 0;
    }
    const std::string program = argc > 1 ? argv[1] : VORN_PROGRAM_DIR "/bin/vorn";
    const char* args[] = {program.c_str(), nullptr};
    pid_t vorn = Spawn(program.c_str(), args);
    std::string window;
    for (double give = Seconds() + 20; window.empty() && Seconds() < give; Pause(0.1)) {
        window = Run("xdotool search --all --pid " + std::to_string(vorn) + " --name '^Vorn$' 2>/dev/null");
        window = window.substr(0, window.find('\n'));
    }
    if (window.empty()) {
        std::printf("desktop_idle: the program's window did not appear\n");
        kill(vorn, SIGTERM);
        return 0;
    }
    Run("xdotool windowmove --sync " + window + " 0 0 windowfocus --sync " + window);
    {
        // The resident memory of the empty editor, its window shown.
        Pause(2.0);
        std::ifstream statm("/proc/" + std::to_string(vorn) + "/statm");
        long long pages = 0, resident = 0;
        statm >> pages >> resident;
        std::printf("empty editor: %.1f MB resident\n", double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6);
    }
    const int sizes[][2] = {{576, 391}, {1920, 1080}};
    for (const auto& size : sizes) {
        Run("xdotool windowsize --sync " + window + " " + std::to_string(size[0]) + " " + std::to_string(size[1]));
        Pause(2.0);
        double cpu = CpuSeconds(vorn), start = Seconds();
        Pause(5.0);
        double share = (CpuSeconds(vorn) - cpu) / (Seconds() - start);
        std::printf("idle window %4d x %4d: %.1f %% of a core\n", size[0], size[1], share * 100);
    }
    kill(vorn, SIGTERM);
    waitpid(vorn, nullptr, 0);
}
