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

/** How a connection attempt ended without a link, told to the windows that did not ask for it. */
export interface ConnectFailure {
  device_id: string;
  message: string;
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

/** Whether a login starts the application, and whether in the background (no main window). */
export interface StartAtLogin {
  enabled: boolean;
  hidden: boolean;
}

/** The sensor the application links to at start: found by its id, else by its name. */
export interface RememberedSensor {
  id: string;
  name: string | null;
}

/** How the link starts; off and forgotten until the user says otherwise. */
export interface LinkPreferences {
  autoConnect: boolean;
  rememberedSensor: RememberedSensor | null;
}

/** The adapter in use: its radio on, off, held off by the system ("blocked"), or none at all. */
export type AdapterState = 'on' | 'off' | 'blocked' | 'none';
