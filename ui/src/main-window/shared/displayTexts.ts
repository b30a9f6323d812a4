// Texts several main-window views show for the same data.
import type { DeviceSummary } from '../../native/records';

export const UNNAMED_DEVICE = '未命名设备';
export const NO_DEVICE = '未连接设备';

export function deviceName(device: DeviceSummary): string {
  return device.name ? device.name : UNNAMED_DEVICE;
}

/** The monitor's title: there may be no device at all. */
export function linkedDeviceName(device: DeviceSummary | null): string {
  return device ? deviceName(device) : NO_DEVICE;
}

/** Both bounds are strict: -55 dBm is already medium, -70 dBm already weak. */
export function signalWord(rssi: number | null): string {
  if (rssi === null) return '未知';
  if (rssi > -55) return '强';
  if (rssi > -70) return '中';
  return '弱';
}

/** Whole seconds since a timestamp, halves rounded up; the future counts as now. */
export function relativeTime(timestampMs: number, nowMs = Date.now()): string {
  const seconds = Math.max(0, Math.round((nowMs - timestampMs) / 1000));
  return seconds <= 1 ? '刚刚' : `${seconds}s 前`;
}

/** The line under a device's name, such as "-62 dBm · 中 · 刚刚". */
export function deviceDetail(device: DeviceSummary, nowMs = Date.now()): string {
  const rssi = device.rssi === null ? '--' : String(device.rssi);
  return `${rssi} dBm · ${signalWord(device.rssi)} · ${relativeTime(device.last_seen_ms, nowMs)}`;
}
