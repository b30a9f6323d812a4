import { useEffect, useState } from 'react';
import { errorText } from '../native/errorText';
import { HistoryHeader } from './HistoryHeader';
import { listSessions, type SessionSummary } from '../native/sessions';
import { SessionDetailView } from './SessionDetailView';
import { durationText, sensorText, sessionDate } from './sessionText';
import './history.css';

interface HistoryViewProps {
  onBack: () => void;
}

/** "记录": every recorded session, newest first; one opens whole. */
export function HistoryView({ onBack }: HistoryViewProps) {
  const [sessions, setSessions] = useState<SessionSummary[] | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [openId, setOpenId] = useState<number | null>(null);

  const reload = () =>
    listSessions().then(
      (list) => {
        setSessions(list);
        setFailure(null);
      },
      (error: unknown) => setFailure(errorText(error)),
    );
  useEffect(() => void reload(), []);

  if (openId !== null) {
    return (
      <SessionDetailView
        id={openId}
        onBack={() => setOpenId(null)}
        onDeleted={() => {
          setOpenId(null);
          void reload();
        }}
      />
    );
  }
  return (
    <section className="history" aria-label="记录">
      <HistoryHeader backLabel="返回主界面" onBack={onBack}>
        记录
      </HistoryHeader>
      {failure && <p className="history-note" role="alert">{failure}</p>}
      {sessions?.length === 0 && <p className="history-note">还没有记录。连接设备后，每次会话都会自动记录。</p>}
      {sessions && sessions.length > 0 && (
        <ul className="history-list">
          {sessions.map((session) => (
            <li key={session.id}>
              <button type="button" className="history-row" onClick={() => setOpenId(session.id)}>
                <span className="history-row-main">
                  <strong>{sessionDate(session.startedMs)}</strong>
                  <span>
                    {durationText(session.endedMs - session.startedMs)} · {sensorText(session)}
                    {session.open && ' · 记录中'}
                  </span>
                </span>
                <span className="history-row-stats" aria-label="平均、最低、最高 BPM">
                  <span>
                    <small>平均</small>
                    {Math.round(session.avgBpm)}
                  </span>
                  <span>
                    <small>最低</small>
                    {session.minBpm}
                  </span>
                  <span>
                    <small>最高</small>
                    {session.maxBpm}
                  </span>
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
