// How the history view writes a session's facts.
import type { SessionSummary } from '../native/sessions';

const dateTime = new Intl.DateTimeFormat('zh-CN', {
  year: 'numeric',
  month: '2-digit',
  day: '2-digit',
  hour: '2-digit',
  minute: '2-digit',
  hour12: false,
});

export const sessionDate = (ms: number) => dateTime.format(ms);

/** "1 小时 02 分", "12 分 03 秒", "45 秒". */
export function durationText(ms: number) {
  const total = Math.max(Math.round(ms / 1000), 0);
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = total % 60;
  const two = (n: number) => String(n).padStart(2, '0');
  if (hours > 0) return `${hours} 小时 ${two(minutes)} 分`;
  if (minutes > 0) return `${minutes} 分 ${two(seconds)} 秒`;
  return `${seconds} 秒`;
}

/** The sensor as the user knows it: its name, else its model, else its id. */
export const sensorText = (session: SessionSummary) =>
  session.deviceName ?? session.model ?? session.deviceId;

/** "vantrel-2026-12-18-0744.csv": the name the save dialog offers. */
export function exportName(session: SessionSummary) {
  const d = new Date(session.startedMs);
  const two = (n: number) => String(n).padStart(2, '0');
  return `vantrel-${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}-${two(d.getHours())}${two(d.getMinutes())}.csv`;
}
