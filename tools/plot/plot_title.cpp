#include "plot_title.h"

#include <cstdio>

namespace {

const std::string SEPARATOR = "  \u00b7  ";
const std::string ELLIPSIS = "\u2026";

// Six significant digits, as the INI file's values are usually written.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string settingsText(const RunSettings& settings) {
    return SEPARATOR + "\u03bb " + number(settings.lambda) + SEPARATOR + "\u03bc " + number(settings.miu) + SEPARATOR +
           (settings.constrained ? "Rdown " + number(settings.Rdown) + " \u00c5" : std::string("low-R constraint off"));
}

// The start of a UTF-8 character at or before at, so that a cut never splits one.
std::size_t characterStart(const std::string& text, std::size_t at) {
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// name with `cut` bytes (about) taken from its middle and an ellipsis in their place.
std::string cutInMiddle(const std::string& name, std::size_t cut) {
    std::size_t keep = name.size() - cut;
    std::size_t head = characterStart(name, (keep + 1) / 2);
    std::size_t tail = characterStart(name, name.size() - keep / 2);
    if (tail < head) tail = head;
    return name.substr(0, head) + ELLIPSIS + name.substr(tail);
}

}  // namespace

std::string runTitle(const RunSettings& settings) { return settings.dataName + settingsText(settings); }

std::string fittedTitle(const RunSettings& settings, double maxWidth,
                        const std::function<double(const std::string&)>& width) {
    std::string rest = settingsText(settings);
    std::string title = settings.dataName + rest;
    for (std::size_t cut = 1; width(title) > maxWidth && cut < settings.dataName.size(); ++cut)
        title = cutInMiddle(settings.dataName, cut) + rest;
    return title;
}
