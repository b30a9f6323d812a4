/**
 * The line's length as its dashes measure it (the path's `pathLength`): the draw-in works on this
 * scale, so that it never has to measure the path, which would lay the page out on every sample.
 */
export const DASH_SCALE_LENGTH = 1;

/** How the line starts when it changes: the newest end grows in, a young line draws in whole. */
export function lineAnimationStart(sampleCount: number, length: number) {
  if (sampleCount > 2) return { opacity: 0.7, dashOffset: 0.08 * length, duration: 0.22 };
  return { opacity: sampleCount === 2 ? 0.7 : 0, dashOffset: length, duration: 0.36 };
}
