// SPDX-License-Identifier: MIT
// What is known about the standard run independently of the code: the
// values written down for it when the model was defined. They are kept
// once, here, and checked against the golden file and against a run made
// in memory (golden_file_test.cpp); the step tests read them too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace stated {

inline constexpr std::size_t REPORT_LINES = 352;
inline constexpr std::size_t LONGEST_LINE = 70;  // the summary's closing line

// Customers of each of the twenty days; 219 rows in all.
inline const std::vector<std::size_t> CUSTOMERS_PER_DAY = {10, 12, 10, 10, 11, 12, 11, 11, 11, 12,
                                                           12, 11, 11, 11, 11, 11, 11, 10, 11, 10};
inline constexpr std::size_t CUSTOMER_ROWS = 219;

struct Row {
    std::size_t day;       // 1..20
    std::size_t customer;  // 1.. within the day
    std::vector<int> cells;
};
inline const std::vector<Row> ROWS = {
    {1, 1, {1, 31, 14, 31, 31, 45, 1, 14, 31}},  // short class: draws 346, 130, then service 14
    {1, 2, {2, 56, 24, 87, 87, 111, 1, 24, 42}},  // long class: service 1 + 3 + 20
    {2, 9, {9, 26, 18, 379, 382, 400, 3, 21, 0}},  // the run's first customer who waits
};
// The first waiter's row is 18 digits and 36 spaces.
inline constexpr std::size_t FIRST_WAITER_LINE_LENGTH = 54;

// Day 1's arrivals. Customer 7 arrives at 331, as customer 6's service
// ends: it starts at once, waits 1 (the mark for no wait), idles 0.
inline const std::vector<int> DAY_ONE_ARRIVALS = {31, 87, 127, 205, 242, 305, 331, 400, 444, 519};

// Day 10: the 11th customer arrives at minute 480 and a 12th still comes.
inline constexpr std::size_t DAY_LANDING_ON_480 = 10;

// The only day on which two customers wait (at different times), and
// Max_Qeue_Lentgh: the most customers who waited on one day of the run.
inline constexpr std::size_t DAY_WITH_TWO_WAITERS = 7;
inline constexpr int MAX_QUEUE_LENGTH = 2;

struct Summary {
    std::size_t day;
    std::vector<std::string> values;  // after the labels of lines 1 to 5
};
inline const std::vector<Summary> SUMMARIES = {
    {1, {"10", "0", "10", "1", "0.33"}},
    {2, {"12", "1", "14", "1.16667", "0.245833"}},
    {20, {"10", "0", "10", "1", "0.336"}},
};
inline const std::string CLOSING_LINE = "----------------final result for each variable------------------------";

inline const std::vector<std::string> INTERVAL_LINES = {
    "--------Hade Aksare Toule Saf---------------",
    "Max_Qeue_Lentgh:2",
    "Final_Result1:-0.13934",
    "Final_Result2:0.13934",
    "--------Motevasete Zamane Entezare Moshtarian Dar Saf---------------",
    "Final_Result1:-1.82163",
    "Final_Result2:3.82163",
    "--------Motevasete Zamanie Tedade Moshtarian Dar Saf---------------",
    "Final_Result1:0",
    "Final_Result2:0",
    "--------Darsade Bikarie Araieshgar---------------",
    "Final_Result1:-0.057273",
    "Final_Result2:0.729273",
};

}  // namespace stated

// Checks every stated fact against the text of a complete run, adding a
// failure to the current test for each one that does not hold.
void expect_stated_facts(std::string_view text);
