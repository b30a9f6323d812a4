// Whether the user let the system ask pages for reduced motion: every motion of the pages asks
// before it starts, and the endless ones follow a change while they run.

export const REDUCED_MOTION_QUERY = '(prefers-reduced-motion: reduce)';

// One query list for the page's life, asked on every animation: parsing the query again for each
// one is a cost every sample would pay.
let reducedMotion: { list: MediaQueryList | undefined; from: typeof window.matchMedia } | null = null;

function reducedMotionList(): MediaQueryList | undefined {
  if (reducedMotion === null || reducedMotion.from !== window.matchMedia) {
    reducedMotion = { list: window.matchMedia?.(REDUCED_MOTION_QUERY), from: window.matchMedia };
  }
  return reducedMotion.list;
}

export function motionAllowed(): boolean {
  return !reducedMotionList()?.matches;
}

/** Calls `listener` whenever the user switches reduced motion on or off; returns the unsubscribe. */
export function followReducedMotion(listener: () => void): () => void {
  const list = reducedMotionList();
  list?.addEventListener?.('change', listener);
  return () => list?.removeEventListener?.('change', listener);
}
