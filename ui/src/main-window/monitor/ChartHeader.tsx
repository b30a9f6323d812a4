import { useStoreValue } from '../../store/useStoreValue';
import { relativeTime } from '../shared/displayTexts';
import type { MonitorLink } from './monitorLink';

/** Redrawn with every sample, which keeps its relative time fresh. */
export function ChartHeader({ link }: { link: MonitorLink }) {
  const sampledAt = useStoreValue(link, (s) => s.currentSample?.timestamp_ms);
  const freshness = sampledAt === undefined ? '等待数据' : relativeTime(sampledAt);
  return (
    <div className="chart-header-box" data-stage="2">
      <header className="chart-header">
        <h2>实时趋势</h2>
        <p>最近 60 秒 · {freshness}</p>
      </header>
    </div>
  );
}
