// Finding what the pointer points at: the nearest sample, and the spot on the drawn curve at the
// pointer's x (the curve bends between samples, so the marker sits on the line, not on a sample).
import type { Point } from './chartGeometry';

const BISECTION_STEPS = 18;

/** The part of an SVG path the search needs. */
export interface MeasurableLine {
  getTotalLength(): number;
  getPointAtLength(length: number): Point;
}

export function clampToPoints(points: readonly Point[], x: number): number {
  return Math.min(Math.max(x, points[0].x), points[points.length - 1].x);
}

/** Index of the point whose x is nearest; of two equally near, the earlier. */
export function nearestIndex(points: readonly Point[], x: number): number {
  let best = 0;
  points.forEach((point, i) => {
    if (Math.abs(point.x - x) < Math.abs(points[best].x - x)) best = i;
  });
  return best;
}

/** The line's point at x, found by bisection over the line's length. */
export function pointOnLineAtX(line: MeasurableLine, x: number): Point {
  let low = 0;
  let high = line.getTotalLength();
  for (let step = 0; step < BISECTION_STEPS; step++) {
    const middle = (low + high) / 2;
    if (line.getPointAtLength(middle).x < x) low = middle;
    else high = middle;
  }
  const { x: foundX, y } = line.getPointAtLength((low + high) / 2);
  return { x: foundX, y };
}
