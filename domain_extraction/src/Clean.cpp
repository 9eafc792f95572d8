#include "domain_extraction/Clean.h"

#include "domain_extraction/DomainCollector.h"

namespace domain_extraction {

namespace {

template <class Line> std::vector<StringCont> SplitLines(std::span<const Line> lines) {
    std::vector<StringCont> tokens;
    for (const std::u16string_view line : lines) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (IsDelimiter(line[i])) {
                tokens.push_back(StringCont{std::u16string(line.substr(start, i - start))});
                start = i + 1;
            }
        }
        tokens.push_back(StringCont{std::u16string(line.substr(start))});
    }
    return tokens;
}

template <class Line> std::vector<std::u16string> CleanLines(std::span<const Line> lines) {
    DomainCollector collector;
    for (const std::u16string_view line : lines) {
        collector.feedUtf16(line);
        collector.endToken();
    }
    std::vector<std::u16string> names;
    names.reserve(collector.count());
    collector.forEachName(
        [&names](std::string_view name) { names.emplace_back(name.begin(), name.end()); });
    return names;
}

} // namespace

std::vector<StringCont> SplitTokens(std::span<const std::u16string> lines) {
    return SplitLines(lines);
}

std::vector<StringCont> SplitTokens(std::span<const std::u16string_view> lines) {
    return SplitLines(lines);
}

std::vector<std::u16string> CleanDomains(std::span<const std::u16string> lines) {
    return CleanLines(lines);
}

std::vector<std::u16string> CleanDomains(std::span<const std::u16string_view> lines) {
    return CleanLines(lines);
}

} // namespace domain_extraction
