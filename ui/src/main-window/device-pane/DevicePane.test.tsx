import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/preact';
import { device } from '../../testing/devices';
import type { ConnectionStatus } from '../../native/records';
import { DevicePane } from './DevicePane';
import { deviceCountText } from './deviceCount';
import { unmountAll } from '../../testing/unmountAll';

afterEach(unmountAll);

describe('the device count', () => {
  it.each([
    [true, 0, '扫描中'],
    [true, 3, '扫描中 · 3'],
    [false, 2, '2 个结果'],
    [false, 0, ''],
  ])('scanning %s with %i devices reads "%s"', (isScanning, count, text) => {
    expect(deviceCountText(isScanning, count)).toBe(text);
  });
});

function renderPane(connection: ConnectionStatus, isScanning = false) {
  const actions = {
    onConnect: vi.fn(),
    onSelectDevice: vi.fn(),
    onStartScan: vi.fn(),
    onStopScan: vi.fn(),
  };
  render(
    <DevicePane
      connection={connection}
      devices={[device('AA', 'Polar H10'), device('BB', '')]}
      isScanning={isScanning}
      selectedId="AA"
      {...actions}
    />,
  );
  const row = (name: string) => screen.getByText(name).closest<HTMLElement>('.device-row')!;
  return { actions, row };
}

describe('the device pane', () => {
  it.each([
    ['a failure while idle', { state: 'Failed', device_id: null, message: '未找到蓝牙适配器' }, false,
      '未找到蓝牙适配器'],
    ['the end of a scan', { state: 'Idle', device_id: null, message: '扫描已完成。' }, false,
      '扫描已完成。'],
    ['a state without a message', { state: 'Idle', device_id: null, message: null }, false, null],
    ['a scan under way', { state: 'Scanning', device_id: null, message: '正在扫描 Heart Rate Service' },
      true, null],
  ] as const)('under its scan button shows the message of %s', (_, connection, isScanning, shown) => {
    renderPane(connection, isScanning);
    expect(document.querySelector('.scan-message')?.textContent ?? null).toBe(shown);
    expect(screen.queryByText('正在搜索中') !== null).toBe(isScanning);
  });

  it('names each connect button with its device, and connects without selecting through the row', () => {
    const { actions } = renderPane({ state: 'Idle', device_id: null, message: null });
    expect(screen.getByRole('button', { name: '连接 Polar H10' }).textContent).toBe('连接');
    fireEvent.click(screen.getByRole('button', { name: '连接 未命名设备' }));
    expect(actions.onConnect).toHaveBeenCalledWith(device('BB', ''));
    expect(actions.onSelectDevice).not.toHaveBeenCalled();
  });

  it.each([
    ['nothing runs', { state: 'Idle', device_id: null, message: null }],
    ['another row is connecting', { state: 'Connecting', device_id: 'AA', message: '建立连接' }],
  ] as const)('while %s, each row is a button the keyboard reaches that selects its device', (_, connection) => {
    const { actions, row } = renderPane(connection);
    const rowButton = screen.getByRole<HTMLButtonElement>('button', { name: /^未命名设备 -60 dBm/ });
    expect(row('未命名设备').contains(rowButton)).toBe(true);
    expect(rowButton.disabled).toBe(false);
    act(() => rowButton.focus());
    expect(document.activeElement).toBe(rowButton);
    // Enter and Space activate a button as a click does.
    fireEvent.click(rowButton);
    expect(actions.onSelectDevice).toHaveBeenCalledWith('BB');
    expect(actions.onConnect).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: /^Polar H10 / }).getAttribute('aria-pressed')).toBe('true');
    expect(rowButton.getAttribute('aria-pressed')).toBe('false');
  });

  it('while connecting, disables every connect button and shows the message on its row', () => {
    const { actions, row } = renderPane({
      state: 'Connecting',
      device_id: 'AA',
      message: 'Auto reconnecting (3/12)',
    });
    const busy = within(row('Polar H10')).getByRole('button', {
      name: 'Auto reconnecting (3/12) Polar H10',
    });
    expect(busy.getAttribute('aria-busy')).toBe('true');
    const other = within(row('未命名设备')).getByRole('button', { name: '连接 未命名设备' });
    expect(other).toHaveProperty('disabled', true);
    // As a user's click: a disabled button is not activated.
    other.click();
    expect(actions.onConnect).not.toHaveBeenCalled();
    fireEvent.click(row('未命名设备'));
    expect(actions.onSelectDevice).toHaveBeenCalledWith('BB');
  });

  it('says "连接中" on the connecting row when the state carries no message', () => {
    const { row } = renderPane({ state: 'Connecting', device_id: 'BB', message: null });
    expect(within(row('未命名设备')).getByRole('button', { name: '连接中 未命名设备' }).textContent).toBe('连接中');
  });

  it('offers to stop while scanning and to scan otherwise, never disabled', () => {
    const { actions } = renderPane({ state: 'Connecting', device_id: 'AA', message: null });
    fireEvent.click(screen.getByRole('button', { name: '查找附近的蓝牙设备' }));
    expect(actions.onStartScan).toHaveBeenCalledOnce();
    cleanup();
    const scanning = renderPane({ state: 'Scanning', device_id: null, message: null }, true);
    expect(screen.getByText('正在搜索中')).toBeTruthy();
    expect(screen.getByText('扫描中 · 2')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '停止' }));
    expect(scanning.actions.onStopScan).toHaveBeenCalledOnce();
  });
});
