/*
 * Turns command-line words into flags, option values and positionals, and answers lookups on them
 * afterwards. The constructor does the whole parse and throws UsageError at the first bad word, so
 * an Args that exists holds known options alone. Number lookups build on Value and end in
 * ParseInteger, which callers may also use directly.
 */
#include "cli/Args.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "i18n/Format.h"

namespace sonvale::cli {

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}
}  // namespace

Args::Args(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
           const std::vector<std::string>& flagOptions) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            continue;  // main answers it before the command runs
        }
        // A lone "-", a bare "--" and single-dash words such as "-x" count as positionals; "--"
        // does not end the options.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
            positionals_.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // A flag given a value, such as "--print=yes", fails this test and ends as an unknown
        // option unless the name also takes values.
        if (Contains(flagOptions, name) && !inlineValue) {
            flags_.push_back(name);
        } else if (Contains(valueOptions, name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    throw UsageError{i18n::Tr("option --{} needs a value", name)};
                }
                // The next word is taken whatever it looks like, so "--mode -3" works, and
                // "--counter --print" makes "--print" the counter's text.
                inlineValue = args[++i];
            }
            if (inlineValue->empty() && !name.ends_with("-text")) {
                // "--output=" is a slip, not a request for a file with no name. The
                // panel's texts may be blank, as its combo boxes may.
                throw UsageError{i18n::Tr("option --{} needs a value, not an empty one", name)};
            }
            values_.emplace_back(name, *inlineValue);
        } else {
            throw UsageError{i18n::Tr("unknown option {}", arg)};
        }
    }
}

bool Args::Has(const std::string& name) const {
    return Contains(flags_, name) || Value(name).has_value();
}

std::optional<std::string> Args::Value(const std::string& name) const {
    std::optional<std::string> found;
    for (const auto& [key, value] : values_) {
        if (key == name) {
            found = value;  // the last one given wins
        }
    }
    return found;
}

std::vector<std::string> Args::Values(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& [key, value] : values_) {
        if (key == name) {
            found.push_back(value);
        }
    }
    return found;
}

std::int64_t Args::Integer(const std::string& name, std::int64_t low, std::int64_t high,
                           std::int64_t fallback) const {
    // The fallback is returned as it is, without a check against low and high.
    const auto text = Value(name);
    return text ? ParseInteger("--" + name, *text, low, high) : fallback;
}

std::int32_t Args::Int32(const std::string& name, std::int32_t fallback) const {
    // The int32 limits passed as the range make the narrowing cast lossless, since anything wider
    // has already thrown.
    return static_cast<std::int32_t>(Integer(name, std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max(), fallback));
}

std::int64_t ParseInteger(const std::string& what, const std::string& text, std::int64_t low,
                          std::int64_t high) {
    const auto notInteger = [&] {
        return UsageError{i18n::Tr("{}: '{}' is not an integer", what, text)};
    };
    const auto outOfRange = [&] {
        return UsageError{i18n::Tr("{}: {} is out of range ({}..{})", what, text, low, high)};
    };
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // One sign at most: from_chars takes '-' itself, and '+' only here.
    if (begin != end && *begin == '+') {
        ++begin;
        // Without this digit check "+-5" would pass, as from_chars would read the "-5" left after
        // the plus.
        if (begin == end || *begin < '0' || *begin > '9') {
            throw notInteger();
        }
    }
    std::int64_t value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be consumed, so "12x" and " 12" are not integers. On overflow from_chars
    // still moves ptr past the digits, so twenty nines are reported as out of range, but twenty
    // nines and an "x" as no integer.
    if (begin == end || ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        throw notInteger();
    }
    if (ec == std::errc::result_out_of_range || value < low || value > high) {
        throw outOfRange();
    }
    return value;
}

}  // namespace sonvale::cli
