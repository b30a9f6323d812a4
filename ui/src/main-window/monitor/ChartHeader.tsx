import { relativeTime } from '../displayTexts';
import type { HeartRateSample } from '../../native/records';

/** Redrawn with every sample, which keeps its relative time fresh. */
export function ChartHeader({ currentSample }: { currentSample: HeartRateSample | undefined }) {
  const freshness = currentSample ? relativeTime(currentSample.timestamp_ms) : '等待数据';
  return (
    <header className="chart-header" data-stage="2">
      <h2>实时趋势</h2>
      <p>最近 60 秒 · {freshness}</p>
    </header>
  );
}
