// Where the report's text goes and when it leaves the process.
//
// The write operations append to one pending buffer. On a terminal the
// buffer is handed over after every write, so each text appears the moment
// it is written; into a pipe or a file it is handed over in large blocks,
// so the whole report costs one or two system calls. Tests and benchmarks
// keep the text in memory instead.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Sends all further text to `stream`, after every write when
// `flush_every_write` is set, otherwise in large blocks.
void send_output_to(std::FILE* stream, bool flush_every_write);

// Keeps all further text in memory until take_output_from_memory().
void keep_output_in_memory();

// Returns the text kept in memory so far and forgets it.
std::string take_output_from_memory();

// Appends text to the pending buffer; the write operations' only exit.
void append_output(std::string_view text);

// Hands over what is pending and checks that everything written so far has
// reached the stream. Returns 0, or the errno of the first failed write.
int finish_output();
