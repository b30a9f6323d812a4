"""The application's windows as an end-to-end test sees them: which of the driver's windows shows
a view. Pictures of them: x_screenshots."""


def window_showing(session, view):
    """The handle of the window whose page shows this view; the session stays on the window it
    was on. The floating windows are built hidden at start, so their pages are there from the
    beginning."""
    current = session.current_window()
    try:
        for handle in session.windows():
            session.switch_to(handle)
            if session.call("new URLSearchParams(location.search).get('view')") == {"ok": view}:
                return handle
    finally:
        session.switch_to(current)
    raise AssertionError(f"no window shows the {view} view")
