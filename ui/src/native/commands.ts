import { nativeBridge } from './bridge';
import type {
  BatteryReading,
  ConnectionStatus,
  DeviceInfo,
  DeviceSummary,
} from './records';

/** Shown wherever a command is asked for outside the desktop application. */
export const NO_BRIDGE_MESSAGE = '真实 BLE 连接需要在 Vantrel 桌面应用内运行。';

/** The one path from the pages to the native commands. */
export async function invokeCommand<T>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const bridge = nativeBridge();
  if (!bridge) throw new Error(NO_BRIDGE_MESSAGE);
  return (await bridge.invoke(command, args)) as T;
}

export const startScan = () => invokeCommand<DeviceSummary[]>('start_scan');
export const getDevices = () => invokeCommand<DeviceSummary[]>('get_devices');
export const stopScan = async () => {
  await invokeCommand<boolean>('stop_scan');
};
export const connectDevice = (deviceId: string) =>
  invokeCommand<ConnectionStatus>('connect_device', { deviceId });
export const disconnectDevice = async () => {
  await invokeCommand<ConnectionStatus>('disconnect_device');
};
export const readBattery = (deviceId: string) =>
  invokeCommand<BatteryReading>('read_battery', { deviceId });
export const readDeviceInfo = (deviceId: string) =>
  invokeCommand<DeviceInfo>('read_device_info', { deviceId });
export const getNativeState = () => invokeCommand<unknown>('get_native_state');
export const setHeartRateTrayVisible = (visible: boolean) =>
  invokeCommand<boolean>('set_heart_rate_tray_visible', { visible });
export const setFloatingWindowVisible = (visible: boolean) =>
  invokeCommand<boolean>('set_floating_window_visible', { visible });
export const setFloatingSettingsWindowVisible = async (visible: boolean) => {
  await invokeCommand<boolean>('set_floating_settings_window_visible', { visible });
};

/** The text of a failure: an error's message, or the rejected value itself (a bare string). */
export function errorText(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}
