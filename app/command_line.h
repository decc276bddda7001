// SPDX-License-Identifier: MIT
// The command line of the companion programs, read the same way by each.
//
// A program names its options (each "--name VALUE" or "--name=VALUE") and,
// where it takes them, its positional arguments, each with a reader that
// turns the text into a setting or says what is wrong with it. Then:
//
//   CommandLine line("barbershop-seeded", USAGE, HELP);
//   line.option("--days", whole_number_into(days, {2, 1000}));
//   line.positional("STATE", whole_number_into(state, {0, UINT32_MAX}));
//   if (const std::optional<int> status = line.read(argc, argv)) {
//       return *status;
//   }
//
// read() answers for the program whenever the command line settles the
// run by itself, and returns the exit status then:
//   - "--help" anywhere (even as an option's value): the usage line and the
//     help text on standard output, 0; 1 with one line if they are lost;
//   - a bad command line: one line "PROGRAM: PROBLEM" on standard error,
//     then the usage line, nothing on standard output, 2. The problems:
//       unknown option '--x'        a "-..." argument that names no option
//       unexpected argument 'x'     more positional arguments than named
//       --x needs a value           an option that ends the command line
//       missing NAME                fewer positional arguments than named
//     and whatever a reader says of its value (see the readers below).
// Otherwise it returns nothing and every reader has stored its setting.
// An option given twice keeps its last value. An argument of "-" followed
// by a digit is a value, not an option (a positional reader then refuses a
// negative number in its own words).
//
// After read(), a problem that only the settings together show (two
// options that exclude each other) goes through bad_usage(), which prints
// it the same way and returns 2.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Reads one value given to `name` (an option "--x" or a positional's NAME)
// into a setting; returns the problem in one line without the program's
// name, or "" when the value is good.
using ValueReader = std::function<std::string(std::string_view name, std::string_view value)>;

class CommandLine {
public:
    // `usage` and `help` are printed as they are, and should each end in a
    // line feed; `usage` is one line, "usage: PROGRAM ...".
    CommandLine(std::string program, std::string usage, std::string help);

    // An option that takes a value; `name` starts with "--".
    void option(std::string name, ValueReader reader);
    // The next positional argument, called `name` in messages; every one
    // named must be given.
    void positional(std::string name, ValueReader reader);

    // Reads the arguments after the program's name; see above.
    [[nodiscard]] std::optional<int> read(int argc, const char* const* argv);
    [[nodiscard]] std::optional<int> read(const std::vector<std::string_view>& arguments);

    // The same reading without answering for the program: stores what is
    // good, returns the problem that read() would print ("" for none);
    // "--help" is not looked for.
    [[nodiscard]] std::string read_settings(const std::vector<std::string_view>& arguments);

    // "PROGRAM: problem" and the usage line on standard error; returns 2.
    [[nodiscard]] int bad_usage(const std::string& problem) const;

    [[nodiscard]] const std::string& program() const { return program_; }

private:
    struct Named {
        std::string name;
        ValueReader reader;
    };
    [[nodiscard]] int help() const;

    std::string program_;
    std::string usage_;
    std::string help_;
    std::vector<Named> options_;
    std::vector<Named> positionals_;
};

// --- Readers of values -------------------------------------------------------

// The whole numbers a setting takes, both bounds included, and why the
// least is the least (shown in the message; may be empty).
struct WholeNumberRange {
    std::uint64_t least = 0;
    std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // NOLINTNEXTLINE(readability-redundant-member-init): without it g++ -Wextra warns of every range that leaves it out
    std::string_view why_least{};
};

// A value of decimal digits only (no sign, space or suffix) within `range`.
// Its messages, for a value v given to --x:
//   range with no upper bound:  "--x takes a whole number, not 'v'"
//                               "--x must be at least L (why), not 'v'"
//   range with an upper bound:  "--x takes a whole number from L to M, not 'v'"
[[nodiscard]] std::string read_whole_number(std::string_view name, std::string_view value,
                                            const WholeNumberRange& range, std::uint64_t& number);

// A list of such numbers separated by commas ("5,20,80"), at least one, in
// the order given: "--x takes whole numbers from L to M separated by commas,
// not 'v'".
[[nodiscard]] std::string read_whole_numbers(std::string_view name, std::string_view value,
                                             const WholeNumberRange& range, std::vector<std::uint64_t>& numbers);

// A real number strictly between `above` and `below`, in decimal or
// exponent form ("0.05", "5e-2"): "--x takes a number between A and B (both
// excluded), not 'v'".
[[nodiscard]] std::string read_real_between(std::string_view name, std::string_view value, double above, double below,
                                            double& number);

// Readers that store into a setting of the program, as option() and
// positional() take them. `Setting` is an unsigned or signed integer, or
// a std::optional of one (which then also tells whether it was given); a
// range past the setting's largest value ends there (and so has an upper
// bound in its messages).
template <typename Setting>
ValueReader whole_number_into(Setting& setting, WholeNumberRange range);
ValueReader whole_numbers_into(std::vector<std::uint64_t>& setting, const WholeNumberRange& range);
template <typename Setting>
ValueReader real_between_into(Setting& setting, double above, double below);
// Any text but the empty one ("--x needs `what`" for that, e.g. "a folder name").
ValueReader text_into(std::optional<std::string>& setting, std::string what);

// --- Templates ---------------------------------------------------------------

namespace command_line_detail {
template <typename T>
struct Unwrapped {
    using type = T;
};
template <typename T>
struct Unwrapped<std::optional<T>> {
    using type = T;
};
}  // namespace command_line_detail

template <typename Setting>
ValueReader whole_number_into(Setting& setting, WholeNumberRange range) {
    using Number = typename command_line_detail::Unwrapped<Setting>::type;
    static_assert(std::is_integral_v<Number>);
    if (range.most > static_cast<std::uint64_t>(std::numeric_limits<Number>::max())) {
        range.most = static_cast<std::uint64_t>(std::numeric_limits<Number>::max());
    }
    return [&setting, range](std::string_view name, std::string_view value) {
        std::uint64_t number = 0;
        std::string problem = read_whole_number(name, value, range, number);
        if (problem.empty()) {
            setting = static_cast<Number>(number);
        }
        return problem;
    };
}

template <typename Setting>
ValueReader real_between_into(Setting& setting, double above, double below) {
    return [&setting, above, below](std::string_view name, std::string_view value) {
        double number = 0;
        std::string problem = read_real_between(name, value, above, below, number);
        if (problem.empty()) {
            setting = number;
        }
        return problem;
    };
}
