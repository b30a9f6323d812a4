import { SAMPLE_SETTLE_STEPS_PER_SECOND } from '../theme/frameTween';

/**
 * The length the trend line's path declares for itself (`pathLength`), whatever it measures: its
 * dashes and offsets are then shares of the whole line, and the draw-in never measures the path,
 * which would lay the page out on every sample.
 */
export const LINE_PATH_LENGTH = 1;

/**
 * How the line starts when it changes: the newest end grows in, on every sample, in the held steps
 * of a sample's settle; a young line draws in whole, once, at the full rate.
 */
export function lineAnimationStart(sampleCount: number, length: number) {
  if (sampleCount > 2) {
    return {
      opacity: 0.7,
      dashOffset: 0.08 * length,
      duration: 0.22,
      perSecond: SAMPLE_SETTLE_STEPS_PER_SECOND,
    };
  }
  return { opacity: sampleCount === 2 ? 0.7 : 0, dashOffset: length, duration: 0.36 };
}
