import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render } from '@testing-library/preact';
import type { ConnectionStatus } from '../native/records';
import { device } from '../testing/devices';
import { installFakeBridge, removeFakeBridge } from '../testing/fakeBridge';
import { useManualFrames } from '../testing/manualFrames';
import { MonitorLinkStub } from '../testing/monitorLinkStub';
import { unmountAll } from '../testing/unmountAll';
import { DevicePane } from './device-pane/DevicePane';
import { MainView } from './MainView';
import { DisconnectConfirmation } from './monitor/DisconnectConfirmation';
import { MonitorView } from './monitor/MonitorView';

const frames = useManualFrames();
beforeEach(() => {
  installFakeBridge();
  vi.stubGlobal('fetch', async () => Response.json({ version: '0.0.1' }));
});
afterEach(() => {
  unmountAll();
  removeFakeBridge();
});

const pane = (connection: ConnectionStatus, isScanning = false) => (
  <DevicePane
    connection={connection}
    devices={[device('AA', 'Polar H10'), device('BB', 'Arm Band')]}
    isScanning={isScanning}
    selectedId="AA"
    onConnect={() => {}}
    onSelectDevice={() => {}}
    onStartScan={() => {}}
    onStopScan={() => {}}
  />
);

describe('the short motions of a view', () => {
  it.each([
    ['the main view', () => <MainView />],
    [
      'the live monitor',
      () => (
        <MonitorView
          link={new MonitorLinkStub({
            connection: { state: 'Subscribed', device_id: 'AA', message: null },
          })}
        />
      ),
    ],
    ['the device pane with a row connecting', () =>
      pane({ state: 'Connecting', device_id: 'AA', message: '建立连接' })],
    ['the device pane while scanning', () =>
      pane({ state: 'Scanning', device_id: null, message: null }, true)],
    ['the disconnect question', () => <DisconnectConfirmation onCancel={() => {}} onConfirm={() => {}} />],
  ])('end when %s goes away, holding no frame nor element', (_, view) => {
    render(view());
    expect(frames.isWaiting()).toBe(true);
    unmountAll();
    expect(frames.isWaiting()).toBe(false);
  });
});
