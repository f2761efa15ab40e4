#pragma once
#include <QtGlobal>
#include <functional>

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
