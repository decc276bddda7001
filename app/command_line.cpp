// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "app/finish_run.h"
#include "output/output_stream.h"

namespace {

// Wraps the value in single quotes for messages, as in "unknown option '--x'"; quotes inside the
// value are left as they are.
std::string quoted(std::string_view value) {
    std::string text(1, '\'');
    text.append(value);
    text.push_back('\'');
    return text;
}

// Decimal digits only, the whole text, at most 2^64 - 1.
std::optional<std::uint64_t> digits_value(std::string_view text) {
    // std::from_chars into an unsigned type takes no sign, so "-5" and "+5" fail here. A value
    // past 2^64 - 1, such as "18446744073709551616", fails with result_out_of_range.
    std::uint64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The end check refuses trailing text, so "12x" fails. The empty check stands on its own.
    if (text.empty() || error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

// A number in decimal or exponent form, the whole text: an optional minus
// sign, digits with at most one decimal point among them, and an optional
// exponent ("5e-2"); no sign of +, space, hexadecimal, inf or nan. The
// text is checked here so that every C++ library reads the same texts:
// where the library has no std::from_chars for double (libc++ 14, which
// the cross check builds with), std::strtod converts, whose own syntax is
// wider (spaces, "+", "0x", "infinity") and whose decimal point is the C
// locale's, which these programs never change.
std::optional<double> decimal_value(std::string_view text) {
    // A single leading minus is skipped. The lambda below moves `at` past a run of digits and
    // returns how many it passed.
    std::size_t at = text.starts_with('-') ? 1 : 0;
    const auto digits = [&text, &at] {
        const std::size_t first = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
        }
        return at - first;
    };
    // Digits are counted on both sides of the point, so "5." and ".5" pass but "." and "-" alone
    // fail.
    std::size_t mantissa_digits = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa_digits += digits();
    }
    if (mantissa_digits == 0) {
        return std::nullopt;
    }
    // An exponent needs at least one digit after its optional sign, so "5e" and "5e+" are refused.
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        if (digits() == 0) {
            return std::nullopt;
        }
    }
    // Anything left over, such as "0.05x" or a second point, refuses the whole text.
    if (at != text.size()) {
        return std::nullopt;
    }
    double value = 0;
#if defined(__cpp_lib_to_chars)
    const char* first = text.data();
    const char* last = first + text.size();
    // Overflow such as "1e999" comes back as result_out_of_range and is refused.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
#else
    const std::string copy(text);
    errno = 0;
    // The syntax is already checked, so only the range is left to test. strtod sets ERANGE on
    // overflow, and "1e999" is refused here too.
    value = std::strtod(copy.c_str(), nullptr);
    if (errno == ERANGE) {
        return std::nullopt;
    }
#endif
    return value;
}

// The type's maximum stands for "no upper bound". whole_number_into lowers `most` to a narrower
// setting's maximum, so a uint32_t setting always shows a bound in its messages.
bool has_upper_bound(const WholeNumberRange& range) {
    return range.most != std::numeric_limits<std::uint64_t>::max();
}

// An argument that names an option: "-" and then anything but a digit.
bool looks_like_option(std::string_view argument) {
    // "-" alone is shorter than 2 characters and is read as a value. "-5" is also a value, while
    // "--" and "-x" count as options and then fail lookup as unknown.
    return argument.size() >= 2 && argument[0] == '-' && (argument[1] < '0' || argument[1] > '9');
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string usage, std::string help)
    : program_(std::move(program)), usage_(std::move(usage)), help_(std::move(help)) {}

void CommandLine::option(std::string name, ValueReader reader) {
    // Options are kept in the order given. Lookup takes the first one with a matching name.
    options_.push_back({std::move(name), std::move(reader)});
}

void CommandLine::positional(std::string name, ValueReader reader) {
    positionals_.push_back({std::move(name), std::move(reader)});
}

std::optional<int> CommandLine::read(int argc, const char* const* argv) {
    // argv[0], the program's name, is skipped. When argc is 0 or negative, the list is empty.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + std::max(argc, 0));
    return read(arguments);
}

std::optional<int> CommandLine::read(const std::vector<std::string_view>& arguments) {
    // "--help" wins wherever it stands, even as another option's value, and is checked before any
    // reader runs, so no setting is stored. "--help=x" does not match.
    if (std::find(arguments.begin(), arguments.end(), "--help") != arguments.end()) {
        return help();
    }
    // Reading stops at the first problem. Readers reached before it have already stored their
    // settings.
    if (const std::string problem = read_settings(arguments); !problem.empty()) {
        return bad_usage(problem);
    }
    return std::nullopt;
}

int CommandLine::bad_usage(const std::string& problem) const {
    std::fprintf(stderr, "%s: %s\n%s", program_.c_str(), problem.c_str(), usage_.c_str());
    return 2;
}

int CommandLine::help() const {
    // Help goes through the program's output stream. finish_run turns a lost write into exit
    // status 1.
    send_output_to_standard_output();
    output.append(usage_);
    output.append(help_);
    return finish_run(program_.c_str());
}

std::string CommandLine::read_settings(const std::vector<std::string_view>& arguments) {
    // Counts the positional arguments taken so far; the next one goes to
    // positionals_[positionals_read].
    std::size_t positionals_read = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        if (!looks_like_option(name)) {
            if (positionals_read == positionals_.size()) {
                return "unexpected argument " + quoted(name);
            }
            const Named& next = positionals_[positionals_read++];
            if (std::string problem = next.reader(next.name, name); !problem.empty()) {
                return problem;
            }
            continue;
        }
        std::optional<std::string_view> value;
        // Only a "--" argument is split at its first "=". "--days=5" gives name "--days" and value
        // "5", and "--x=" passes an empty value to the reader. "-x=5" stays whole and is reported
        // as unknown.
        if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string_view::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        const auto named = std::find_if(options_.begin(), options_.end(),
                                        [name](const Named& known) { return known.name == name; });
        if (named == options_.end()) {
            return "unknown option " + quoted(name);
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                return std::string(name) + " needs a value";
            }
            // The next argument is taken as the value even when it looks like an option. For
            // example, "--output-dir --days" stores "--days" as the folder.
            value = arguments[++i];
        }
        if (std::string problem = named->reader(named->name, *value); !problem.empty()) {
            return problem;
        }
    }
    // Only the first missing positional is named.
    if (positionals_read < positionals_.size()) {
        return "missing " + positionals_[positionals_read].name;
    }
    return "";
}

// --- Readers -----------------------------------------------------------------

std::string read_whole_number(std::string_view name, std::string_view value, const WholeNumberRange& range,
                              std::uint64_t& number) {
    const std::optional<std::uint64_t> read = digits_value(value);
    // With an upper bound, a bad number and an out-of-range one share one message, and why_least
    // is not shown. Without one, only the least can be broken; for example, "--most-days 2" with
    // least 3 reads "must be at least 3 (the rule judges from day 3), not '2'".
    if (has_upper_bound(range)) {
        if (!read || *read < range.least || *read > range.most) {
            return std::string(name) + " takes a whole number from " + std::to_string(range.least) + " to " +
                   std::to_string(range.most) + ", not " + quoted(value);
        }
    } else if (!read) {
        return std::string(name) + " takes a whole number, not " + quoted(value);
    } else if (*read < range.least) {
        const std::string why = range.why_least.empty() ? "" : " (" + std::string(range.why_least) + ")";
        return std::string(name) + " must be at least " + std::to_string(range.least) + why + ", not " + quoted(value);
    }
    // `number` is written only on success.
    number = *read;
    return "";
}

std::string read_whole_numbers(std::string_view name, std::string_view value, const WholeNumberRange& range,
                               std::vector<std::uint64_t>& numbers) {
    // Items go into a local list, and `numbers` is replaced only when every item passes. An empty
    // item, as in "5,,80", "5," or "", fails and stops the loop at once.
    std::vector<std::uint64_t> read;
    std::string_view rest = value;
    bool good = true;
    while (good) {
        const std::size_t comma = rest.find(',');
        const std::optional<std::uint64_t> number = digits_value(rest.substr(0, comma));
        good = number && *number >= range.least && *number <= range.most;
        if (good) {
            read.push_back(*number);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
    }
    if (!good) {
        const std::string bounds = has_upper_bound(range)
                                       ? " from " + std::to_string(range.least) + " to " + std::to_string(range.most)
                                       : " of at least " + std::to_string(range.least);
        return std::string(name) + " takes whole numbers" + bounds + " separated by commas, not " + quoted(value);
    }
    numbers = std::move(read);
    return "";
}

std::string read_real_between(std::string_view name, std::string_view value, double above, double below,
                              double& number) {
    const std::optional<double> read = decimal_value(value);
    // Both bounds are excluded, so with 0 and 1 the values "0" and "1" are refused and "0.05"
    // passes.
    if (!read || *read <= above || *read >= below) {
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, "between %g and %g", above, below);
        return std::string(name) + " takes a number " + bounds + " (both excluded), not " + quoted(value);
    }
    number = *read;
    return "";
}

ValueReader whole_numbers_into(std::vector<std::uint64_t>& setting, const WholeNumberRange& range) {
    // The setting is held by reference and must outlive every call of the reader. The range is
    // copied.
    return [&setting, range](std::string_view name, std::string_view value) {
        return read_whole_numbers(name, value, range, setting);
    };
}

ValueReader text_into(std::optional<std::string>& setting, std::string what) {
    // A value given twice keeps the last one; an empty value is refused before anything is stored.
    return [&setting, what = std::move(what)](std::string_view name, std::string_view value) {
        if (value.empty()) {
            return std::string(name) + " needs " + what;
        }
        setting = std::string(value);
        return std::string();
    };
}
