// The suite's one table: each figure the median of its runs, with min and max, beside the
// aim it is measured against.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorn::bench {

struct Figure {
    std::string what;
    std::string how;
    std::string unit;
    std::vector<double> values;  // one a run; empty when it could not be measured
    std::string aim;
    std::function<bool(double median)> meets;  // against the median
    int decimals { 1 };
    std::string note;  // why it could not be measured, or what else was seen
};

Figure MakeFigure(std::string what, std::string how, std::string unit, std::string aim,
    std::function<bool(double)> meets, int decimals = 1);
double Median(std::vector<double> values);
// Markdown: it reads as a table on the terminal and pastes as one into any notes.
void PrintTable(const std::vector<Figure>& figures);

}
