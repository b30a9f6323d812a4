import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import type { LinkState } from '../../link/linkState';
import { device } from '../../testing/devices';
import { MonitorLinkStub } from '../../testing/monitorLinkStub';
import { MonitorView } from './MonitorView';
import { nudgeOffset } from './valueNudge';

afterEach(cleanup);

const NOW = Date.now();
const sample = { bpm: 72, timestamp_ms: NOW, device_id: 'AA' };
const info = {
  device_id: 'AA',
  manufacturer: '',
  model: 'HR Relay 2',
  sensor_location: 'Chest',
  firmware: '3.4.1',
};

function renderMonitor(overrides: Partial<LinkState> = {}) {
  const link = new MonitorLinkStub({
    battery: { device_id: 'AA', level: 0 },
    connection: { state: 'Subscribed', device_id: 'AA', message: null },
    deviceInfo: info,
    isFloatingVisible: false,
    isTrayVisible: true,
    hasTrayHost: true,
    samples: [sample],
    devices: [device('AA', 'Polar H10')],
    selectedId: 'AA',
    ...overrides,
  });
  render(<MonitorView link={link} />);
  return link;
}

const tileValue = (label: string) =>
  screen.getByText(label).parentElement!.querySelector('.metric-value')!.textContent;

describe('the live monitor', () => {
  it('shows the readout, the ready message and the five tiles with "--" for missing values', () => {
    renderMonitor();
    expect(screen.getByText('Polar H10')).toBeTruthy();
    expect(screen.getByText('72')).toBeTruthy();
    expect(screen.getByText('准备扫描并连接手机端Vantrel。')).toBeTruthy();
    expect(screen.getByText('最近 60 秒 · 刚刚')).toBeTruthy();
    expect(['电量', '传感器', '厂商', '型号', '固件'].map(tileValue)).toEqual([
      '0%',
      'Chest',
      '--',
      'HR Relay 2',
      '3.4.1',
    ]);
  });

  it('waits for data and names no device when there is neither', () => {
    renderMonitor({ samples: [], selectedId: null, battery: null, deviceInfo: null });
    expect(screen.getByText('--', { selector: '.hero-value' })).toBeTruthy();
    expect(screen.getByText('未连接设备')).toBeTruthy();
    expect(screen.getByText('最近 60 秒 · 等待数据')).toBeTruthy();
    expect(tileValue('电量')).toBe('--');
  });

  it('disconnects only after confirmation, and cancelling changes nothing', () => {
    const link = renderMonitor();
    fireEvent.click(screen.getByRole('button', { name: '断开' }));
    expect(screen.getByRole('dialog', { name: '确认断开连接' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(link.disconnectDevice).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: '断开' }));
    const confirm = screen.getAllByRole('button', { name: '断开' }).find((button) =>
      button.classList.contains('confirm-disconnect'),
    )!;
    fireEvent.click(confirm);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(link.disconnectDevice).toHaveBeenCalledOnce();
  });

  it('offers no disconnect while the link is not live', () => {
    renderMonitor({ connection: { state: 'Connecting', device_id: 'AA', message: null } });
    expect(screen.getByRole('button', { name: '断开' })).toHaveProperty('disabled', true);
  });

  it('passes each switch its new checked state', () => {
    const link = renderMonitor();
    expect(screen.getByText('正在显示')).toBeTruthy();
    expect(screen.getByText('已关闭')).toBeTruthy();
    fireEvent.click(screen.getByRole('switch', { name: '显示菜单栏心率' }));
    fireEvent.click(screen.getByRole('switch', { name: '显示心率悬浮窗' }));
    expect(link.setTrayVisible).toHaveBeenCalledWith(false);
    expect(link.setFloatingVisible).toHaveBeenCalledWith(true);
  });

  it('on a desktop without a tray, says so instead of claiming the tray shows, and locks its switch', () => {
    const link = renderMonitor({ hasTrayHost: false, isTrayVisible: true });
    const tray = screen.getByRole('switch', { name: '显示菜单栏心率' });
    expect(screen.queryByText('正在显示')).toBeNull();
    expect(tray).toHaveProperty('checked', false);
    expect(tray).toHaveProperty('disabled', true);
    expect(document.getElementById(tray.getAttribute('aria-describedby')!)?.textContent).toBe(
      '此桌面没有托盘区，无法显示',
    );
    fireEvent.click(screen.getByRole('switch', { name: '显示心率悬浮窗' }));
    expect(link.setFloatingVisible).toHaveBeenCalledWith(true);
  });
});

describe('the value nudge', () => {
  it.each([
    [72, 75, -2],
    [75, 70, 2],
    [72, 72, null],
    [undefined, 72, null],
  ])('from %s to %s starts at %s px', (previous, next, offset) => {
    expect(nudgeOffset(previous, next)).toBe(offset);
  });
});
