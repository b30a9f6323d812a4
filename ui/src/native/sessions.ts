// The session record's commands and the records they answer with, each read before use.
import { invokeChecked } from './checkedCommand';
import { asObject, type Fields, isNumber, textOrNull } from './payloads';

export interface SessionSummary {
  id: number;
  startedMs: number;
  endedMs: number;
  open: boolean;
  deviceId: string;
  deviceName: string | null;
  battery: number | null;
  manufacturer: string | null;
  model: string | null;
  sampleCount: number;
  avgBpm: number;
  minBpm: number;
  maxBpm: number;
}

export interface SessionDetail {
  summary: SessionSummary;
  timesMs: number[];
  bpm: number[];
  rrMs: (number[] | null)[];
  gaps: { fromMs: number; toMs: number }[];
}

export type DatabaseAccess = 'writable' | 'readOnly' | 'unavailable';

export interface SessionSettings {
  retentionDays: 30 | 90 | 365 | null;
  maxHeartRate: number | null;
  age: number | null;
  database: { access: DatabaseAccess; problem: string | null; location: string };
}

const numberOrNull = (value: unknown) => (isNumber(value) ? value : null);
const numbers = (value: unknown): value is number[] => Array.isArray(value) && value.every(isNumber);

export function readSessionSummary(value: unknown): SessionSummary | null {
  const f = asObject(value);
  if (!f || typeof f.deviceId !== 'string' || typeof f.open !== 'boolean') return null;
  const counts = [f.id, f.startedMs, f.endedMs, f.sampleCount, f.avgBpm, f.minBpm, f.maxBpm];
  if (!counts.every(isNumber)) return null;
  return {
    id: f.id as number,
    startedMs: f.startedMs as number,
    endedMs: f.endedMs as number,
    open: f.open,
    deviceId: f.deviceId,
    deviceName: textOrNull(f.deviceName),
    battery: numberOrNull(f.battery),
    manufacturer: textOrNull(f.manufacturer),
    model: textOrNull(f.model),
    sampleCount: f.sampleCount as number,
    avgBpm: f.avgBpm as number,
    minBpm: f.minBpm as number,
    maxBpm: f.maxBpm as number,
  };
}

export function readSessionList(value: unknown): SessionSummary[] | null {
  if (!Array.isArray(value)) return null;
  const list = value.map(readSessionSummary);
  return list.every((item) => item !== null) ? (list as SessionSummary[]) : null;
}

export function readSessionDetail(value: unknown): SessionDetail | null {
  const f = asObject(value);
  const summary = f && readSessionSummary(f.summary);
  if (!f || !summary || !numbers(f.timesMs) || !numbers(f.bpm) || !Array.isArray(f.rrMs)) return null;
  if (f.bpm.length !== f.timesMs.length || f.rrMs.length !== f.timesMs.length) return null;
  if (!f.rrMs.every((rr) => rr === null || numbers(rr)) || !Array.isArray(f.gaps)) return null;
  const gaps = f.gaps.map(asObject);
  if (!gaps.every((gap) => gap && isNumber(gap.fromMs) && isNumber(gap.toMs))) return null;
  return {
    summary,
    timesMs: f.timesMs,
    bpm: f.bpm,
    rrMs: f.rrMs as (number[] | null)[],
    gaps: (gaps as Fields[]).map((gap) => ({ fromMs: gap.fromMs as number, toMs: gap.toMs as number })),
  };
}

const ACCESS: readonly DatabaseAccess[] = ['writable', 'readOnly', 'unavailable'];

export function readSessionSettings(value: unknown): SessionSettings | null {
  const f = asObject(value);
  const database = f && asObject(f.database);
  if (!f || !database || !ACCESS.includes(database.access as DatabaseAccess)) return null;
  const days = f.retentionDays;
  if (days !== null && days !== 30 && days !== 90 && days !== 365) return null;
  return {
    retentionDays: days,
    maxHeartRate: numberOrNull(f.maxHeartRate),
    age: numberOrNull(f.age),
    database: {
      access: database.access as DatabaseAccess,
      problem: textOrNull(database.problem),
      location: textOrNull(database.location) ?? '',
    },
  };
}

const readDeleted = (value: unknown) => {
  const f = asObject(value);
  return f && typeof f.deleted === 'boolean' ? f.deleted : null;
};
const readChosenPath = (value: unknown) => {
  const f = asObject(value);
  return f && (f.path === null || typeof f.path === 'string') ? { path: f.path as string | null } : null;
};

export const listSessions = () => invokeChecked('list_sessions', readSessionList);
export const getSession = (id: number) => invokeChecked('get_session', readSessionDetail, { id });
export const deleteSession = (id: number) => invokeChecked('delete_session', readDeleted, { id });
export const chooseExportPath = (suggestedName: string) =>
  invokeChecked('choose_export_path', readChosenPath, { suggestedName });
export const exportSessionCsv = (id: number, path: string) =>
  invokeChecked('export_session_csv', (value) => asObject(value), { id, path });
export const getSessionSettings = () => invokeChecked('get_session_settings', readSessionSettings);
export const setSessionSettings = (wanted: Omit<SessionSettings, 'database'>) =>
  invokeChecked('set_session_settings', readSessionSettings, { ...wanted });
