# SPDX-License-Identifier: MIT
"""Writing a set of files into a folder, all or none.

Every file is written to a hidden temporary file in the folder first; only
once all of them have been written are they renamed into place, one after
another. A file about to be replaced is kept meanwhile under a hidden name
(a second hard link to it or, where the file system refuses one, the file
itself renamed), so that when a rename fails the ones already made are
undone: the new files are removed and the replaced ones put back, and the
folder is as it was (or not there at all, if it was made for them).
Temporary files and kept ones are removed in every case, but for a
replaced file that could not be put back (then the error says where it
is).

An interruption is a failure too: while the files are written, SIGINT,
SIGTERM and SIGHUP are caught (unless they were ignored), the folder is
put back as it was, and then the signal is given again as it was handled
before, so that the command ends by it (and no traceback). The signal is
acted on only where the files' bookkeeping is whole: at once while a file
is being written, else at the next step; never while the folder is being
put back. (Python ignores SIGXFSZ: a write beyond a file-size limit
fails with an error, as on a full disk.)

What this cannot give, and the manual pages say: the renames are several,
so a reader looking at the folder while they run can find some files new
and others old (and, where the folder's file system has no hard links, a
file missing for that moment); a crash of the process or the machine
while they run can leave such a mix, and hidden files, behind.

Errors are OSError naming the file they concern in its place, never a
temporary name.
"""

import contextlib
import errno
import os
import signal
import tempfile
from dataclasses import dataclass, field
from types import FrameType
from typing import Any, BinaryIO, Callable, Iterator, Optional, Sequence

# Writes one file's bytes into the open stream it is given.
Writer = Callable[[BinaryIO], object]

TEMPORARY = ".part"   # the suffix of a new file not yet in its place
KEPT = ".old"         # the suffix of a replaced file kept until all are in place


@dataclass
class Entry:
    """One file of the set, and where its new and old versions are."""

    final: str                    # its name in the folder
    temp: Optional[str] = None    # the new version, until renamed into place
    kept: Optional[str] = None    # the old version's hidden name, while it has one
    linked: bool = False          # kept is a second link: the old version is still at final
    placed: bool = False          # the new version is at final
    stuck: bool = False           # the old version could not be put back: kept stays


# The signals that end a command and are put off until the folder is whole.
ENDING = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Interrupted(BaseException):
    """One of the ENDING signals, raised where the files can be undone."""

    def __init__(self, signum: int) -> None:
        super().__init__(signal.Signals(signum).name)
        self.signum = signum


@dataclass
class Guard:
    """The ENDING signals while files are written: the first one caught is
    kept; it is raised as Interrupted at once only while armed (a file
    being written), else by check() at the next step."""

    caught: Optional[int] = None
    armed: bool = False
    previous: dict[int, Any] = field(default_factory=dict)

    def handle(self, signum: int, frame: Optional[FrameType]) -> None:
        if self.caught is None:
            self.caught = signum
        if self.armed:
            self.armed = False   # raised once: never again inside the undoing
            raise Interrupted(signum)

    def check(self) -> None:
        if self.caught is not None:
            raise Interrupted(self.caught)

    @contextlib.contextmanager
    def armed_while(self) -> Iterator[None]:
        self.check()
        self.armed = True
        try:
            yield
        finally:
            self.armed = False

    def install(self) -> None:
        """Catch the ENDING signals that are not ignored; none outside the
        main thread, where signals cannot be handled."""
        try:
            for signum in ENDING:
                handler = signal.getsignal(signum)
                if handler is not signal.SIG_IGN:
                    self.previous[signum] = signal.signal(signum, self.handle)
        except ValueError:
            self.restore()

    def restore(self) -> None:
        """The handlers as they were; then the signal caught, if one was,
        given again to the handler it had before (SIG_DFL ends the process)."""
        for signum, handler in self.previous.items():
            signal.signal(signum, handler)
        self.previous.clear()
        if self.caught is not None:
            signal.raise_signal(self.caught)


def write_all(output_dir: str, files: Sequence[tuple[str, Writer]]) -> None:
    """Write each (file name, writer) into output_dir (created if missing),
    all or none; OSError names the file or folder that failed. An ENDING
    signal while they are written leaves the folder as it was, and is then
    given again (the command ends by it where it was not handled)."""
    guard = Guard()
    guard.install()
    try:
        write_guarded(output_dir, files, guard)
    finally:
        # A signal caught is given again here: by default it ends the
        # process, and Python's own SIGINT handler raises KeyboardInterrupt.
        guard.restore()


def write_guarded(output_dir: str, files: Sequence[tuple[str, Writer]], guard: Guard) -> None:
    """write_all's work, with the ENDING signals caught by guard."""
    made = prepare(output_dir, [name for name, _ in files])
    entries = [Entry(os.path.join(output_dir, name)) for name, _ in files]
    try:
        write_and_place(output_dir, entries, [write for _, write in files], guard)
        guard.check()
    except BaseException as failure:
        guard.armed = False
        stuck = undo(entries)
        remove_leftovers(entries)
        if stuck:
            if isinstance(failure, OSError):
                raise OSError(failure.errno, f"{failure.strerror}; and {stuck}",
                              failure.filename) from failure
        else:
            remove_folders(made)
        raise
    remove_leftovers(entries)


def prepare(output_dir: str, names: Sequence[str]) -> list[str]:
    """Make output_dir if missing, and return the folders made, the deepest
    first; refuse, before anything is written, a file where the folder
    should be and a folder where a file should go (its rename would fail)."""
    if os.path.lexists(output_dir) and not os.path.isdir(output_dir):
        raise NotADirectoryError(errno.ENOTDIR, os.strerror(errno.ENOTDIR), output_dir)
    missing = []
    folder = os.path.normpath(output_dir)
    while folder and not os.path.lexists(folder):
        missing.append(folder)
        folder = os.path.dirname(folder)
    try:
        os.makedirs(output_dir, exist_ok=True)
    except OSError:
        remove_folders(missing)
        raise
    for name in names:
        final = os.path.join(output_dir, name)
        if os.path.isdir(final):
            remove_folders(missing)
            raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), final)
    return missing


def write_and_place(output_dir: str, entries: Sequence[Entry], writers: Sequence[Writer],
                    guard: Guard) -> None:
    """Write every file to its temporary file, then rename each into place;
    an ENDING signal is raised while a file is written, or before the next
    step otherwise."""
    mode = 0o666 & ~current_umask()
    for entry, write in zip(entries, writers):
        with named(entry.final):
            stem, extension = os.path.splitext(os.path.basename(entry.final))
            guard.check()
            handle, entry.temp = tempfile.mkstemp(prefix=f".{stem}.",
                                                  suffix=f"{extension}{TEMPORARY}",
                                                  dir=output_dir)
            with os.fdopen(handle, "wb") as out, guard.armed_while():
                write(out)
            # mkstemp makes the file private; give it the mode a new file gets.
            os.chmod(entry.temp, mode)
    for entry in entries:
        guard.check()
        with named(entry.final):
            place(entry)


@contextlib.contextmanager
def named(final: str) -> Iterator[None]:
    """An OSError in the block is said about final, the file being made."""
    try:
        yield
    except OSError as e:
        if e.filename == final:
            raise
        raise OSError(e.errno, e.strerror or str(e), final) from e


def place(entry: Entry) -> None:
    """Rename entry's new version into place, keeping the old one aside."""
    assert entry.temp is not None
    if os.path.lexists(entry.final):
        kept = entry.temp[:-len(TEMPORARY)] + KEPT
        try:
            os.link(entry.final, kept, follow_symlinks=False)
            entry.linked = True
        except FileExistsError:
            raise   # a name taken since: never overwritten
        except OSError:
            # No second link here (a file system without them, a file the
            # user may not link): the old version itself moves aside.
            os.rename(entry.final, kept)
        entry.kept = kept
    os.replace(entry.temp, entry.final)
    entry.temp = None
    entry.placed = True


def undo(entries: Sequence[Entry]) -> str:
    """Put the folder back as it was, the last file first; what could not
    be put back, as words for a message ("" when all was)."""
    stuck = []
    for entry in reversed(entries):
        try:
            if entry.kept is not None and (entry.placed or not entry.linked):
                os.replace(entry.kept, entry.final)
                entry.kept = None
            elif entry.placed:
                os.unlink(entry.final)
        except OSError as e:
            entry.stuck = True
            where = f" (the earlier one is kept as {entry.kept})" if entry.kept else ""
            stuck.append(f"{entry.final} could not be put back as it was: {e.strerror}{where}")
    return "; ".join(stuck)


def remove_leftovers(entries: Sequence[Entry]) -> None:
    """Remove the temporary files and the kept old versions that are left."""
    for entry in entries:
        for leftover in (entry.temp, None if entry.stuck else entry.kept):
            if leftover is not None:
                with contextlib.suppress(OSError):
                    os.unlink(leftover)


def remove_folders(folders: Sequence[str]) -> None:
    """Remove the folders write_all made (each only if empty), deepest first."""
    for folder in folders:
        with contextlib.suppress(OSError):
            os.rmdir(folder)


def current_umask() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return mask
