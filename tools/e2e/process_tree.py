"""What a process and its descendants hold, read from /proc: anonymous memory, proportional set
size, open descriptors and threads, per process."""

import dataclasses
import pathlib


@dataclasses.dataclass(frozen=True)
class ProcessFigures:
    pid: int
    name: str
    anonymous_kb: int
    pss_kb: int
    descriptors: int
    threads: int


def descendants(pid):
    """The process and every process below it, parents first."""
    children = {}
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        children.setdefault(int(fields[1]), []).append(int(stat.parent.name))
    found, queue = [], [pid]
    while queue:
        current = queue.pop(0)
        found.append(current)
        queue.extend(sorted(children.get(current, [])))
    return found


def _status_value(status, key):
    for line in status.splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def _pss(pid):
    for line in pathlib.Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        if line.startswith("Pss:"):
            return int(line.split()[1])
    return 0


def figures(pid):
    """The figures of one process, or None once it is gone."""
    try:
        proc = pathlib.Path(f"/proc/{pid}")
        status = (proc / "status").read_text()
        if "\nState:\tZ" in status:
            return None
        return ProcessFigures(
            pid=pid, name=(proc / "comm").read_text().strip(),
            anonymous_kb=_status_value(status, "RssAnon"), pss_kb=_pss(pid),
            descriptors=sum(1 for _ in (proc / "fd").iterdir()),
            threads=_status_value(status, "Threads"))
    except (FileNotFoundError, ProcessLookupError):
        return None


def tree_figures(pid):
    """The figures of the process and its descendants, by process name (the application, its
    web process and its network process)."""
    result = {}
    for member in descendants(pid):
        found = figures(member)
        if found is not None:
            result[found.name] = found
    return result


def page_process_of(app_pid):
    """The one web process of the application's windows (its name is cut to 15 letters)."""
    found = [pid for pid in descendants(app_pid)
             if (f := figures(pid)) is not None and f.name.startswith("WebKitWebProces")]
    return found[0] if len(found) == 1 else None
