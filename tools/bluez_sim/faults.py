"""Failures that a test asks for: the next call of a named method answers with a chosen error."""

import collections

from objects import bluez_error


class Faults:
    def __init__(self):
        self._pending = collections.defaultdict(collections.deque)

    def fail_next(self, member, error_name, message):
        self._pending[member].append((error_name, message))

    def check(self, member):
        """Raises the error queued for this method, once; called first by every BlueZ method."""
        queue = self._pending.get(member)
        if queue:
            raise bluez_error(*queue.popleft())

    def clear(self):
        self._pending.clear()
