# SPDX-License-Identifier: MIT
"""Writing a set of files into a folder all or nothing: each file goes to a
hidden temporary file in the folder first, and the temporary files are
renamed into place only once every one of them has been written, so a
failure half-way never leaves a mix of new and old files behind.
"""

import errno
import os
import tempfile
from typing import BinaryIO, Callable, Sequence

# Writes one file's bytes into the open stream it is given.
Writer = Callable[[BinaryIO], object]


def write_all(output_dir: str, files: Sequence[tuple[str, Writer]]) -> None:
    """Write each (file name, writer) into output_dir (created if missing),
    all or nothing; OSError says what failed (its filename where known)."""
    os.makedirs(output_dir, exist_ok=True)
    targets = [(name, write, os.path.join(output_dir, name)) for name, write in files]
    # A folder in a file's place would stop its rename after others had been
    # renamed already: refuse before anything is written.
    for _, _, final in targets:
        if os.path.isdir(final):
            raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), final)
    mode = 0o666 & ~current_umask()
    done: list[tuple[str, str]] = []
    try:
        for name, write, final in targets:
            stem, extension = os.path.splitext(name)
            handle, temp = tempfile.mkstemp(prefix=f".{stem}.", suffix=f"{extension}.part",
                                            dir=output_dir)
            done.append((temp, final))
            with os.fdopen(handle, "wb") as out:
                write(out)
        for temp, final in done:
            # mkstemp makes the file private; give it the mode a new file gets.
            os.chmod(temp, mode)
            os.replace(temp, final)
        done = []
    finally:
        for temp, _ in done:
            try:
                os.unlink(temp)
            except OSError:
                pass


def current_umask() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return mask
