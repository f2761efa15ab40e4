#pragma once
#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <vector>

// The fastest of `runs` timings, in the unit `work` returns: the least disturbed by the rest of the machine.
inline double best(int runs, const std::function<qint64()>& work)
{
    qint64 min = -1;
    for (int r = 0; r < runs; ++r) {
        const qint64 elapsed = work();
        if (min < 0 || elapsed < min) min = elapsed;
    }
    return double(min);
}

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
