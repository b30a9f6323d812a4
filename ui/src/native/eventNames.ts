/** Event names, spelled as the native side sends them. */
export const EVENTS = {
  heartRate: 'ble://heart-rate',
  connectionState: 'ble://connection-state',
  bleError: 'ble://error',
  connectFailed: 'ble://connect-failed',
  adapterState: 'ble://adapter-state',
  trayVisibility: 'tray://visibility',
  trayHost: 'tray://host',
  floatingVisibility: 'floating://visibility',
  floatingSettings: 'floating://settings',
} as const;
