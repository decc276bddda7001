# SPDX-License-Identifier: MIT
"""Reading the CSV tables the C++ companions write (a study's, and the
days program's): lines of bounded length ending in LF or CR LF, an exact
header, rows of a fixed number of fields, numbers as C's %g writes them.
The first thing that does not fit raises TableError, which names the file
and its line. The report's reader (printed.py) shares the number pattern
and describe().
"""

import math
import os
import re
from typing import BinaryIO, Callable, Iterator, Optional, TypeVar

# No line of these tables is longer (their rows are under 200 bytes).
MAX_LINE = 300

WHOLE = r"(?:0|[1-9][0-9]*)"
# A number as C's %g writes one.
NUMBER = r"-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:e[+-][0-9]+)?"
WHOLE_RE = re.compile(WHOLE)
NUMBER_RE = re.compile(NUMBER)


class TableError(Exception):
    """A table that cannot be read as the one it should be; the message
    names the file, and the line where one applies."""

    def __init__(self, path: Optional[str], message: str, line: Optional[int] = None) -> None:
        super().__init__(message)
        self.path = path
        self.message = message
        self.line = line

    def __str__(self) -> str:
        where = [self.path] if self.path is not None else []
        if self.line is not None:
            where.append(f"line {self.line}")
        return ": ".join(where + [self.message])


def describe(text: str) -> str:
    """A short, printable rendering of a field or line for messages."""
    if len(text) > 40:
        text = text[:37] + "..."
    return repr(text)


# Opens a table of the folder by its name, for reading in binary.
Opener = Callable[[str], BinaryIO]
Tables = TypeVar("Tables")


def in_folder(folder: str, called: str, read: Callable[[Opener], Tables]) -> Tables:
    """read(table) with table opening the named tables of folder; TableError
    for a folder, called `called` in the message, or a table that cannot be
    read."""
    if not os.path.isdir(folder):
        reason = "No such file or directory" if not os.path.exists(folder) else "Not a directory"
        raise TableError(None, f"cannot read {called} {folder}: {reason}")
    try:
        return read(lambda name: open(os.path.join(folder, name), "rb"))
    except OSError as e:
        raise TableError(None, f"cannot read {e.filename or folder}: {e.strerror}") from None


def lines_of(stream: BinaryIO, path: str, first: int = 1) -> Iterator[tuple[int, str]]:
    """The stream's lines with their numbers (the first numbered first), as
    text without their line ends; TableError for a line longer than
    MAX_LINE, without a line feed, not UTF-8 or with a stray CR."""
    number = first - 1
    while True:
        line = stream.readline(MAX_LINE + 1)
        if not line:
            return
        number += 1
        if not line.endswith(b"\n"):
            if len(line) > MAX_LINE:
                raise TableError(path, f"longer than any line of the table can be "
                                       f"({MAX_LINE} bytes at most)", number)
            raise TableError(path, "the last line has no line feed: the table is cut short",
                             number)
        yield number, text_of(line, path, number)


def text_of(line: bytes, path: str, number: int) -> str:
    """A line's text without its line end (LF or CR LF)."""
    try:
        text = line.decode("utf-8")
    except UnicodeDecodeError as e:
        raise TableError(path, f"bytes that are not UTF-8 (byte 0x{line[e.start]:02x} at "
                               f"column {e.start + 1}): not a CSV table", number) from None
    text = text[:-2] if text.endswith("\r\n") else text[:-1]
    if "\r" in text:
        raise TableError(path, "a carriage return (CR) not followed by a line feed: the "
                               "table's lines end in LF or CR LF", number)
    return text


def header(lines: Iterator[tuple[int, str]], path: str, columns: tuple[str, ...]) -> None:
    """The table's first line, which must be its header."""
    expected = ",".join(columns)
    first = next(lines, None)
    if first is None:
        raise TableError(path, "the table is empty")
    if first[1] != expected:
        raise TableError(path, f"the header should be {expected!r}, found "
                               f"{describe(first[1])}", 1)


def fields(text: str, path: str, number: int, columns: tuple[str, ...]) -> list[str]:
    cells = text.split(",")
    if len(cells) != len(columns):
        raise TableError(path, f"{len(cells)} fields where a row has {len(columns)} "
                               f"({','.join(columns)}): {describe(text)}", number)
    return cells


def whole(cell: str, column: str, path: str, number: int) -> int:
    if not WHOLE_RE.fullmatch(cell):
        raise TableError(path, f"{column} {describe(cell)} is not a whole number", number)
    return int(cell)


def real(cell: str, column: str, path: str, number: int, infinite: bool = False) -> float:
    """A number as %g writes it, finite (or "inf" too, where infinite)."""
    if infinite and cell == "inf":
        return math.inf
    if not NUMBER_RE.fullmatch(cell):
        raise TableError(path, f"{column} {describe(cell)} is not a number", number)
    value = float(cell)
    if not math.isfinite(value):
        raise TableError(path, f"{column} {cell} is beyond any double", number)
    return value


def share(cell: str, column: str, path: str, number: int) -> float:
    """A share, from 0 to 1."""
    value = real(cell, column, path, number)
    if not 0 <= value <= 1:
        raise TableError(path, f"{column} {value:g} is not a share (0 to 1)", number)
    return value


def not_negative(cell: str, column: str, path: str, number: int) -> float:
    value = real(cell, column, path, number)
    if value < 0:
        raise TableError(path, f"{column} {value:g} is negative", number)
    return value


def ordered(lower: float, upper: float, names: tuple[str, str], path: str,
            number: int) -> None:
    """lower <= upper, or TableError naming both."""
    if lower > upper:
        raise TableError(path, f"{names[0]} {lower:g} is above {names[1]} {upper:g}", number)
