import { debugLog } from '../native/debugLog';
import { errorText } from '../native/errorText';
import { readDeviceSummary } from '../native/payloads';
import type { DeviceSummary } from '../native/records';

/**
 * Where an automatic reconnection keeps how far it got. The run is the page's own (the native
 * side knows neither its attempts nor that it gave up), so a reloaded page, or one whose web
 * process was replaced, reads it here to go on where the run stood. Session storage outlives both
 * but not the application, whose next start begins without a link anyway.
 */
export const RECONNECTION_KEY = 'heart-rate-reconnection';

/** running: the run goes on; gaveUp: it failed every attempt; ended: the user took over. */
export type ReconnectionOutcome = 'running' | 'gaveUp' | 'ended';

export interface ReconnectionRecord {
  /** The device whose link dropped. */
  deviceId: string;
  /** The record the run tries first (it may have come back under another id). */
  target: DeviceSummary | null;
  /** The attempt the run makes next; an interrupted attempt is made again. */
  nextAttempt: number;
  outcome: ReconnectionOutcome;
}

const OUTCOMES: readonly unknown[] = ['running', 'gaveUp', 'ended'] satisfies ReconnectionOutcome[];

function readRecord(value: unknown): ReconnectionRecord | null {
  if (typeof value !== 'object' || value === null) return null;
  const { deviceId, target, nextAttempt, outcome } = value as Record<string, unknown>;
  if (typeof deviceId !== 'string' || deviceId === '') return null;
  if (!Number.isInteger(nextAttempt) || (nextAttempt as number) < 1) return null;
  if (!OUTCOMES.includes(outcome)) return null;
  const device = target === null ? null : readDeviceSummary(target);
  if (target !== null && device === null) return null;
  return { deviceId, target: device, nextAttempt: nextAttempt as number, outcome: outcome as ReconnectionOutcome };
}

/** The run the page last kept, or null when there is none or what is kept cannot be read. */
export function loadReconnection(): ReconnectionRecord | null {
  try {
    const kept = sessionStorage.getItem(RECONNECTION_KEY);
    return kept === null ? null : readRecord(JSON.parse(kept));
  } catch {
    return null;
  }
}

/** Keeps the run's progress, or forgets it (null). A page without storage only says so. */
export function saveReconnection(record: ReconnectionRecord | null): void {
  try {
    if (record === null) sessionStorage.removeItem(RECONNECTION_KEY);
    else sessionStorage.setItem(RECONNECTION_KEY, JSON.stringify(record));
  } catch (failure) {
    debugLog('reconnection not kept', { error: errorText(failure) });
  }
}
