/*
 * Turns the collected figures into one Markdown table on stdout. A measurement builds a Figure
 * with MakeFigure and appends one value per successful reading; PrintTable then takes the median
 * and asks the figure's own meets whether it reaches the aim. A figure without values gets a row
 * with its note instead, and its meets is not called.
 */
#include "figure_table.h"

#include <algorithm>
#include <cstdio>

namespace vorn::bench {

namespace {

std::string Number(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    return text;
}

}

Figure MakeFigure(std::string what, std::string how, std::string unit, std::string aim,
    std::function<bool(double)> meets, int decimals)
{
    Figure figure;
    figure.what = std::move(what);
    figure.how = std::move(how);
    figure.unit = std::move(unit);
    figure.aim = std::move(aim);
    figure.meets = std::move(meets);
    figure.decimals = decimals;
    return figure;
}

double Median(std::vector<double> values)
{
    // Sorts its own copy, so the caller's values keep their order. The list must not be empty: for
    // 4, 1, 3, 2 the result is (2 + 3) / 2 = 2.5.
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintTable(const std::vector<Figure>& figures)
{
    std::printf("| figure | how | median | min | max | runs | aim | met |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Figure& f : figures) {
        if (f.values.empty()) {
            std::printf("| %s | %s | - | - | - | 0 | %s | not measured: %s |\n", f.what.c_str(), f.how.c_str(),
                f.aim.c_str(), f.note.c_str());
            continue;
        }
        double median = Median(f.values);
        auto [low, high] = std::minmax_element(f.values.begin(), f.values.end());
        std::string unit = f.unit.empty() ? "" : " " + f.unit;
        // The aim is tested on the unrounded median: 23.24 prints as 23.2 and still misses a limit
        // of 23.22.
        std::printf("| %s | %s | %s%s | %s | %s | %zu | %s | %s%s |\n", f.what.c_str(), f.how.c_str(),
            Number(median, f.decimals).c_str(), unit.c_str(), Number(*low, f.decimals).c_str(),
            Number(*high, f.decimals).c_str(), f.values.size(), f.aim.c_str(), f.meets(median) ? "yes" : "no",
            f.note.empty() ? "" : ("; " + f.note).c_str());
    }
}

}
