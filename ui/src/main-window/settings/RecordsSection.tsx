import { useEffect, useState } from 'react';
import { errorText } from '../../native/errorText';
import { getSessionSettings, type SessionSettings, setSessionSettings } from '../../native/sessions';
import { maxHeartRate } from '../../history/sessionMaths';
import './outputs-section.css';

const RETENTION = [
  { value: null, label: '全部保留' },
  { value: 30, label: '30 天' },
  { value: 90, label: '90 天' },
  { value: 365, label: '365 天' },
] as const;

/** What the settings panel says of the database: said once, never in the way of the live view. */
export function databaseText(database: SessionSettings['database']) {
  if (database.access === 'writable') return database.problem ?? '正在记录每次会话';
  return database.problem ?? (database.access === 'readOnly' ? '只读：本次不记录' : '不可用：本次不记录');
}

/** A whole number typed by the user, or none for an empty field. */
const typedNumber = (text: string) => (text.trim() === '' ? null : Math.round(Number(text)));

/** "记录": how long sessions are kept, what the zones are reckoned from, the database's state. */
export function RecordsSection() {
  const [settings, setSettings] = useState<SessionSettings | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => {
    getSessionSettings().then(setSettings, (error: unknown) => setFailure(errorText(error)));
  }, []);
  if (!settings) return failure ? <p className="outputs-failure">{failure}</p> : null;

  const change = (next: Partial<SessionSettings>) => {
    const { database: _kept, ...wanted } = { ...settings, ...next };
    setSessionSettings(wanted).then(
      (kept) => {
        setSettings(kept);
        setFailure(null);
      },
      (error: unknown) => setFailure(errorText(error)),
    );
  };
  const healthy = settings.database.access === 'writable' && !settings.database.problem;
  return (
    <section className="outputs-section" aria-label="记录">
      <h2 className="outputs-title">记录</h2>
      <div className="settings-group">
        <div className="settings-row">
          <div className="settings-row-text">
            <span className="settings-row-title">保留时间</span>
            <span className={healthy ? 'settings-row-status' : 'settings-row-status outputs-failure'} role="status">
              {databaseText(settings.database)}
            </span>
          </div>
          <select
            aria-label="记录保留时间"
            className="output-field-input"
            value={settings.retentionDays ?? ''}
            onChange={(event) => change({ retentionDays: typedNumber(event.currentTarget.value) as SessionSettings['retentionDays'] })}
          >
            {RETENTION.map((choice) => (
              <option key={choice.label} value={choice.value ?? ''}>
                {choice.label}
              </option>
            ))}
          </select>
        </div>
        <div className="settings-row output-fields">
          <label className="output-field">
            <span className="output-field-label">最大心率（留空则按年龄推算）</span>
            <input
              key={`max-${settings.maxHeartRate}`}
              className="output-field-input"
              inputMode="numeric"
              defaultValue={settings.maxHeartRate ?? ''}
              placeholder={String(maxHeartRate(settings))}
              onBlur={(event) => change({ maxHeartRate: typedNumber(event.currentTarget.value) })}
            />
          </label>
          <label className="output-field">
            <span className="output-field-label">年龄</span>
            <input
              key={`age-${settings.age}`}
              className="output-field-input"
              inputMode="numeric"
              defaultValue={settings.age ?? ''}
              onBlur={(event) => change({ age: typedNumber(event.currentTarget.value) })}
            />
          </label>
        </div>
      </div>
      {failure && <p className="outputs-failure" role="alert">{failure}</p>}
    </section>
  );
}
