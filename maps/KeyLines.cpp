/*
 * Picks sky and noise values out of single lines, replacing the sky but collecting the sounds.
 */
#include "FoundAssets.h"

namespace maps {

namespace {

std::string_view valueFrom(std::string_view line, size_t column)
{
    const size_t start = column - 1;
    // A line that ends before the column gives an empty value, so a bare "sky" line clears an
    // earlier sky.
    if (line.size() <= start) return {};
    const std::string_view rest = line.substr(start);
    return rest.substr(0, rest.find('"'));
}

} // namespace

void examineKeyLine(std::string_view line, FoundAssets& found)
{
    if (line.find('"') == std::string_view::npos) return; // both keys are quoted
    if (line.find("\"sky\"") != std::string_view::npos) found.sky = std::string(valueFrom(line, 8));
    if (line.find("\"noise\"") != std::string_view::npos) found.sounds.add(valueFrom(line, 10));
}

} // namespace maps
