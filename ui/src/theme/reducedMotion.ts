// Whether the user let the system ask pages for reduced motion: every motion of the pages asks
// before it starts.

export const REDUCED_MOTION_QUERY = '(prefers-reduced-motion: reduce)';

// One query list for the page's life, asked on every animation: parsing the query again for each
// one is a cost every sample would pay.
let reducedMotion: { list: MediaQueryList | undefined; from: typeof window.matchMedia } | null = null;

export function motionAllowed(): boolean {
  if (reducedMotion === null || reducedMotion.from !== window.matchMedia) {
    reducedMotion = { list: window.matchMedia?.(REDUCED_MOTION_QUERY), from: window.matchMedia };
  }
  return !reducedMotion.list?.matches;
}
