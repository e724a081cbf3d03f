#pragma once
// What the benchmarks print their figures with: quantiles of the runs, one line of spread, and the
// machine's load around a measurement (figures taken on a busy machine say so).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kwo::bench {

// The value of a command-line option `name` ("--runs=") given as `arg`; empty for another option.
inline std::string OptionValue(const char* arg, const char* name) {
    const std::size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 ? std::string(arg + n) : std::string();
}

inline double Quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    double pos = q * static_cast<double>(v.size() - 1);
    auto i = static_cast<std::size_t>(pos);
    double frac = pos - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1 - frac) + v[i + 1] * frac : v[i];
}

inline std::string Spread(const std::vector<double>& v) {
    char text[160];
    std::snprintf(text, sizeof text, "median %8.1f  p25 %8.1f  p75 %8.1f  min %8.1f  max %8.1f  n %zu",
                  Quantile(v, 0.5), Quantile(v, 0.25), Quantile(v, 0.75), Quantile(v, 0), Quantile(v, 1),
                  v.size());
    return text;
}

// The 1, 5 and 15 minute load averages.
inline std::string LoadAverage() {
    std::ifstream f("/proc/loadavg");
    std::string a, b, c;
    f >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace kwo::bench
