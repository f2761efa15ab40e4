#pragma once
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// A figure as the benchmarks report it: the median of its timings, with the fastest and the slowest.
struct Figure {
    double median = 0, min = 0, max = 0;

    static Figure of(std::vector<double> timings)
    {
        std::sort(timings.begin(), timings.end());
        if (timings.empty()) return {};
        return {timings[timings.size() / 2], timings.front(), timings.back()};
    }
    // Each timing of this figure divided by the matching timing of `base`, as the ratio is judged.
    static Figure ratio(const std::vector<double>& timings, const std::vector<double>& base)
    {
        std::vector<double> ratios;
        for (size_t i = 0; i < timings.size() && i < base.size(); ++i) ratios.push_back(base[i] > 0 ? timings[i] / base[i] : 0);
        return of(ratios);
    }
};

// `runs` timings of `work`, in the unit it returns.
inline std::vector<double> timings(int runs, const std::function<qint64()>& work)
{
    std::vector<double> all;
    for (int r = 0; r < runs; ++r) all.push_back(double(work()));
    return all;
}

// The two sides of a ratio timed in turns, the driver first in each pair (so any warming of the cache favours it):
// driver, program, driver, program … A change of the machine's load between runs then weighs on both sides alike,
// where timing all of one side and then all of the other lets it fall on one side only.
struct Turns {
    std::vector<double> driver, program;  // in the order taken
};

inline Turns alternating(int pairs, const std::function<qint64()>& driver, const std::function<qint64()>& program)
{
    Turns t;
    for (int i = 0; i < pairs; ++i) {
        t.driver.push_back(double(driver()));
        t.program.push_back(double(program()));
    }
    return t;
}

// How a figure stands against its goal (the most it may be): "OK" within it, else "OVER".
inline const char* verdict(double figure, double goal)
{
    return figure <= goal ? "OK" : "OVER";
}

// Prints the figure of a ratio on one line: the program's and the base's medians with their ranges, and the median
// of the pairs' ratios with its range. `perMs`: the timings' units in a millisecond (1e6 for nanoseconds); `base`:
// what the driver's side is.
inline Figure describe(const char* what, const Turns& t, double perMs = 1, const char* base = "plain driver",
                       const char* ending = "\n")
{
    const Figure p = Figure::of(t.program), d = Figure::of(t.driver), r = Figure::ratio(t.program, t.driver);
    std::printf("%s: %.1f ms (%.1f-%.1f) vs %s %.1f ms (%.1f-%.1f), median of %zu pairs; ratio %.2f (%.2f-%.2f)%s", what,
                p.median / perMs, p.min / perMs, p.max / perMs, base, d.median / perMs, d.min / perMs, d.max / perMs,
                t.program.size(), r.median, r.min, r.max, ending);
    std::fflush(stdout);
    return r;
}

// The figure of a ratio to the plain driver as every benchmark is judged: described, then its goal and OK when the
// median of the pairs' ratios is within it, else OVER. Returns whether it held.
inline bool judge(const char* what, const Turns& t, double goal, double perMs = 1)
{
    const Figure r = describe(what, t, perMs, "plain driver", "");
    std::printf(", goal <= %.2f %s\n", goal, verdict(r.median, goal));
    std::fflush(stdout);
    return r.median <= goal;
}

// Prints the machine's load averages (1, 5 and 15 minutes, /proc/loadavg) on a line of their own, beside the figures
// they weigh on.
inline void printLoad()
{
    double one = 0, five = 0, fifteen = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &one, &five, &fifteen) != 3) one = five = fifteen = 0;
        std::fclose(f);
    }
    std::printf("  machine load (1, 5, 15 min): %.2f %.2f %.2f\n", one, five, fifteen);
    std::fflush(stdout);
}

// Each pair's ratio on one line, in the order the pairs were taken.
inline void printPairs(const Turns& t)
{
    std::printf("    each pair's ratio, in the order taken:");
    for (size_t i = 0; i < t.program.size() && i < t.driver.size(); ++i) std::printf(" %.2f", t.program[i] / qMax(1.0, t.driver[i]));
    std::printf("\n");
    std::fflush(stdout);
}

// A run's time less the time its thread stood ready while other processes held every CPU (the run-queue wait the
// kernel keeps in /proc/thread-self/schedstat): on a loaded machine the wall time of a half-second run swings by
// half as the scheduler shares a CPU between it and a busy process, and that swing falls on one side of a pair at a
// time. What stays is the run's own work and its own waits (a disk's sync), as a machine to itself would time it.
// Without the kernel's figure (no scheduler statistics) it is the wall time.
class OwnTime {
public:
    OwnTime() : waited_(queueWaitNs()), started_(std::chrono::steady_clock::now()) {}

    double ms() const
    {
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started_).count();
        return wall - (queueWaitNs() - waited_) / 1e6;
    }

    // `work` timed so.
    static qint64 of(const std::function<void()>& work)
    {
        const OwnTime t;
        work();
        return qint64(t.ms() + 0.5);
    }

private:
    static double queueWaitNs()
    {
        double onCpu = 0, waiting = 0;
        if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
            if (std::fscanf(f, "%lf %lf", &onCpu, &waiting) != 2) waiting = 0;
            std::fclose(f);
        }
        return waiting;
    }

    double waited_;
    std::chrono::steady_clock::time_point started_;
};
