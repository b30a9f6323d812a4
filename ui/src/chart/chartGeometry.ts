// The trend chart's geometry in view-box units: the easing value range, the sample points and
// the smoothed line through them.
import type { HeartRateSample } from '../native/records';

export const VIEW_BOX = { width: 520, height: 150 };
export const PLOT = { left: 4, right: 516, top: 12, bottom: 138 };
/** Fixed guide lines; they mark no values. */
export const GUIDE_LINES = { ys: [116, 76, 36], left: 6, right: 514 };
export const HOVER_LINE = { top: 4, bottom: 138 };

export interface BpmRange {
  min: number;
  max: number;
}

export interface Point {
  x: number;
  y: number;
}

export const INITIAL_RANGE: BpmRange = { min: 60, max: 120 };

const ROOM_BPM = 6;
const MIN_SPAN_BPM = 26;
/** Share of the way to the target range covered per change, so the scale drifts, not jumps. */
const EASING_SHARE = 0.28;

export function targetRange(samples: readonly HeartRateSample[]): BpmRange {
  const values = samples.map((sample) => sample.bpm);
  const lo = Math.min(...values);
  const hi = Math.max(...values);
  const middle = (lo + hi) / 2;
  const span = Math.max(hi - lo + 2 * ROOM_BPM, MIN_SPAN_BPM);
  return { min: middle - span / 2, max: middle + span / 2 };
}

/** The displayed range after one change of the samples; no samples keep it as it is. */
export function easeRange(displayed: BpmRange, samples: readonly HeartRateSample[]): BpmRange {
  if (samples.length === 0) return displayed;
  const target = targetRange(samples);
  const towards = (from: number, to: number) => (1 - EASING_SHARE) * from + EASING_SHARE * to;
  return { min: towards(displayed.min, target.min), max: towards(displayed.max, target.max) };
}

/** Samples spaced evenly by position; values outside the range stay outside the plot band. */
export function chartPoints(samples: readonly HeartRateSample[], range: BpmRange): Point[] {
  const width = PLOT.right - PLOT.left;
  const height = PLOT.bottom - PLOT.top;
  const lastIndex = Math.max(samples.length - 1, 1);
  const span = Math.max(range.max - range.min, 1);
  return samples.map((sample, i) => ({
    x: PLOT.left + (i / lastIndex) * width,
    y: PLOT.bottom - ((sample.bpm - range.min) / span) * height,
  }));
}

const coordinates = (point: Point) => `${point.x.toFixed(1)} ${point.y.toFixed(1)}`;

/** The uniform Catmull-Rom spline through the points, written as cubic Bézier segments. */
export function linePath(points: readonly Point[]): string {
  if (points.length === 0) return '';
  let path = `M ${coordinates(points[0])}`;
  for (let i = 1; i < points.length; i++) {
    const before = points[i - 2] ?? points[i - 1];
    const start = points[i - 1];
    const end = points[i];
    const after = points[i + 1] ?? end;
    const first = { x: start.x + (end.x - before.x) / 6, y: start.y + (end.y - before.y) / 6 };
    const second = { x: end.x - (after.x - start.x) / 6, y: end.y - (after.y - start.y) / 6 };
    path += ` C ${coordinates(first)}, ${coordinates(second)}, ${coordinates(end)}`;
  }
  return path;
}
