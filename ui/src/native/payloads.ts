// The native side is trusted but not blindly: a payload or result of another shape is read as
// nothing rather than let a missing field break a view later.
import type { NativeState } from './nativeState';
import type {
  AdapterState,
  BatteryReading,
  ConnectFailure,
  ConnectionState,
  ConnectionStatus,
  DeviceInfo,
  DeviceSummary,
  HeartRateSample,
  LinkPreferences,
  StartAtLogin,
} from './records';

export type Fields = Record<string, unknown>;

export function asObject(value: unknown): Fields | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Fields)
    : null;
}

export const isNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value);
export const textOrNull = (value: unknown) => (typeof value === 'string' ? value : null);
const textOrEmpty = (value: unknown) => (typeof value === 'string' ? value : '');

export function readHeartRateSample(value: unknown): HeartRateSample | null {
  const fields = asObject(value);
  if (!fields || !isNumber(fields.bpm) || !isNumber(fields.timestamp_ms)) return null;
  if (typeof fields.device_id !== 'string') return null;
  return { bpm: fields.bpm, timestamp_ms: fields.timestamp_ms, device_id: fields.device_id };
}

export function readConnectionStatus(value: unknown): ConnectionStatus | null {
  const fields = asObject(value);
  if (!fields || typeof fields.state !== 'string') return null;
  return {
    // The native side carries the state as text; names the page does not know are simply not live.
    state: fields.state as ConnectionState,
    device_id: textOrNull(fields.device_id),
    message: textOrNull(fields.message),
  };
}

export function readConnectFailure(value: unknown): ConnectFailure | null {
  const fields = asObject(value);
  if (!fields || typeof fields.device_id !== 'string' || typeof fields.message !== 'string') {
    return null;
  }
  return { device_id: fields.device_id, message: fields.message };
}

// An entry without its sighting time is not made to look seen just now: it is left out.
export function readDeviceSummary(value: unknown): DeviceSummary | null {
  const fields = asObject(value);
  if (!fields || typeof fields.id !== 'string' || !isNumber(fields.last_seen_ms)) return null;
  return {
    id: fields.id,
    name: textOrNull(fields.name),
    rssi: isNumber(fields.rssi) ? fields.rssi : null,
    has_heart_rate_service: fields.has_heart_rate_service === true,
    is_connected: fields.is_connected === true,
    last_seen_ms: fields.last_seen_ms,
  };
}

/** A device list; entries without an id or a sighting time are left out. */
export function readDeviceList(value: unknown): DeviceSummary[] | null {
  if (!Array.isArray(value)) return null;
  return value.map(readDeviceSummary).filter((device) => device !== null);
}

export function readBatteryReading(value: unknown): BatteryReading | null {
  const fields = asObject(value);
  if (!fields || !isNumber(fields.level)) return null;
  return { device_id: textOrEmpty(fields.device_id), level: fields.level };
}

/** Device information; a missing text reads as empty, which the views show as "--". */
export function readDeviceInfo(value: unknown): DeviceInfo | null {
  const fields = asObject(value);
  if (!fields) return null;
  return {
    device_id: textOrEmpty(fields.device_id),
    manufacturer: textOrEmpty(fields.manufacturer),
    model: textOrEmpty(fields.model),
    sensor_location: textOrEmpty(fields.sensor_location),
    firmware: textOrEmpty(fields.firmware),
  };
}

export const readBoolean = (value: unknown): boolean | null =>
  typeof value === 'boolean' ? value : null;

export const readText = (value: unknown): string | null =>
  typeof value === 'string' ? value : null;

const ADAPTER_STATES: readonly AdapterState[] = ['on', 'off', 'blocked', 'none'];

export const readAdapterState = (value: unknown): AdapterState | null =>
  ADAPTER_STATES.find((state) => state === value) ?? null;

export function readStartAtLogin(value: unknown): StartAtLogin | null {
  const fields = asObject(value);
  if (!fields || typeof fields.enabled !== 'boolean' || typeof fields.hidden !== 'boolean') {
    return null;
  }
  return { enabled: fields.enabled, hidden: fields.hidden };
}

/** The native state; a link or a sample that is there must be whole, the display flags too. */
export function readNativeState(value: unknown): NativeState | null {
  const fields = asObject(value);
  if (!fields) return null;
  const { tray_visible: trayVisible, tray_host: trayHost, floating_visible: floatingVisible } =
    fields;
  if (
    typeof trayVisible !== 'boolean' ||
    typeof trayHost !== 'boolean' ||
    typeof floatingVisible !== 'boolean'
  ) {
    return null;
  }
  const connection = fields.connection === null ? null : readConnectionStatus(fields.connection);
  const sample = fields.latest_sample === null ? null : readHeartRateSample(fields.latest_sample);
  if ((fields.connection !== null && !connection) || (fields.latest_sample !== null && !sample)) {
    return null;
  }
  const adapterError = fields.adapter_error;
  if (adapterError !== null && typeof adapterError !== 'string') return null;
  // Told by later native sides only: one without it knows nothing of the adapter.
  const toldAdapter = fields.adapter_state ?? null;
  const adapterState = toldAdapter === null ? null : readAdapterState(toldAdapter);
  if (toldAdapter !== null && !adapterState) return null;
  return {
    connection,
    tray_visible: trayVisible,
    tray_host: trayHost,
    floating_visible: floatingVisible,
    latest_sample: sample,
    adapter_error: adapterError,
    adapter_state: adapterState,
  };
}

/** The link preferences; a sensor that is there must carry its id. */
export function readLinkPreferences(value: unknown): LinkPreferences | null {
  const fields = asObject(value);
  if (!fields || typeof fields.autoConnect !== 'boolean') return null;
  if (fields.rememberedSensor === null) return { autoConnect: fields.autoConnect, rememberedSensor: null };
  const sensor = asObject(fields.rememberedSensor);
  if (!sensor || typeof sensor.id !== 'string') return null;
  return {
    autoConnect: fields.autoConnect,
    rememberedSensor: { id: sensor.id, name: textOrNull(sensor.name) },
  };
}
