import { afterEach, beforeEach, vi } from 'vitest';
import { REDUCED_MOTION_QUERY } from '../theme/reducedMotion';

/**
 * Display frames by hand for motion tests: `frameAt(ms)` runs every callback waiting for the next
 * frame at that time, `isWaiting()` says whether any is. Undone by `vi.unstubAllGlobals()`.
 */
function manualFrames() {
  const waiting = new Map<number, FrameRequestCallback>();
  let lastId = 0;
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    waiting.set(++lastId, callback);
    return lastId;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => waiting.delete(id));
  return {
    frameAt(ms: number) {
      const due = [...waiting.values()];
      waiting.clear();
      due.forEach((callback) => callback(ms));
    },
    isWaiting: () => waiting.size > 0,
  };
}

/** A media query list whose answer a test sets; a change is told to its listeners. */
class SettableMediaQueryList extends EventTarget {
  matches = false;

  constructor(readonly media: string) {
    super();
  }

  set(matches: boolean) {
    if (this.matches === matches) return;
    this.matches = matches;
    this.dispatchEvent(Object.assign(new Event('change'), { matches, media: this.media }));
  }
}

let stubbed: { matchMedia: unknown; reduced: SettableMediaQueryList } | null = null;

/**
 * The system's reduced motion setting as the page reads it. Set again in the same test, the page
 * is told of the change as the system would tell it; every other media query never matches.
 */
export function reducedMotion(reduced: boolean) {
  if (!stubbed || stubbed.matchMedia !== window.matchMedia) {
    const list = new SettableMediaQueryList(REDUCED_MOTION_QUERY);
    const matchMedia = (query: string) =>
      query === REDUCED_MOTION_QUERY ? list : new SettableMediaQueryList(query);
    vi.stubGlobal('matchMedia', matchMedia);
    stubbed = { matchMedia, reduced: list };
  }
  stubbed.reduced.set(reduced);
}

/**
 * Manual frames and motion allowed in every test of the file that calls it (at its top level);
 * each test's stubs are undone after it.
 */
export function useManualFrames() {
  let frames: ReturnType<typeof manualFrames>;
  beforeEach(() => {
    frames = manualFrames();
    reducedMotion(false);
  });
  afterEach(() => vi.unstubAllGlobals());
  return {
    frameAt: (ms: number) => frames.frameAt(ms),
    isWaiting: () => frames.isWaiting(),
  };
}
