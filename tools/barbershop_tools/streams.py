# SPDX-License-Identifier: MIT
"""A command's standard streams, in whatever state it was started: closed
descriptors, a full disk, a reader that has gone away. Nothing here raises:
a lost output becomes exit status 1 and at most one line on standard error
(none when the reader has gone, as filters end), and the interpreter's own
last flush is kept from failing once more, which would print "Exception
ignored ..." and end the command with status 120.
"""

import os
import sys
from typing import TextIO, Union


def silence(stream: TextIO) -> None:
    """After a failed write to stream: its descriptor becomes the null
    device, where what is left in its buffer goes at the last flush."""
    try:
        fd = stream.fileno()
    except (OSError, ValueError):   # no descriptor (a stream in memory)
        return
    null = os.open(os.devnull, os.O_WRONLY)
    os.dup2(null, fd)
    os.close(null)


def say(line: str) -> None:
    """One line on standard error, if it can be written at all."""
    stream = sys.stderr
    if stream is None:
        return
    try:
        stream.write(line + "\n")
        stream.flush()
    except OSError:
        silence(stream)


def fail(prog: str, message: str, status: int) -> int:
    """Say a command's one-line message on standard error; status."""
    say(f"{prog}: {message}")
    return status


def write_output(prog: str, data: Union[str, bytes], what: str) -> int:
    """Write data (what it is, for a message: "the table") to standard
    output; 0, or 1 when it could not be written: with one line on
    standard error, but none when the reader has gone."""
    stream = sys.stdout
    if stream is None:
        return fail(prog, f"cannot write {what} to standard output: it is closed", 1)
    try:
        if isinstance(data, str):
            stream.write(data)
            stream.flush()
        else:
            stream.flush()
            stream.buffer.write(data)
            stream.buffer.flush()
    except OSError as e:
        silence(stream)
        if isinstance(e, BrokenPipeError):
            return 1   # the reader stopped early: a filter ends quietly
        return fail(prog, f"cannot write {what} to standard output: {e.strerror}", 1)
    return 0
