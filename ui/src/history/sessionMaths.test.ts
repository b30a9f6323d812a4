import { describe, expect, it } from 'vitest';
import { maxHeartRate, reduceToColumns, rmssd, rrSeries, zoneTimes } from './sessionMaths';

const seconds = (n: number) => Array.from({ length: n }, (_, i) => i * 1000);

describe('reduceToColumns', () => {
  it('draws a short span whole', () => {
    const points = reduceToColumns([0, 1000, 2000], [60, 61, 62], 0, 2000, 100);
    expect(points).toEqual([
      { t: 0, v: 60 },
      { t: 1000, v: 61 },
      { t: 2000, v: 62 },
    ]);
  });

  it('keeps at most two points a column and every peak, however long the session', () => {
    const times = seconds(3600);
    const values = times.map((_, i) => (i === 1234 ? 190 : i === 2345 ? 40 : 70 + (i % 7)));
    const points = reduceToColumns(times, values, 0, 3_599_000, 300);
    expect(points.length).toBeLessThanOrEqual(2 * 300 + 2);
    expect(points.some((p) => p.v === 190 && p.t === 1_234_000)).toBe(true);
    expect(points.some((p) => p.v === 40)).toBe(true);
    const inOrder = points.every((p, i) => i === 0 || points[i - 1].t <= p.t);
    expect(inOrder).toBe(true);
  });

  it('takes only the span shown, with one point beyond each edge', () => {
    const times = seconds(1000);
    const values = times.map((_, i) => i);
    const points = reduceToColumns(times, values, 100_000, 110_000, 50);
    expect(points[0].t).toBe(99_000);
    expect(points[points.length - 1].t).toBe(111_000);
    expect(points).toHaveLength(13);
  });

  it('is empty for an empty session', () => {
    expect(reduceToColumns([], [], 0, 1000, 10)).toEqual([]);
  });
});

describe('maxHeartRate', () => {
  it.each([
    [{ maxHeartRate: 185, age: 30 }, 185],
    [{ maxHeartRate: null, age: 40 }, 180],
    [{ maxHeartRate: null, age: null }, 190],
  ])('%j gives %i', (settings, expected) => expect(maxHeartRate(settings)).toBe(expected));
});

describe('zoneTimes', () => {
  // Maximum 200: zone bounds 100, 120, 140, 160, 180.
  it.each([
    ['below zone 1 counts in none', [99], [0, 0, 0, 0, 0]],
    ['each bound opens its zone', [100, 120, 140, 160, 180], [1000, 1000, 1000, 1000, 1000]],
    ['just under a bound stays below it', [119.9, 179], [1000, 0, 0, 1000, 0]],
    ['above the maximum is zone 5', [230], [0, 0, 0, 0, 1000]],
  ])('%s', (_name, values, expected) => {
    expect(zoneTimes(seconds(values.length), values, 200)).toEqual(expected);
  });

  it('holds a sample until the next, never across a long silence', () => {
    expect(zoneTimes([0, 3000, 60_000], [130, 130, 150], 200)).toEqual([0, 3000 + 5000, 1000, 0, 0]);
  });
});

describe('rmssd', () => {
  it.each([
    ['no intervals', [null, null], null],
    ['a single pair is too few', [[800, 810]], null],
    ['successive differences within and across samples', [[800, 810], [790]], Math.sqrt((100 + 400) / 2)],
    ['a sample without intervals breaks the run', [[800, 810], null, [900, 910]], 10],
    ['steady beats', [[1000], [1000], [1000]], 0],
  ])('%s', (_name, rr, expected) => {
    const value = rmssd(rr as (number[] | null)[]);
    if (expected === null) expect(value).toBeNull();
    else expect(value).toBeCloseTo(expected, 9);
  });
});

describe('rrSeries', () => {
  it('puts each interval at its sample time', () => {
    expect(rrSeries([0, 1000, 2000], [[800, 810], null, [790]])).toEqual({
      times: [0, 0, 2000],
      values: [800, 810, 790],
    });
  });
});
