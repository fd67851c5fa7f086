#pragma once
// What the whole-process benchmarks share: a keyed configuration of two workbooks stored in a fresh
// Pelsora.con, and pelsora-cli run as a script runs it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "config/config_db.h"
#include "grid/grid.h"
#include "platform/codepage.h"
#include "platform/program_dir.h"

extern char** environ;

namespace pelsora::bench {

// Rows first..last of both files keyed on columns 1 and 2, every other column up to lastCol a pair
// with action `action` (column 3 with firstAction), differing cells marked, the rest unmarked.
inline void StoreKeyedConfig(const std::string& db, const std::string& file1, const std::string& file2,
                             int last, int lastCol, const char* firstAction, const char* action) {
    ConfigRecord r;
    r.Name = "bench";
    r.File1.Name = file1;
    r.File2.Name = file2;
    r.Mode = u"列式比较";
    r.File1.FirstRow = r.File2.FirstRow = TSetupNumber::Of(1);
    r.File1.LastRow = r.File2.LastRow = TSetupNumber::Of(last);
    r.File1.Key1 = r.File2.Key1 = TSetupNumber::Of(1);
    r.File1.Key2 = r.File2.Key2 = TSetupNumber::Of(2);
    r.Colors.Differ = 0x0092FFFF;
    r.Colors.NoPartner = 0x00FFFFFF;
    r.Colors.Same = 0x00FFFFFF;
    for (int c = 3; c <= lastCol; ++c) {
        const std::string ref = std::to_string(c) + "-" + Utf16ToUtf8(ColumnRefName(c));
        r.Pairs.push_back({TColumnRef::Parse(Utf8ToUtf16(ref)), TColumnRef::Parse(Utf8ToUtf16(ref)),
                           Utf8ToUtf16(c == 3 ? firstAction : action)});
    }
    ConfigDatabase::Create(db).SaveConfig("000001", r);
}

// Runs program with args, its output to /dev/null; true when it ends with exitCode (0: success). The
// child's peak memory and CPU seconds become the counters peak_MB and cpu_s.
//
// The peak comes from GNU time run between the benchmark and the program: the kernel gives a child
// started straight from this process the peak of this process (often larger, as the benchmark built
// its workbooks in memory) as its own, since the child starts in this process's memory before exec.
inline bool RunProgram(const std::string& program, std::vector<std::string> args, benchmark::State& state,
                       int exitCode = 0) {
    char peakFile[] = "/tmp/pelsora-bench-peak-XXXXXX";
    int fd = mkstemp(peakFile);
    if (fd < 0)
        return false;
    close(fd);
    const std::string time = "/usr/bin/time";
    args.insert(args.begin(), {time, "-f", "%M", "-o", peakFile, program});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    bool started = posix_spawn(&pid, time.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (started)
        wait4(pid, &status, 0, &usage);
    std::ifstream peak(peakFile);
    double kilobytes = 0;
    peak >> kilobytes;
    peak.close();
    unlink(peakFile);
    if (!started)
        return false;
    state.counters["peak_MB"] = kilobytes / 1024.0;
    // GNU time's own CPU seconds are a few milliseconds beside the program's, which it waited for.
    state.counters["cpu_s"] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == exitCode;
}

// The pelsora-cli next to the benchmark, run as RunProgram runs a program.
inline bool RunCli(std::vector<std::string> args, benchmark::State& state, int exitCode = 0) {
    return RunProgram(ProgramDirectory() + "/pelsora-cli", std::move(args), state, exitCode);
}

// Paired runs of pelsora-cli and a peer program doing the same work: each iteration starts pelsora-cli
// with args and then the peer, so that both see the same load of the machine. The benchmark's (manual)
// time is Pelsora's wall time; peak_MB and cpu_s are Pelsora's; <peer>_s and <peer>_cpu_s are the
// peer's wall and CPU seconds, ratio Pelsora's wall time over the peer's and cpu_ratio the same for CPU
// seconds (which a busy machine disturbs less).
inline void RunCliBesidePeer(benchmark::State& state, const std::vector<std::string>& args,
                             const std::string& peer, const std::string& program,
                             const std::vector<std::string>& programArgs, const char* peerFailure,
                             int exitCode = 0) {
    auto seconds = [](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double>(d).count();
    };
    double peerSeconds = 0, peerCpu = 0, ratio = 0, cpuRatio = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!RunCli(args, state, exitCode)) {
            state.SkipWithError("pelsora-cli failed");
            break;
        }
        double own = seconds(std::chrono::steady_clock::now() - start);
        double peak = state.counters["peak_MB"];
        double cpu = state.counters["cpu_s"];
        start = std::chrono::steady_clock::now();
        if (!RunProgram(program, programArgs, state)) {
            state.SkipWithError(peerFailure);
            break;
        }
        double other = seconds(std::chrono::steady_clock::now() - start);
        double otherCpu = state.counters["cpu_s"];
        state.counters["peak_MB"] = peak;
        state.counters["cpu_s"] = cpu;
        state.SetIterationTime(own);
        peerSeconds += other;
        peerCpu += otherCpu;
        ratio += own / other;
        cpuRatio += otherCpu > 0 ? cpu / otherCpu : 0;
    }
    state.counters[peer + "_s"] = benchmark::Counter(peerSeconds, benchmark::Counter::kAvgIterations);
    state.counters[peer + "_cpu_s"] = benchmark::Counter(peerCpu, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = benchmark::Counter(ratio, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ratio"] = benchmark::Counter(cpuRatio, benchmark::Counter::kAvgIterations);
}

}  // namespace pelsora::bench
