// The history view's arithmetic: the points a chart draws for the span shown, time in the five
// heart-rate zones, and RMSSD. Pure functions over the session's columns.

export interface SeriesPoint {
  t: number;
  v: number;
}

/** First index whose time is after `time`, or at it unless `strictly` (times ascending). */
function firstFrom(times: readonly number[], time: number, strictly = false) {
  let low = 0;
  let high = times.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (times[middle] < time || (strictly && times[middle] === time)) low = middle + 1;
    else high = middle;
  }
  return low;
}

/**
 * The points of [from, to] reduced to `columns` pixel columns: each column keeps its lowest and
 * highest value in the order they came, so that a peak one pixel wide still shows, and a long
 * session costs a few hundred points however many samples it holds. One point beyond each edge
 * is kept, so the line runs to the border. Spans with no more samples than twice the columns are
 * drawn whole.
 */
export function reduceToColumns(
  times: readonly number[],
  values: readonly number[],
  from: number,
  to: number,
  columns: number,
): SeriesPoint[] {
  const start = Math.max(firstFrom(times, from) - 1, 0);
  const end = Math.min(firstFrom(times, to, true) + 1, times.length);
  const whole = (): SeriesPoint[] => {
    const points: SeriesPoint[] = [];
    for (let i = start; i < end; i++) points.push({ t: times[i], v: values[i] });
    return points;
  };
  if (end - start <= columns * 2 || to <= from) return whole();
  const width = (to - from) / columns;
  const points: SeriesPoint[] = [];
  let column = -Infinity;
  let low = -1;
  let high = -1;
  const flush = () => {
    if (low < 0) return;
    const [first, second] = low <= high ? [low, high] : [high, low];
    points.push({ t: times[first], v: values[first] });
    if (second !== first) points.push({ t: times[second], v: values[second] });
  };
  for (let i = start; i < end; i++) {
    const at = Math.floor((times[i] - from) / width);
    if (at !== column) {
      flush();
      column = at;
      low = high = i;
    } else {
      if (values[i] < values[low]) low = i;
      if (values[i] > values[high]) high = i;
    }
  }
  flush();
  return points;
}

/** The maximum heart rate the zones are reckoned from: the user's own, else 220 − age, else 190. */
export function maxHeartRate(settings: { maxHeartRate: number | null; age: number | null }) {
  if (settings.maxHeartRate) return settings.maxHeartRate;
  if (settings.age) return 220 - settings.age;
  return 190;
}

/** Lower bounds of zones 1 to 5, as shares of the maximum heart rate. */
export const ZONE_SHARES = [0.5, 0.6, 0.7, 0.8, 0.9] as const;

/** A sample counts until the next one, but never more than this: a longer silence is a gap. */
export const MAX_SAMPLE_SPAN_MS = 5_000;

/**
 * Milliseconds spent in each of the five zones. Each sample holds until the next one (at most
 * MAX_SAMPLE_SPAN_MS); the last one counts one second. Below zone 1 counts in none; above the
 * maximum counts in zone 5.
 */
export function zoneTimes(times: readonly number[], values: readonly number[], max: number) {
  const spent = [0, 0, 0, 0, 0];
  for (let i = 0; i < times.length; i++) {
    const next = i + 1 < times.length ? times[i + 1] - times[i] : 1_000;
    const span = Math.min(Math.max(next, 0), MAX_SAMPLE_SPAN_MS);
    const share = values[i] / max;
    let zone = -1;
    for (let z = 0; z < ZONE_SHARES.length; z++) if (share >= ZONE_SHARES[z]) zone = z;
    if (zone >= 0) spent[zone] += span;
  }
  return spent;
}

/**
 * RMSSD in ms: the root mean square of successive RR differences. Only intervals that follow
 * each other are paired: a sample without RR intervals breaks the run. None below two pairs.
 */
export function rmssd(rrBySample: readonly (readonly number[] | null)[]): number | null {
  let sum = 0;
  let pairs = 0;
  let previous: number | null = null;
  for (const intervals of rrBySample) {
    if (!intervals || intervals.length === 0) {
      previous = null;
      continue;
    }
    for (const interval of intervals) {
      if (previous !== null) {
        sum += (interval - previous) ** 2;
        pairs++;
      }
      previous = interval;
    }
  }
  return pairs < 2 ? null : Math.sqrt(sum / pairs);
}

/** The RR intervals as a series of their own, each at its sample's time. */
export function rrSeries(times: readonly number[], rrBySample: readonly (readonly number[] | null)[]) {
  const rrTimes: number[] = [];
  const rrValues: number[] = [];
  rrBySample.forEach((intervals, i) => {
    for (const interval of intervals ?? []) {
      rrTimes.push(times[i]);
      rrValues.push(interval);
    }
  });
  return { times: rrTimes, values: rrValues };
}
