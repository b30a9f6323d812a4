import { afterEach, beforeEach, vi } from 'vitest';
import { REDUCED_MOTION_QUERY } from '../theme/reducedMotion';

/**
 * Display frames by hand for motion tests: `frameAt(ms)` runs the callback waiting for the next
 * frame at that time, `isWaiting()` says whether one is. Undone by `vi.unstubAllGlobals()`.
 */
function manualFrames() {
  let waiting: FrameRequestCallback | null = null;
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    waiting = callback;
    return 1;
  });
  vi.stubGlobal('cancelAnimationFrame', () => {
    waiting = null;
  });
  return {
    frameAt(ms: number) {
      const callback = waiting;
      waiting = null;
      callback?.(ms);
    },
    isWaiting: () => waiting !== null,
  };
}

/** The system's reduced motion setting as the page reads it. */
export function reducedMotion(reduced: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: reduced && query === REDUCED_MOTION_QUERY }));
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
