#pragma once
#include <QImage>
#include <QString>
#include <algorithm>
#include <vector>

namespace fw::testing {

// Reads the bars back from a rendered row of pixels: runs of dark and light, narrow or wide, pairs of digits.
inline QString decodeInterleaved2of5(const QImage& image, int y)
{
    std::vector<int> runs;
    bool dark = false;
    int length = 0;
    bool started = false;
    for (int x = 0; x < image.width(); ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        if (!started) {
            if (!d) continue;
            started = true;
            dark = true;
            length = 0;
        }
        if (d == dark) {
            ++length;
        } else {
            runs.push_back(length);
            dark = d;
            length = 1;
        }
    }
    if (dark) runs.push_back(length);
    if (runs.size() < 7) return {};
    const int narrow = *std::min_element(runs.begin(), runs.end());
    auto wide = [&](int r) { return r > 2 * narrow; };
    static const char* patterns[10] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw", "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};
    auto digitOf = [&](const QString& p) {
        for (int d = 0; d < 10; ++d)
            if (p == QLatin1String(patterns[d])) return QChar('0' + d);
        return QChar('?');
    };
    QString digits;
    // Start: 4 narrow; stop: wide bar, narrow space, narrow bar.
    for (size_t i = 4; i + 3 <= runs.size() - 3; i += 10) {
        QString bars, spaces;
        for (int k = 0; k < 5; ++k) {
            bars += wide(runs[i + 2 * k]) ? 'w' : 'n';
            spaces += wide(runs[i + 2 * k + 1]) ? 'w' : 'n';
        }
        digits += digitOf(bars);
        digits += digitOf(spaces);
    }
    return digits;
}

}  // namespace fw::testing
