import type { DeviceSummary } from '../native/records';

export function device(id: string, name: string | null = `Sensor ${id}`, rssi = -60): DeviceSummary {
  return {
    id,
    name,
    rssi,
    has_heart_rate_service: true,
    is_connected: false,
    last_seen_ms: 1_700_000_000_000,
  };
}

export const subscribed = (deviceId: string) => ({
  state: 'Subscribed',
  device_id: deviceId,
  message: '已订阅心率通知',
});

export const disconnected = (deviceId: string | null) => ({
  state: 'Disconnected',
  device_id: deviceId,
  message: '连接已断开',
});
