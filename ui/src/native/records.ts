// The records that cross between the native side and the pages, keys as on the wire.

export type ConnectionState =
  | 'Idle'
  | 'Scanning'
  | 'Connecting'
  | 'Subscribed'
  | 'Disconnected'
  | 'Failed';

export interface DeviceSummary {
  id: string;
  name: string | null;
  rssi: number | null;
  has_heart_rate_service: boolean;
  is_connected: boolean;
  last_seen_ms: number;
}

export interface HeartRateSample {
  bpm: number;
  timestamp_ms: number;
  device_id: string;
}

export interface ConnectionStatus {
  state: ConnectionState;
  device_id: string | null;
  message: string | null;
}

export interface BatteryReading {
  device_id: string;
  level: number;
}

export interface DeviceInfo {
  device_id: string;
  manufacturer: string;
  model: string;
  sensor_location: string;
  firmware: string;
}

/** What a page that loads while the application runs starts from ("get_native_state"). */
export interface NativeState {
  connection: ConnectionStatus | null;
  tray_visible: boolean;
  /** Whether a panel of the desktop shows tray icons at all. */
  tray_host: boolean;
  floating_visible: boolean;
  latest_sample: HeartRateSample | null;
  /** Why no adapter could be had at start ("ble://error" came before this page listened). */
  adapter_error: string | null;
}

/** Event names, spelled as the native side sends them. */
export const EVENTS = {
  heartRate: 'ble://heart-rate',
  connectionState: 'ble://connection-state',
  bleError: 'ble://error',
  trayVisibility: 'tray://visibility',
  trayHost: 'tray://host',
  floatingVisibility: 'floating://visibility',
  floatingSettings: 'floating://settings',
} as const;
