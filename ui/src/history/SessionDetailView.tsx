import { useEffect, useMemo, useState } from 'react';
import { errorText } from '../native/errorText';
import { HistoryHeader } from './HistoryHeader';
import {
  chooseExportPath,
  deleteSession,
  exportSessionCsv,
  getSession,
  getSessionSettings,
  type SessionDetail,
} from '../native/sessions';
import { SessionChart } from './SessionChart';
import { maxHeartRate, rmssd, rrSeries, ZONE_SHARES, zoneTimes } from './sessionMaths';
import { durationText, exportName, sensorText, sessionDate } from './sessionText';

interface SessionDetailViewProps {
  id: number;
  onBack: () => void;
  onDeleted: () => void;
}

/** One session whole: its statistics, its chart, its zones and, where the sensor sent them, RR. */
export function SessionDetailView({ id, onBack, onDeleted }: SessionDetailViewProps) {
  const [session, setSession] = useState<SessionDetail | null>(null);
  const [max, setMax] = useState(190);
  const [note, setNote] = useState<string | null>(null);
  const [confirmingDelete, setConfirmingDelete] = useState(false);

  useEffect(() => {
    getSession(id).then(setSession, (error: unknown) => setNote(errorText(error)));
    getSessionSettings().then((settings) => setMax(maxHeartRate(settings)), () => {});
  }, [id]);

  const derived = useMemo(() => {
    if (!session) return null;
    const rr = rrSeries(session.timesMs, session.rrMs);
    return { zones: zoneTimes(session.timesMs, session.bpm, max), rmssd: rmssd(session.rrMs), rr };
  }, [session, max]);

  const exportCsv = async () => {
    if (!session) return;
    try {
      const { path } = await chooseExportPath(exportName(session.summary));
      if (!path) return;
      await exportSessionCsv(id, path);
      setNote(`已导出到 ${path}`);
    } catch (error) {
      setNote(errorText(error));
    }
  };
  const remove = async () => {
    if (!confirmingDelete) return setConfirmingDelete(true);
    try {
      await deleteSession(id);
      onDeleted();
    } catch (error) {
      setNote(errorText(error));
    }
  };

  const summary = session?.summary;
  const zoneTotal = derived ? derived.zones.reduce((a, b) => a + b, 0) : 0;
  return (
    <section className="history" aria-label="会话详情">
      <HistoryHeader backLabel="返回记录列表" onBack={onBack}>
        {summary ? sessionDate(summary.startedMs) : '记录'}
      </HistoryHeader>
      {note && <p className="history-note" role="status">{note}</p>}
      {summary && session && derived && (
        <>
          <p className="history-subtitle">
            {durationText(summary.endedMs - summary.startedMs)} · {sensorText(summary)}
            {session.gaps.length > 0 && ` · 断开 ${session.gaps.length} 次`}
          </p>
          <dl className="history-tiles">
            <div><dt>平均</dt><dd>{Math.round(summary.avgBpm)}<small> BPM</small></dd></div>
            <div><dt>最低</dt><dd>{summary.minBpm}<small> BPM</small></dd></div>
            <div><dt>最高</dt><dd>{summary.maxBpm}<small> BPM</small></dd></div>
            {derived.rmssd !== null && (
              <div><dt>RMSSD</dt><dd>{derived.rmssd.toFixed(1)}<small> ms</small></dd></div>
            )}
          </dl>
          <SessionChart label="心率" unit="BPM" times={session.timesMs} values={session.bpm} />
          <section className="history-zones" aria-label={`心率区间（最大心率 ${max}）`}>
            <h2>心率区间 <small>最大心率 {max}</small></h2>
            {derived.zones.map((spent, zone) => (
              <div className="history-zone" key={zone} data-zone={zone + 1}>
                <span>
                  区间 {zone + 1} <small>{Math.round(ZONE_SHARES[zone] * max)}+</small>
                </span>
                <span className="history-zone-bar">
                  <span style={{ width: `${zoneTotal ? (spent / zoneTotal) * 100 : 0}%` }} />
                </span>
                <span>{durationText(spent)}</span>
              </div>
            ))}
          </section>
          {derived.rr.values.length > 1 && (
            <SessionChart label="RR 间期" unit="ms" times={derived.rr.times} values={derived.rr.values} />
          )}
          <div className="history-actions">
            <button type="button" className="control-button" onClick={() => void exportCsv()}>
              导出 CSV
            </button>
            <button type="button" className="control-button danger-button" onClick={() => void remove()}>
              {confirmingDelete ? '确认删除' : '删除'}
            </button>
          </div>
        </>
      )}
    </section>
  );
}
