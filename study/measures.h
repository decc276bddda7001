// SPDX-License-Identifier: MIT
// What a study judges: six measures of a day, and the intervals around
// them that a run gives, each named as the study's tables name it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The six measures of a day, in the order of barbershop-tables' summary.
enum class Measure {
    customers,                    // customers of the day (customers)
    share_waited,                 // share of them who waited (share)
    queued_minutes_per_customer,  // minutes queued, start - arrival, per customer (minutes)
    mean_number_waiting,          // minutes queued / minutes to the last end of service (customers)
    idle_share,                   // idle minutes / minutes to the last end of service (share)
    most_waiting_at_once,         // most customers waiting at the same moment (customers)
};
inline constexpr int MEASURES = 6;

inline constexpr std::array<std::string_view, MEASURES> MEASURE_NAMES{
    "customers", "share_waited", "queued_minutes_per_customer",
    "mean_number_waiting", "idle_share", "most_waiting_at_once"};

// Where an interval comes from: the run's days (mean -/+ t sd / sqrt D, t
// Student's for D - 1 degrees of freedom), or the program's own interval
// report made after the run's last day.
enum class Method { t, program };

inline constexpr std::array<std::string_view, 2> METHOD_NAMES{"t", "program"};

// An interval the study judges: a measure and a method.
struct Judged {
    Measure measure;
    Method method;
};

// Every interval a run gives, in the performance table's row order: the
// measures in order, the t-interval first. Four measures have a
// program report: the mean-delay, waiting-count, idle-share and
// queue-length reports.
inline constexpr int JUDGED_INTERVALS = 10;
inline constexpr std::array<Judged, JUDGED_INTERVALS> JUDGED{{
    {Measure::customers, Method::t},
    {Measure::share_waited, Method::t},
    {Measure::queued_minutes_per_customer, Method::t},
    {Measure::queued_minutes_per_customer, Method::program},
    {Measure::mean_number_waiting, Method::t},
    {Measure::mean_number_waiting, Method::program},
    {Measure::idle_share, Method::t},
    {Measure::idle_share, Method::program},
    {Measure::most_waiting_at_once, Method::t},
    {Measure::most_waiting_at_once, Method::program},
}};

inline constexpr int index_of(Measure measure) {
    return static_cast<int>(measure);
}

inline constexpr std::string_view name_of(Measure measure) {
    return MEASURE_NAMES[static_cast<std::size_t>(measure)];
}

inline constexpr std::string_view name_of(Method method) {
    return METHOD_NAMES[static_cast<std::size_t>(method)];
}

// A measure's value on each of a run's days.
using DayValues = std::array<double, MEASURES>;
