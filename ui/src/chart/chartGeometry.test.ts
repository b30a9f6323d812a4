import { describe, expect, it } from 'vitest';
import {
  INITIAL_RANGE,
  chartPoints,
  easeRange,
  linePath,
  targetRange,
  type BpmRange,
} from './chartGeometry';
import { clampToPoints, nearestIndex, pointOnLineAtX } from './hoverSearch';

const samples = (...bpms: number[]) =>
  bpms.map((bpm, i) => ({ bpm, timestamp_ms: 1_700_000_000_000 + i * 1000, device_id: 'AA' }));

describe('the displayed range', () => {
  it.each([
    ['a single 90 bpm reading', samples(90), { min: 77, max: 103 }],
    ['readings all at 75 (never narrower than 26)', samples(75, 75, 75), { min: 62, max: 88 }],
    ['readings from 60 to 100 (6 bpm of room each side)', samples(60, 100, 80), { min: 54, max: 106 }],
  ])('targets %s', (_, list, target) => {
    expect(targetRange(list)).toEqual(target);
  });

  it('moves 28 % of the way towards its target per change', () => {
    const first = easeRange(INITIAL_RANGE, samples(75));
    expect(first.min).toBeCloseTo(0.72 * 60 + 0.28 * 62);
    expect(first.max).toBeCloseTo(0.72 * 120 + 0.28 * 88);
    let range: BpmRange = INITIAL_RANGE;
    for (let change = 0; change < 40; change++) range = easeRange(range, samples(75));
    expect(range.min).toBeCloseTo(62, 3);
    expect(range.max).toBeCloseTo(88, 3);
  });

  it('stays where it is without samples', () => {
    const range = { min: 61.5, max: 99.25 };
    expect(easeRange(range, [])).toBe(range);
  });
});

describe('the points and the line', () => {
  const range = { min: 60, max: 120 };

  it('draws nothing without samples and only a move for one sample', () => {
    expect(linePath(chartPoints([], range))).toBe('');
    expect(linePath(chartPoints(samples(90), range))).toBe('M 4.0 75.0');
  });

  it('spreads samples evenly from x 4 to 516 and maps the range onto y 138 to 12', () => {
    expect(chartPoints(samples(60, 90, 120, 130), range)).toEqual([
      { x: 4, y: 138 },
      { x: 4 + 512 / 3, y: 75 },
      { x: 4 + 1024 / 3, y: 12 },
      { x: 516, y: -9 },
    ]);
  });

  it('writes the Catmull-Rom curve as Bézier segments with one decimal', () => {
    expect(linePath(chartPoints(samples(60, 120), range))).toBe(
      'M 4.0 138.0 C 89.3 117.0, 430.7 33.0, 516.0 12.0',
    );
    expect(linePath(chartPoints(samples(60, 120, 90), range))).toBe(
      'M 4.0 138.0 C 46.7 117.0, 174.7 22.5, 260.0 12.0 C 345.3 1.5, 473.3 64.5, 516.0 75.0',
    );
  });

  it('treats a flat range as one bpm tall instead of dividing by zero', () => {
    expect(chartPoints(samples(80), { min: 80, max: 80 })).toEqual([{ x: 4, y: 138 }]);
  });
});

describe('pointing at the chart', () => {
  const points = chartPoints(samples(70, 80, 90, 100, 110), { min: 60, max: 120 });

  it.each([
    ['left of the first point', -50, 0],
    ['right of the last point', 900, 4],
    ['nearer the second point', 150, 1],
    ['half-way between two points (the earlier wins)', 4 + 128 * 1.5, 1],
  ])('%s (x %d) selects sample %d', (_, x, index) => {
    expect(nearestIndex(points, clampToPoints(points, x))).toBe(index);
  });

  it('finds the spot on the line at an x by bisection over its length', () => {
    // A straight line from (4, 100) to (516, 20) measured along its length.
    const length = Math.hypot(512, 80);
    const line = {
      getTotalLength: () => length,
      getPointAtLength: (at: number) => ({
        x: 4 + (512 * at) / length,
        y: 100 - (80 * at) / length,
      }),
    };
    const found = pointOnLineAtX(line, 260);
    expect(found.x).toBeCloseTo(260, 2);
    expect(found.y).toBeCloseTo(60, 2);
  });
});
